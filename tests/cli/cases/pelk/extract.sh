# x creates each member with its date and time; the name is made safe
# (a/b.c.d becomes avb.c_d); deleted members are extracted too.
mkarc arc.kiv <<'D'
member name=notes.txt data="some notes\n" date=2001-02-03 time=04:05:06
member name=a/b.c.d short=a/b.c.d data="odd name\n" deleted date=1999-12-31 time=23:59:58
member name=empty data="" date=1980-01-01 time=00:00:00
D
"$PELK" x arc
echo "[status $?]"
for f in notes.txt avb.c_d empty; do echo "$f: $(mtime $f) $(cat $f)"; done
ls -a
