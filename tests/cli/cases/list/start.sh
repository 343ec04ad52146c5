# Listing from a start position: no header is read (so no archive comment,
# no generation suffix, no generation lines), the first entry is read at n,
# and m less that entry's data offset moves every following offset,
# comments included. Here the archive lies 949 bytes into a larger file (its
# first entry, behind the header and the archive comment, at 1000), and that
# entry says its data lies at 1051, so that "@1000,2000" moves the chain by
# 949.
mkarc inner.kiv <<'D'
header gen=0x82 comment="not shown"
member name=a.txt data=alpha gen=0xc1 genno=1 dataoffset=1051
member name=b.txt data=beta comment="b's note\n"
member name=c.txt data=gamma
D
{ head -c 949 /dev/zero | tr '\0' 'z'; cat inner.kiv; } >outer.kiv
"$KIV" lVg@1000,2000 outer
say_status
# Without the offset the chain is followed as it stands and leaves the file.
"$KIV" lfq@1000 outer
say_status
# A start position past the end, and numbers that are not numbers.
"$KIV" l@99999 outer
say_status
"$KIV" l@12x outer
say_status
"$KIV" l@1,-5 outer
say_status
