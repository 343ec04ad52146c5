# The novice words: -add stores no directories, -freshen only replaces
# newer copies, -update also adds new files, -move erases what it added.
mkdir d
echo one >d/one.txt; stamp d/one.txt "2000-01-01 00:00:00"
"$KIV" -add arc d/one.txt
kivdump arc.kiv | grep -o 'short="[^"]*" long="[^"]*" dir="[^"]*"'
echo two >two.txt; stamp two.txt "2000-01-01 00:00:00"
echo newer >d/one.txt; stamp d/one.txt "2000-01-02 00:00:00"
"$KIV" -freshen arc d/one.txt two.txt
"$KIV" -update arc two.txt
echo three >three.txt; stamp three.txt "2000-01-03 00:00:00"
"$KIV" -MOVE arc three.txt
ls
"$KIV" lq arc
