# Generations: with the archive's generations on, names carry ";" and their
# number, which "-" takes off again; without file arguments only the latest
# generation is listed. g adds each member's limit column and the
# archive's limit to the summary, in both forms; generations off, the
# suffix is not shown and g says so.
mkarc on.kiv <<'D'
header gen=0x83
member name=main.c data=v3 gen=0xc2 genno=3
member name=main.c data=v2 gen=0x82 genno=2
member name=notes.txt data=n
D
mkarc off.kiv <<'D'
header gen=0x05
member name=main.c data=v3 gen=0xc2 genno=3
member name=main.c data=v2 gen=0x82 genno=2
D
"$KIV" lg on
"$KIV" l- on
"$KIV" lfg on
"$KIV" lf on
"$KIV" lf- on
"$KIV" lg off
"$KIV" lfg off
# Every generation, by a generation pattern.
"$KIV" l on '*;*'
