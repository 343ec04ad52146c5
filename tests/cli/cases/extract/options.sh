# Modifier letters outside the table, and the combinations that conflict:
# "N" with "p" is refused, "N" with "z" is dropped with a warning (see the
# Z-format case), "O" with "p" is ignored (see the print case). A missing
# first archive is fatal.
mkarc arc.kiv <<'D'
member name=a.txt data=a
D
for word in xk xNp xpN xv; do
    echo "--- $word"
    "$KIV" $word arc
    say_status
done
echo "--- missing"
"$KIV" x missing
say_status
rm -f a.txt
"$KIV" -extract arc
say_status
"$KIV" eS arc </dev/null
say_status
"$KIV" -print arc
say_status
