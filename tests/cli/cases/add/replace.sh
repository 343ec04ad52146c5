# With generations off, adding a file again prints "replaced", marks the old
# entry deleted and moves its comment to the new one; "P" then packs.
echo one >f.txt
stamp f.txt "2000-01-01 00:00:00"
"$KIV" a arc f.txt
printf 'the comment\n/end\n' | "$KIV" c arc f.txt >/dev/null 2>&1
echo two >f.txt
stamp f.txt "2000-01-02 00:00:00"
"$KIV" a arc f.txt
kivdump arc.kiv
"$KIV" aP arc f.txt
kivdump arc.kiv
ls
