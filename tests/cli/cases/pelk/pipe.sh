# xp writes each member's bytes to standard output after its name.
mkarc arc.kiv <<'D'
member name=a.txt data="first\n"
member name=b.txt data="second\n"
D
"$PELK" xp arc
ls
