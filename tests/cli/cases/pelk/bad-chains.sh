# A chain that comes back to an earlier entry, and one cut inside an entry,
# end with "Bad entry in archive", counted as an error.
mkarc loop.kiv <<'D'
member name=a.txt data=a
member name=b.txt data=b
loop 1
D
timeout 5 "$PELK" t loop
echo "[status $?]"
printf 'member name=a.txt data=a\nmember name=b.txt data=b\ncut 150\n' | mkarc cut.kiv
"$PELK" l cut
echo "[status $?]"
printf 'member name=a.txt data=a\nterminator none\n' | mkarc noend.kiv
"$PELK" l noend
echo "[status $?]"
