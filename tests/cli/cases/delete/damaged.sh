# A chain that loops stops the walk of D, U and g with the invalid-entry
# message, the members before the loop already changed; then the archives
# the walk refuses (shown with D), a cut entry after the changes before it.
printf 'member name=one.txt data=alpha gen=0xc0 genno=1\nmember name=two.txt data=beta\nloop 1\n' | mkarc loop.kiv
printf 'header check=bad\nmember name=one.txt data=alpha\n' | mkarc badcheck.kiv
printf 'header version=3.4\nmember name=one.txt data=alpha\n' | mkarc new.kiv
printf 'member name=one.txt data=alpha\nmember name=two.txt data=beta\ncut 150\n' | mkarc cut.kiv
for word in D U gl=2; do
    timeout 10 "$KIV" $word loop '*'
    say_status
done
kivdump loop.kiv | sed -nE 's/^entry ([0-9]+) .* deleted=([0-9]).* short="([^"]*)".* gen=(0x..) .*/\1 \3 deleted=\2 gen=\4/p'
for arc in badcheck new cut; do
    "$KIV" D $arc '*'
    say_status
    kivdump $arc.kiv | grep -c 'deleted=1'
done
"$KIV" D missing '*'
say_status
