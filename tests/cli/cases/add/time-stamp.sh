# "T" sets the archive's stamp to its newest live member; an archive whose
# members are all deleted gets the words 0 and 0 (shown as 1980-01-01).
mkarc arc.kiv <<'D'
member name=a data=a date=2000-01-01 time=00:00:00
member name=b data=b date=2005-06-07 time=08:09:10
member name=c data=c date=2010-01-01 time=00:00:00 deleted
D
"$KIV" T arc
mtime arc.kiv
"$KIV" Tq arc
"$KIV" Tu arc
echo "[status $?]"
printf 'member name=a data=a deleted\n' | mkarc gone.kiv
"$KIV" T gone
mtime gone.kiv
"$KIV" T missing
echo "[status $?]"
