# The fast form: names at columns 0, 16, 32, 48 and 64, five names of 14
# characters to a row; names of 15 take two stops each, and the third of a
# row would pass column 78 and starts a new one. "1" gives a name a line,
# "/" shows directories, deleted members are counted below a "-----" line;
# "a" is dropped with a warning. Quiet, the names of several archives run on
# in one set of columns and one line feed ends them.
names14=$(for i in 1 2 3 4 5 6 7; do printf 'member name=n%d long=name%06d.txt data=x\n' $i $i; done)
mkarc n14.kiv <<<"$names14"
names15=$(for i in 1 2 3 4; do printf 'member name=n%d long=name%07d.txt data=x\n' $i $i; done)
mkarc n15.kiv <<<"$names15"
"$KIV" lf n14 | cat -A
"$KIV" lf n15 | cat -A
mkarc dirs.kiv <<'D'
member name=src/main.c data=m
member name=src/util.c data=u deleted
member name=README long=README.TXT data=r
D
"$KIV" lf1 dirs | cat -A
"$KIV" lf/ dirs | cat -A
"$KIV" lfd/ dirs | cat -A
"$KIV" lfa dirs | cat -A
"$KIV" lfq n | cat -A
say_status
"$KIV" lf1q n | cat -A
