# t checks every member and writes nothing; a bad CRC is counted, a member
# that needs a higher version or an unknown method is reported but not
# counted.
mkarc arc.kiv <<'D'
member name=good.txt data="good\n"
member name=bad.txt data="bad\n" crc=bad
member name=new.txt data="new\n" need=1.1
member name=m2.txt data="xyz" method=2 stored=0102
D
"$PELK" t arc
echo "[status $?]"
ls
