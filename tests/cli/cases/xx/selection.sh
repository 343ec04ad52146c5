# xx starts the first member named after the program with ".com" or ".exe"
# (wildcards allowed): never a deleted one, and never one whose CRC is bad,
# whose warning is counted while the search goes on through the later
# members and archives. The candidate that starts is decoded from the start
# of the image area, wherever the one passed over ended. A member that needs
# a higher version is passed over with its message. When nothing starts:
# the fatal "No file found", status 1.
mkarc a1.kiv <<D
member name=exit.com file=$DOS/regs.com deleted
member name=exit.com file=$DOS/regs.com crc=bad
member name=exit.com file=$DOS/regs.com need=2.0
D
mkarc a2.kiv <<D
member name=other.com file=$DOS/regs.com
member name=exit.com file=$DOS/exit.com
D
"$PELK" xx a exit 5
echo "[status $?]"
"$PELK" xx a2 'e?i*' 9
echo "[status $?]"
"$PELK" xx a1 exit
echo "[status $?]"
"$PELK" xx a2 nothing
echo "[status $?]"
