# Every archive that matches the pattern is listed under its own heading;
# the grand total counts every archive opened, even an invalid one.
echo 'member name=one.txt data=1234' | mkarc games1.kiv
echo 'member name=two.txt data=12345678' | mkarc games2.kiv
printf 'not an archive' >games3.kiv
echo 'member name=other.txt data=1' | mkarc other.kiv
"$PELK" l games
echo "[status $?]"
"$PELK" l games1
