# File arguments select the members listed, matched ignoring case, and a
# selected name is shown as the matching left it, in lower case; without
# arguments names keep their case. With L every argument names archives.
mkarc arc.kiv <<'D'
member name=Docs/README.TXT data=r
member name=MAIN.C data=m
member name=util.c data=u
D
"$KIV" lq arc
"$KIV" lq arc '*.c'
"$KIV" lq arc readme.txt
"$KIV" lf arc '*.C'
"$KIV" Lq arc nosuch.kiv
say_status
"$KIV" l arc nosuch
say_status
