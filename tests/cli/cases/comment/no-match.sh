# Nothing to comment: every member deleted, or none selected by the file
# arguments. The message is printed however it came about. A chain that
# comes back to an earlier entry is an invalid entry.
mkarc gone.kiv <<'D'
member name=a.txt data=a deleted
member name=b.txt data=b deleted
D
"$KIV" c gone </dev/null
say_status
mkarc arc.kiv <<'D'
member name=a.txt data=a
member name=b.txt data=b
D
"$KIV" c arc nosuch.txt </dev/null
say_status
mkarc loop.kiv <<'D'
member name=a.txt data=a
member name=b.txt data=b
loop 1
D
printf 'x\n/END\ny\n/END\nz\n/END\n' | timeout 5 "$KIV" c loop 2>/dev/null
say_status
