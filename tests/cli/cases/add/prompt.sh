# "#" waits for return before each volume.
mkfile a 700 1
mkfile b 700 2
printf '\n\n' | "$KIV" aq#1 back a b
echo "[status $?]"
ls back*
