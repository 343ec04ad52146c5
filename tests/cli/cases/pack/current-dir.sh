# With ".", the packed archive is made in the current directory under the
# archive's last component, while the backup stays beside the archive it
# replaces. When that name is taken in the current directory, the packed
# archive stays under its temporary name.
mkdir sub
printf 'member name=a.txt data=alpha\nmember name=b.txt data=beta deleted\n' | mkarc sub/arc.kiv
cp sub/arc.kiv original
"$KIV" P. sub/arc
say_status
ls . sub
cmp sub/arc.bak original && echo "backup is the old archive"
kivdump arc.kiv

rm -r sub arc.kiv
mkdir sub
cp original sub/arc.kiv
echo "someone else's file" >arc.kiv
"$KIV" P. sub/arc >out
say_status
sed -E 's/in [A-Za-z0-9]{6}\./in TEMP./' out
cat arc.kiv
cmp sub/arc.bak original && echo "backup is the old archive"
temp=$(ls | grep -E '^[A-Za-z0-9]{6}$')
grep -q "in $temp\." out && echo "the message names the temporary file"
kivdump "$temp"
