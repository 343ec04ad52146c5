# The long form: the member line's columns, dates with day or month 0, the
# year 2000, a damaged month, a member that grew, the C, V and * marks with
# their footnotes, and a deleted member hidden and counted. With q only the
# member lines are left.
mkarc arc.kiv <<'D'
member name=readme.txt random=1000 storedsize=450 comment="about it\n"
member name=day0.txt data=x date=1989-04-00 time=0x0000
member name=month0.txt data=x date=1989-00-24 time=23:59:58
member name=y2000.txt data=xy date=2000-02-29 time=08:07:06
member name=month13.txt data=x date=0x01af
member name=grew.bin random=100 storedsize=110
member name=fell.bin random=1000 storedsize=1001
member name=big.dat zeros=2000000 storedsize=1000000
member name=new.bin method=2 stored=0011223344 size=10 need=2.1
member name=broken.txt data=b entrycrc=bad
member name=gone.txt data=gone deleted
D
"$KIV" l arc
say_status
"$KIV" lq arc
say_status
