# lc shows each member's comment under its line, " |" before each line and a
# carriage return after each line feed; a last line without its line feed
# gets one.
mkarc arc.kiv <<'D'
member name=a.txt data="a" comment="first line\nsecond line\n"
member name=b.txt data="b"
member name=c.txt data="c" comment="no line end"
D
"$PELK" lc arc.kiv
