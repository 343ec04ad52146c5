# An entry's own limit (2) wins over the archive's (5); an entry without one
# uses the archive's.
mkarc arc.kiv <<'D'
header gen=0x85
member name=own.txt data=1 gen=0xC2 genno=1 date=2000-01-01
member name=plain.txt data=1 gen=0xC0 genno=1 date=2000-01-01
D
for i in 2 3; do
    echo "v$i" >own.txt; echo "v$i" >plain.txt
    stamp own.txt "2000-01-0$i 00:00:00"; stamp plain.txt "2000-01-0$i 00:00:00"
    "$KIV" a arc own.txt plain.txt
done
kivdump arc.kiv | grep -o 'deleted=[01].*genno=[0-9]*' | sed 's/ comment.*short=/ /; s/ long.*gen=/ gen=/'
