# Without patterns names appear as stored; a pattern (even "*") folds the
# names it compares; "^*" excludes everything; exclusions win.
mkarc arc.kiv <<'D'
member name=README short=README data=r
member name=Main.C short=Main.C data=m
member name=old.bak data=b
D
"$PELK" lf arc
"$PELK" lf arc '*'
"$PELK" lf arc '^*.bak'
"$PELK" lf arc '*.c' '^m*'
"$PELK" lf arc '^*'
