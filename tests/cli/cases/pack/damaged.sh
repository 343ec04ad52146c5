# A pack that meets an entry it cannot read stops there and leaves the
# source archive as it was. What was packed so far is closed with a
# terminator and left under its temporary name, with the bytes from the
# unreadable entry to the end counted; when the header was already suspect
# nothing is left. Member data cut short leaves the partial file as it is,
# its chain ending at the entry being copied. A chain that loops is stopped
# like an unreadable entry.
mask() { sed -E 's#a/[A-Za-z0-9]{6}#a/TEMP#g; s#^[A-Za-z0-9]{6}$#TEMP#'; }
try() { # description of the archive on stdin
    rm -rf a && mkdir a && mkarc a/arc.kiv && cp a/arc.kiv original
    timeout 10 "$KIV" P a/arc >out
    echo "[status $?]"
    mask <out
    if cmp -s a/arc.kiv original; then echo "archive unchanged"; else echo "archive replaced"; fi
    ls a | mask | sort
    for temp in $(ls a | grep -E '^[A-Za-z0-9]{6}$'); do
        grep -q "in a/$temp\." out && echo "the message names it"
        kivdump a/$temp
    done
}
echo "--- an entry cut short"
try <<'DESC'
member name=one.txt data=alpha
member name=two.txt data=beta
cut 150
DESC
echo "--- an entry cut short, header inconsistent"
try <<'DESC'
header check=bad
member name=one.txt data=alpha
member name=two.txt data=beta
cut 150
DESC
echo "--- header inconsistent, chain intact"
try <<'DESC'
header check=bad
member name=one.txt data=alpha
DESC
kivdump a/arc.kiv | head -2
echo "--- data cut short"
try <<'DESC'
member name=one.txt data=alpha
member name=two.bin random=2000
cut 1000
DESC
echo "--- a chain that loops"
try <<'DESC'
member name=one.txt data=alpha
member name=two.txt data=beta
loop 1
DESC
