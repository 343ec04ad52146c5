# Test mode expands and checks every member and writes nothing: "OK" for
# each, "Archive seems OK." at the end and status 0 on a good archive. The
# names shown include the stored directory. A member whose CRC does not
# match is reported, counted at the end, and the status is 1.
textfile notes.txt 500
mkarc good.kiv <<'D'
member name=notes.txt file=notes.txt method=1
member name=doc/readme data="read me\n"
member name=empty data=
D
"$KIV" xN good
say_status
ls
mkarc bad.kiv <<'D'
member name=one.txt data=one
member name=two.txt text=3000 method=1 crc=bad
D
"$KIV" xN bad
say_status
# Quiet: the verdicts go; the warnings stay until "qq".
"$KIV" xNq good
say_status
"$KIV" xNq bad
"$KIV" xNqq bad
say_status
