# Damaged archives: a file too short for a header and one with a wrong tag
# are errors and the next archive is listed; an entry cut short, a chain
# that leaves the file and a chain that comes back to an earlier entry end
# the listing with the invalid-entry message, and the summary still counts
# what was listed before it (the loop within moments, not for ever).
printf 'short' >a1.kiv
printf 'header tag=bad\nmember name=x.txt data=x\n' | mkarc a2.kiv
printf 'member name=a.txt data=a\nmember name=b.txt data=b\ncut 150\n' | mkarc a3.kiv
printf 'member name=a.txt data=a\nterminator none\n' | mkarc a4.kiv
"$KIV" l a
say_status
mkarc loop.kiv <<'D'
member name=a.txt data=a
member name=b.txt data=b
member name=c.txt data=c
loop 2
D
timeout 5 "$KIV" l loop
say_status
# The fatal text of a damaged chain is shown however quiet the listing.
timeout 5 "$KIV" lqqq loop
say_status
