# An archive without deleted members is still rewritten, here into the
# bytes mkarc laid out but for the archive comment's offset, which a packed
# header sets to 42 even without a comment; the old one is kept as the
# backup. A second pack refuses to replace that backup without "PP"; with
# it the backup is replaced; with "E" the old archive is erased and no
# backup remains.
printf 'member name=a.txt data=alpha\nmember name=b.txt data=beta comment="b\\n"\n' | mkarc arc.kiv
cp arc.kiv original
"$KIV" P arc
say_status
cmp -l arc.kiv original
cmp arc.bak original && echo "backup is the old archive"
echo "not an archive" >arc.bak
cp arc.kiv packed
"$KIV" P arc
say_status
cat arc.bak
"$KIV" PP arc
say_status
cmp arc.bak packed && echo "backup replaced"
"$KIV" PPE arc.kiv
say_status
ls
cmp -l arc.kiv original
# The backup name replaces the extension, whatever it was.
cp original other.x
"$KIV" P other.x
say_status
ls
