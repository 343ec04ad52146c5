# An archive whose members are all deleted, or that has none: "No files
# moved.", the archive is left as it was, and no backup or temporary file
# remains. A quiet pack says nothing.
printf 'member name=a.txt data=alpha deleted\nmember name=b.txt data=beta deleted\n' | mkarc all-deleted.kiv
printf '' | mkarc empty.kiv
for arc in all-deleted empty; do
    cp $arc.kiv original
    stamp $arc.kiv "2001-02-03 04:05:06"
    "$KIV" P $arc
    say_status
    "$KIV" Pq $arc
    say_status
    cmp $arc.kiv original && echo "$arc unchanged"
    mtime $arc.kiv
done
ls
