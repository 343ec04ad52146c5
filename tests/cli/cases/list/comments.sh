# Comments in a listing: v and A show the archive comment behind ">> ", c
# shows member comments behind " |" under their lines (and drops the C
# footnote), V shows both; the fast form shows only the archive comment,
# and q none. A text without a final line feed gets one.
mkarc arc.kiv <<'D'
header comment="Our archive\nof two files"
member name=one.txt data=1 comment="first line\nsecond line\n"
member name=two.txt data=2 comment="no line feed" date=1990-01-02
member name=three.txt data=3
D
"$KIV" lv arc
"$KIV" lA arc
"$KIV" lc arc
"$KIV" lV arc
"$KIV" lVq arc
"$KIV" lfV arc
# A comment whose text runs past the end of the file (here the file was
# cut in the middle of it) shows what the file gives there, cut to 7 bits.
mkarc cut.kiv <<'D'
member name=t.txt data=t comment="abcdef"
terminator none
D
head -c -3 cut.kiv >cut2.kiv
"$KIV" lc cut2 | cat -v
