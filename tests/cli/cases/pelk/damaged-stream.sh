# A member whose compressed data is damaged ends cleanly with an error for
# that member; the next member is still handled.
mkarc arc.kiv <<'D'
member name=first.txt text=20000:1 method=1
member name=second.txt data="second\n"
D
# Overwrite the middle of the first member's compressed stream.
printf '\377\377\377\377\377\377\377\377\377\377\377\377' | dd of=arc.kiv bs=1 seek=2000 conv=notrunc 2>/dev/null
timeout 10 "$PELK" t arc
echo "[status $?]"
