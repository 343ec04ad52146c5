# A new archive gets the 42-byte header and its first entry at 42; a file that
# packs from 1,000 bytes into 480 shows 52%; an empty or incompressible file
# is stored.
mkfile r 61 9
mkfile t 939 9 text
cat r t >main.c
rm r t
: >empty
mkfile noise.bin 3000 4
stamp main.c "1989-04-24 14:05:30"
stamp empty "1990-01-01 00:00:00"
stamp noise.bin "2001-02-03 04:05:06"
"$KIV" a arc main.c empty noise.bin
echo "[status $?]"
hex arc.kiv 0 42
kivdump arc.kiv
mtime arc.kiv
