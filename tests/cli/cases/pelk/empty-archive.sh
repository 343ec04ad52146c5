# An archive whose first entry is the terminator; an archive whose members
# all have size 0 gets no total line.
: | mkarc empty.kiv
"$PELK" l empty
printf 'member name=z1 data=""\nmember name=z2 data=""\n' | mkarc zeros.kiv
"$PELK" l zeros
