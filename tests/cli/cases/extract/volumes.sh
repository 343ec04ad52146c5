# Volume sequences. "=" goes through back_01.kiv, back_02.kiv, ... until one
# cannot be opened ("End of sequence."); the first one missing is fatal.
# Each volume counts its own matches, the bad CRCs add up over the run.
# "#" asks before each volume, the first included: "q" ends the run without
# opening that volume, a line end (or the end of input) goes on.
mkarc back_01.kiv <<'D'
member name=one.txt data=one
member name=bad.txt data=bad crc=bad
D
mkarc back_02.kiv <<'D'
member name=two.txt data=two
D
"$KIV" x= back 'one*'
say_status
ls *.txt
"$KIV" x= none
say_status
rm *.txt
printf '\nyes, quit\n' | "$KIV" x# back
say_status
ls *.txt
"$KIV" xN# back </dev/null
say_status
