# A member packed with LZW is decoded into memory as a stored one is, in
# blocks: a small program, and one of 65,535 bytes (many blocks) that runs.
"$TOOLS/lzwpack" "$DOS/regs.com" regs.lzw
size=$(stat -c %s "$DOS/exit.com")
{ cat "$DOS/exit.com"; head -c $((65535 - size)) /dev/zero; } >big.com
"$TOOLS/lzwpack" big.com big.lzw
mkarc arc.kiv <<D
member name=regs.com file=$DOS/regs.com method=1 stored=$(od -An -v -tx1 regs.lzw | tr -d ' \n')
member name=big.com file=big.com method=1 stored=$(od -An -v -tx1 big.lzw | tr -d ' \n')
D
"$PELK" l arc | sed -n 5,6p
"$PELK" xx arc regs a b | sed -n 1,3p
"$PELK" xx arc big 6
echo "[status $?]"
