# x of a member with an unknown method leaves an empty file (a file that
# existed keeps its data); a member that needs a higher version is passed
# over; a bad CRC keeps the file without its date.
mkarc arc.kiv <<'D'
member name=m2.txt data="xyz" method=2 stored=0102
member name=kept.txt data="xyz" method=2 stored=0102
member name=new.txt data="new\n" need=2.0
member name=bad.txt data="bad\n" crc=bad date=1990-01-01
D
echo "keep me" >kept.txt
"$PELK" x arc <<<'y'
echo "[status $?]"
wc -c m2.txt kept.txt bad.txt
test -e new.txt || echo "no new.txt"
test "$(mtime bad.txt | cut -c1-4)" != 1990 && echo "bad.txt has the current date"
