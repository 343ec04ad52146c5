# A program reads a file named on its command line, and its standard input
# to its end. Its file calls see the current directory as the root of C::
# "\" separates names as "/" does, names match without regard to case, C:
# is the drive; ".." cannot climb above the root and another drive does not
# exist (path not found, 3), and a symbolic link is not there (file not
# found, 2), even one that leads back into the directory.
mkdir -p top/Sub && cd top
printf 'notes in a subdirectory\n' >Sub/Notes.txt
printf 'at the top\n' >top.txt
printf 'secret\n' >../secret.txt
ln -s ../secret.txt outside.txt
ln -s top.txt inside.txt
mkarc ../arc.kiv <<D
member name=cat.com file=$DOS/cat.com
D
for name in top.txt 'SUB\NOTES.TXT' 'c:\sub\..\TOP.TXT' /Sub/./notes.txt \
    '..\secret.txt' 'sub\..\..\secret.txt' 'd:top.txt' outside.txt inside.txt missing.txt; do
    echo "[$name]"
    "$PELK" xx ../arc cat "$name"
    echo "[status $?]"
done
"$PELK" xx ../arc cat <<<"standard input, read to its end"
echo "[status $?]"
