# An existing file is asked about: "Y" repeats the question, "n" skips,
# "a" answers every later question; the end of the input answers "n".
mkarc arc.kiv <<'D'
member name=a.txt data="new a\n"
member name=b.txt data="new b\n"
member name=c.txt data="new c\n"
D
for f in a b c; do echo "old $f" >$f.txt; done
printf 'Y\nno thanks\na\n' | "$PELK" x arc
cat a.txt b.txt c.txt
for f in a b c; do echo "old $f" >$f.txt; done
"$PELK" x arc </dev/null
cat a.txt b.txt c.txt
