# g changes the generation limit or number of the selected members that take
# part in generations, and reports the others. "d" takes deleted members
# too, "dd" only them. Limits wrap in 4 bits, numbers in 16; a number may be
# brought to 0 by "-". With the archive's generations on, the names carry
# their generation numbers.
mkarc arc.kiv <<'DESC'
header gen=0x83
member name=a.c data=one gen=0x82 genno=1 date=2001-01-01
member name=a.c data=two gen=0xc0 genno=2 date=2002-02-02
member name=b.c data=three date=2003-03-03
member name=c.c data=four gen=0xc5 genno=7 deleted date=2009-09-09
DESC
gens() { kivdump arc.kiv | sed -nE 's/^entry ([0-9]+) .* deleted=([0-9]).* short="([^"]*)".* gen=(0x..) genno=([0-9]+).*/\1 \3 deleted=\2 gen=\4 genno=\5/p'; }
run() { "$KIV" "$@"; say_status; }
run gl=3 arc '*'
run gl+14 arc '*;*'
run gdl-1 arc '*;*'
run gddc=9 arc '*'
run gc-1 arc 'a.c;1'
run gc-1 arc 'a.c;^0'
gens
mtime arc.kiv
run gqc=4 arc '*'
gens | grep a.c
run g1c=5 arc '*;*'
