# D marks the selected live members deleted, each entry rewritten where it
# stands (only its deleted byte and its entry CRC change); a member already
# deleted is not taken again. D1 stops after the first selected member in
# chain order. The archive takes the stamp of its newest live member, and
# keeps its own when nothing matched; with every member deleted that stamp
# is 0 and 0, which the host shows as its earliest time.
mkarc arc.kiv <<'DESC'
member name=a.txt data=alpha date=2001-01-01 time=01:01:02
member name=B.TXT long=Big.Txt data=beta date=2003-03-03 time=03:03:04
member name=c.c data=gamma date=2002-02-02 time=02:02:02
member name=d.txt data=delta deleted date=2010-10-10
DESC
cp arc.kiv original
flags() { kivdump arc.kiv | sed -nE 's/^entry ([0-9]+) .* deleted=([0-9]).* short="([^"]*)".*/\1 \3 deleted=\2/p'; }
"$KIV" D1 arc '*.txt'
say_status
cmp -l arc.kiv original
mtime arc.kiv
"$KIV" D arc '*.TXT' d.txt
say_status
flags
mtime arc.kiv
stamp arc.kiv "2020-02-02 20:20:20"
"$KIV" D arc '*.txt'
say_status
mtime arc.kiv
"$KIV" D arc '*'
say_status
flags
mtime arc.kiv
ls
