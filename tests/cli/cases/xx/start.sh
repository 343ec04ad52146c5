# What a .com program finds when it starts: CS = DS = ES = SS = PSP, IP
# 100h, SP FFFEh over the zero word a near RET takes to the INT 20h at
# PSP:0000 (status 0); the tail "a b" of length 3 with a carriage return
# after it and its two file control blocks; the transfer area at PSP:0080.
# A tail of more than 125 characters is cut to its first 125, and a drive
# and wildcards reach the control blocks as function 29h parses them. The
# first two bytes decide, not the name: a .com image stored as prog.exe
# starts as a .com program.
mkarc arc.kiv <<D
member name=regs.com file=$DOS/regs.com
member name=prog.exe file=$DOS/regs.com
D
"$PELK" xx arc regs a b
echo "[status $?]"
long=$(printf 'x%.0s' $(seq 60))
"$PELK" xx arc regs "$long" "$long" abcdef | sed -n 3p
"$PELK" xx arc regs "c:name.*" '*.t?t' | sed -n 4,5p
"$PELK" xx arc prog | sed -n 1p
