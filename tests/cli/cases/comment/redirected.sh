# Comments from a redirected file: each selected member shows its present
# comment and takes the lines up to the next end marker (in any case); a
# deleted member is passed over; the walk stops once the input has ended,
# so the member that met the end keeps what it got and the rest are not
# offered. The new texts are appended and the entries point at them; the
# archive keeps its own date and time. Prompts go to standard error.
mkarc arc.kiv <<'D'
member name=one.txt data=1 comment="old one\n"
member name=gone.txt data=g deleted
member name=src/two.c data=2 gen=0x81 genno=4
member name=three.txt data=3 comment="old three\n"
member name=four.txt data=4 comment="old four\n"
D
stamp arc.kiv "2001-02-03 04:05:06"
printf 'Line one of one\nline two of one\n/END\nonly line of two\n/eNd\nthree, no marker\n' >input
"$KIV" c arc <input
say_status
mtime arc.kiv
kivdump arc.kiv
"$KIV" lc arc
