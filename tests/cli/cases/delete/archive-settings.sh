# gA changes the archive's generation limit (wrapping in 4 bits) or turns
# its generations on and off, and only that byte of the header: members
# stay as they are and the archive keeps its stamp. A 34-byte header has no
# such settings, and a generation number belongs to members only.
printf 'header gen=0x8f\nmember name=a.c data=one gen=0xc0 genno=1\n' | mkarc arc.kiv
printf 'header type=0\nmember name=a.c data=one\n' | mkarc old.kiv
cp arc.kiv original
stamp arc.kiv "2001-02-03 04:05:06"
for word in gAl+1 gAl-1 gAl=3 gA- gA+ gAl=20 gqA- gAl+; do
    printf '%-7s ' "$word"
    "$KIV" $word arc
    echo "[status $?] settings $(hex arc.kiv 41 1)"
done
cmp -l arc.kiv original
mtime arc.kiv
cp old.kiv old-original
"$KIV" gA+ old
say_status
"$KIV" gAc=2 missing
say_status
"$KIV" gAc=2 old
say_status
"$KIV" gAc=2 arc
say_status
cmp old.kiv old-original && echo "old.kiv unchanged"
