# 65,536 members are 65,536 members moved, not "No files moved.".
seq 65536 | sed 's/.*/member name=m&/' | mkarc arc.kiv
"$KIV" P arc
say_status
ls
kivdump arc.kiv | grep -c '^entry'
kivdump arc.kiv | tail -1
