# "z" copies a member, still packed, into a Z-format file in the current
# directory: the 36-byte header, the member's comment, then the stored
# bytes unchanged. The file is named by the short-name rule with "z" as the
# extension's second character, and no CRC is checked (this member's is
# wrong). With "N", "N" is dropped with a warning.
textfile prog.c 200
mkarc arc.kiv <<'D'
header gen=0x81
member name=src/prog.c file=prog.c method=1 comment="the program\n" crc=0xbeef gen=0xc0 genno=3
member name=notes short=notes long="my notes.text" data="plain\n" date=2000-01-02 time=03:04:06
D
rm prog.c
"$KIV" x/z arc
say_status
ls
hex prog.czz 0 36
echo "comment: $(head -c 48 prog.czz | tail -c 12 | od -An -c)"
stored=$(kivdump arc.kiv | sed -n 's/^entry 42 .* data=\([0-9]*\) .* stored=\([0-9]*\) .*/\1 \2/p')
set -- $stored
cmp <(tail -c +49 prog.czz) <(tail -c +$(($1 + 1)) arc.kiv | head -c $2) && echo "stored bytes follow"
hex myfnotes.tzx
mtime myfnotes.tzx
rm *.?z?
"$KIV" xNz arc "my*"
say_status
ls
