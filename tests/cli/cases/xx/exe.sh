# An MZ image starts in its own code segment (initial CS 8) with its own
# stack, DS = ES = PSP, and its three relocations applied: a segment
# immediate, a far pointer's segment and a far call's segment all reach
# their targets. Stored as prog.com it still starts as an .exe: the "MZ"
# decides.
mkarc arc.kiv <<D
member name=mz.exe file=$DOS/mz.exe
member name=prog.com file=$DOS/mz.exe
D
"$PELK" xx arc mz
echo "[status $?]"
"$PELK" xx arc prog
echo "[status $?]"
