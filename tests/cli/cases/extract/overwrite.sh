# Existing files. One as old as the member, or newer, is skipped; "S" drops
# that test, so that the question comes. The question is asked again until
# an answer begins with y, n or a (in any case); "a" lets every later file
# be overwritten unasked; the end of input answers "n". A single "o" still
# asks, "oo" and "O" do not.
mkarc arc.kiv <<'D'
member name=a.txt data=new-a
member name=b.txt data=new-b
member name=c.txt data=new-c
D
reset() { # the files as they stood, stamped with the member's time
    for f in a b c; do echo "old-$f" >$f.txt; stamp $f.txt "1989-04-24 14:05:30"; done
}
show() { echo; for f in a b c; do echo "$f.txt: $(cat $f.txt)"; done; }
echo "--- same stamp, then one newer and one older"
reset
"$KIV" x arc
say_status
stamp b.txt "1989-04-24 14:05:32"
stamp c.txt "1989-04-24 14:05:28"
printf 'y\n' | "$KIV" x arc
show
echo "--- S, answers repeated until one counts"
reset
printf 'maybe\n\nYes\nN\nno\n' | "$KIV" xS arc
show
echo "--- the answer all"
reset
printf 'all\n' | "$KIV" xS arc
show
echo "--- input at its end"
reset
"$KIV" xS arc </dev/null
say_status
show
for word in xSo xSoo xSO; do
    echo "--- $word"
    reset
    "$KIV" $word arc a.txt </dev/null
    echo
    echo "a.txt: $(cat a.txt)"
done
