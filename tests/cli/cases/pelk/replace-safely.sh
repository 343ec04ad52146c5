# An existing file is replaced only once the new data is complete: a member
# whose data is cut short leaves the old file as it was, and no temporary
# file is left behind.
printf 'member name=data.bin random=50000\n' | mkarc arc.kiv
truncate -s 30000 arc.kiv
mkfile data.bin 1000 7
cp data.bin before
"$PELK" x arc <<<'y'
echo "[status $?]"
cmp data.bin before && echo "data.bin unchanged"
ls -a
