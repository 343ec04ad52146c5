# D with "P" packs once it has deleted something, replacing an existing
# backup; "-delete" does the same. Deleting nothing does not pack, and
# deleting everything leaves nothing to move.
mk() {
    rm -f arc.kiv arc.bak
    printf 'member name=a.txt data=alpha\nmember name=b.txt data=beta\n' | mkarc arc.kiv
}
mk
echo "an old backup" >arc.bak
"$KIV" DP arc b.txt
say_status
kivdump arc.kiv
kivdump arc.bak | grep -c 'deleted=1'
mk
"$KIV" -delete arc a.txt
say_status
kivdump arc.kiv | grep '^entry'
mk
"$KIV" DP arc nothing
say_status
ls
"$KIV" DP arc '*'
say_status
ls
kivdump arc.kiv | grep -c 'deleted=1'
