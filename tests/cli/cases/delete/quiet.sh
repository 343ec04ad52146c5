# Quiet runs print nothing of their progress, but still say when nothing
# matched.
printf 'member name=a.txt data=alpha\nmember name=b.txt data=beta\nmember name=c.txt data=gamma\n' | mkarc arc.kiv
"$KIV" Dq arc a.txt
say_status
"$KIV" Dq arc a.txt
say_status
"$KIV" gqqc=2 arc none
say_status
"$KIV" Uqqq arc none
say_status
"$KIV" DPq arc b.txt
say_status
ls
kivdump arc.kiv | grep '^entry' | grep -o 'short="[^"]*"'
