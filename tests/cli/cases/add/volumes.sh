# "=1048576" is the default size: no volumes. "=1" (1,024 bytes) writes
# volumes named from the mask; a file that does not fit after another is
# retried first in the next volume, and one that does not fit even there
# ends the run, its empty volume deleted.
mkfile a 50 1
mkfile b 750 2
mkfile c 50 3
mkfile big 3000 4
stamp a "2000-01-01 00:00:00"; stamp b "2000-01-01 00:00:00"; stamp c "2000-01-01 00:00:00"
"$KIV" a=1048576 plain a
ls
"$KIV" a=1 back a b c
echo "[status $?]"
for v in back_01.kiv back_02.kiv back_03.kiv; do kivdump $v | grep -o '^entry.*short="[a-z]*"' | sed 's/ type.*short=/ /'; done
ls
"$KIV" a=1 disc a big
echo "[status $?]"
ls
"$KIV" a=1 back a
echo "[status $?]"
