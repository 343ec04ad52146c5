# Members that cannot be extracted as they stand. An unknown method is an
# error that leaves the status alone; a member that needs a newer version
# counts. A wrong data CRC keeps the file and counts. A damaged LZW stream
# (one cut short, one naming a string not yet defined) stops the decoder
# cleanly: reported as a failed transfer, no file left, and a test does not
# call the archive OK.
mkarc arc.kiv <<'D'
member name=future.dat data=whatever method=2 stored=0102030405
member name=newer.txt data=newer need=1.1
member name=newest.txt data=newest need=2.0
member name=fine.txt data=fine
D
"$KIV" x arc future.dat fine.txt
say_status
ls
"$KIV" x arc 'new*'
say_status
mkarc crc.kiv <<'D'
member name=bad.txt text=5000 method=1 crc=0x1234
member name=also.txt data=also crc=bad
D
"$KIV" x crc
say_status
ls -l --time-style=+ bad.txt also.txt | awk '{ print $5, $6 }'
mkarc lzw.kiv <<'D'
member name=short.txt data=x method=1 stored=0001
member name=undef.txt data=AA method=1 stored=0083b00c08
member name=after.txt data=after
D
timeout 10 "$KIV" x lzw
say_status
ls *.txt
timeout 10 "$KIV" xN lzw
say_status
