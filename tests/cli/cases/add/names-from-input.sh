# "I" reads the names from standard input, one a line (the rest of a line
# after a blank is a remark); the archive's own name and its .bak are
# skipped; names keep their case.
echo a >Alpha.txt
echo b >beta.txt
echo old >arc.bak
"$KIV" a arc beta.txt
printf 'Alpha.txt  the first\n\narc.kiv\nARC.BAK\nbeta.txt\nmissing\n' | "$KIV" aI arc
echo "[status $?]"
kivdump arc.kiv | grep -o 'deleted=[01].*long="[^"]*"' | sed 's/ comment.*short=/ /'
