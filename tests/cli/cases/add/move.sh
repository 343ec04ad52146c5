# "M" erases the files it added, but nothing at all when an error was
# counted; with "u" a file that was not added is not erased.
echo 1 >one; echo 2 >two
"$KIV" aM arc one two
echo "[status $?]"
ls
echo 3 >three
printf 'three\nmissing\n' | "$KIV" aIM arc
echo "[status $?]"
ls
echo 4 >four; stamp four "2000-01-01 00:00:00"
"$KIV" a arc four
echo 5 >five
"$KIV" auM arc four five
echo "[status $?]"
ls
