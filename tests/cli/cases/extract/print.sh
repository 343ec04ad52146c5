# Print mode: each member's name in a banner, then its bytes, unchanged
# (line ends, ^Z and NULs included), on standard output; with "q" only the
# bytes. No file is written. A bad CRC is marked off in the output and
# also reported on standard error. "O" means nothing here and is ignored.
printf '\0\1\032\r\n' >b.bin
mkarc arc.kiv <<'D'
member name=a.txt data="one\r\ntwo\n"
member name=sub/b.bin file=b.bin
member name=c.txt text=2000 method=1
D
"$KIV" xp arc a.txt b.bin
say_status
"$KIV" xpq arc | od -An -c | head -3
"$KIV" xpq arc c.txt | cmp - <(printf 'member name=c.txt text=2000\n' | mkarc plain.kiv && "$KIV" xpq plain) &&
    echo "LZW member printed in full"
rm b.bin
ls
mkarc bad.kiv <<'D'
member name=bad.txt data="bytes\n" crc=bad
D
"$KIV" xpO bad 2>err
say_status
echo "standard error:"
cat -v err
