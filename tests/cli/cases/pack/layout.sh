# The packed archive keeps only the live members, laid out without gaps: the
# 30-byte archive comment at 42 and the first entry at 72, each member's
# comment right after its data, no replaced comment text, a type 1 entry
# still of type 1, and the stamp of the newest member copied (not that of
# the newer deleted one). The old archive becomes the backup unchanged.
mkarc arc.kiv <<'DESC'
header gen=0x83 comment="an archive comment of 30 bytes"
gap "a replaced archive comment\n"
member name=src/notes.txt long=Notes.Text data="first member\n" comment="new comment\n" date=1999-12-31 time=23:59:58 gen=0xc2 genno=4
gap "old comment text\n"
member name=gone.txt data="deleted data\n" deleted date=2020-01-01
member name=old.c data="int x;\n" type=1 date=2005-06-07 time=08:09:10
member name=empty.dat data="" date=1990-01-01
DESC
umask 022
cp arc.kiv original
"$KIV" P arc
say_status
ls
cmp arc.bak original && echo "backup is the old archive"
kivdump arc.kiv
for text in "replaced archive" "old comment" "deleted data"; do
    grep -c "$text" arc.kiv
done
mtime arc.kiv
stat -c '%A' arc.kiv
