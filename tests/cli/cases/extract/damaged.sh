# Damaged chains end the run with "Invalid or corrupted archive." and
# status 1, after the members before the damage, and count the bytes from
# the unreadable entry to the end of the file (not when the header was
# already suspect). A chain that leads back on itself, or out of the file,
# is stopped the same way.
try() { # description of the archive on stdin
    rm -f *.txt && mkarc arc.kiv
    timeout 10 "$KIV" x arc
    say_status
    echo "files:" $(ls *.txt 2>/dev/null)
}
echo "--- cut in the second entry"
try <<'D'
member name=one.txt data=one
member name=two.txt data=two
cut 150
D
echo "--- the same, header inconsistent"
try <<'D'
header check=bad
member name=one.txt data=one
member name=two.txt data=two
cut 150
D
echo "--- a chain that loops"
try <<'D'
member name=one.txt data=one
member name=two.txt data=two
loop 1
D
echo "--- a chain that leaves the file"
try <<'D'
member name=one.txt data=one
terminator none
D
echo "--- not an archive"
echo "just some text, long enough to be read as a header" >arc.kiv
timeout 10 "$KIV" x arc
say_status
