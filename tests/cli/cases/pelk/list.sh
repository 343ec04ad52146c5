# The full listing: sizes with the percentage, dates (day 0, year 2000, a
# damaged month), times, the comment and deleted marks, and the totals.
mkarc arc.kiv <<'D'
member name=readme.txt random=1523 storedsize=898 comment="c\n"
member name=grown.bin random=100 storedsize=110 date=2000-02-29 time=08:07:06
member name=DOS.TXT data="hello" deleted date=0x0000 time=0x0000
member name=huge.dat data="x" size=100000000 date=0x0321
member name=odd.dat data="y" date=0x01ef
D
"$PELK" l arc
