# "c" asks for a comment for each added member; the end of the input stops
# the asking.
echo a >a.txt
echo b >b.txt
printf 'first comment\n/end\n' | "$KIV" ac arc a.txt b.txt
kivdump arc.kiv | grep -A1 '^entry' | grep -o 'short="[a-z.]*"\|comment ".*"'
