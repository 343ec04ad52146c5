# "z" adds a Z-format file as the member it was: method, stamp, sizes, CRC
# and comment come from its header, the compressed data unchanged.
mkfile prog.c 20000 3 text
stamp prog.c "1999-09-09 09:09:08"
"$KIV" aq arc prog.c
printf 'about prog.c\n/end\n' | "$KIV" c arc prog.c >/dev/null 2>&1
"$KIV" xzq arc
mv prog.c original.c
"$KIV" az arc2 prog.czz
echo "[status $?]"
kivdump arc.kiv | grep -o 'method=.*need=1.0' | head -1
kivdump arc2.kiv | grep -o 'method=.*need=1.0'
kivdump arc2.kiv | grep comment
"$KIV" xq arc2
cmp prog.c original.c && echo "prog.c restored"
mtime prog.c
printf 'not z format' >plain.czz
"$KIV" az arc3 plain.czz
echo "[status $?]"
