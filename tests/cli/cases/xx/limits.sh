# A program of 65,535 bytes loads and runs; one of 65,536 bytes is refused
# with "File too big to load" and a carriage return, status 1, and nothing
# of it runs.
size=$(stat -c %s "$DOS/exit.com")
{ cat "$DOS/exit.com"; head -c $((65535 - size)) /dev/zero; } >big.com
{ cat big.com; printf '\0'; } >huge.com
mkarc arc.kiv <<D
member name=big.com file=big.com
member name=huge.com file=huge.com
D
"$PELK" xx arc big 4
echo "[status $?]"
"$PELK" xx arc huge 4 | crlf
echo "[status ${PIPESTATUS[0]}]"
