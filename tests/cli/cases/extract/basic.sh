# Extracting stored and LZW members (the LZW ones packed by the archiver's
# own encoder): each file gets the member's bytes and its date and time; a
# member is written under its name as stored, case and length kept, and
# without "/" its directory is not used; a member of 0 bytes gives an empty
# file.
textfile notes.txt 3000
mkfile blob.bin 70000 7
mkarc arc.kiv <<'D'
member name=notes.txt file=notes.txt method=1 date=2001-02-03 time=04:05:06
member name=blob.bin file=blob.bin date=1999-12-31 time=23:59:58
member name=src/ReadMe.First.Text short=readme_f.tex long=ReadMe.First.Text data="read me\n" method=1
member name=empty data= date=1980-01-01 time=00:00:00
D
mkdir out && cd out
"$KIV" x ../arc
say_status
ls -l --time-style=+ | awk 'NR > 1 { print $5, $6 }'
cmp notes.txt ../notes.txt && cmp blob.bin ../blob.bin && echo "contents match"
cat ReadMe.First.Text
for f in *; do echo "$f $(mtime "$f")"; done
