# An archive with the old 34-byte header comes out with the 42-byte header,
# its first entry at 42 and generations off; an older version in the header
# becomes 2.0.
printf 'header type=0 version=1.0\nmember name=a.txt data=alpha\nmember name=b.txt data=beta deleted\n' | mkarc arc.kiv
kivdump arc.kiv
"$KIV" P arc
say_status
kivdump arc.kiv
hex arc.kiv 0 42
