# An existing file is only replaced by a complete member. Data that ends
# before its stored size, an unknown method or a damaged LZW stream leave
# the old file byte for byte, and no partial or temporary file anywhere; a
# new file is not left behind either. A replaced file keeps its
# permissions, and a directory in the way cannot be opened for output.
mkfile blob.bin 70000 3
mkarc arc.kiv <<'D'
member name=dir/future.dat data=future method=2 stored=00
member name=dir/broken.txt data=x method=1 stored=0083b00c08
member name=dir/big.bin file=blob.bin storedsize=200000
D
mkdir dir
for f in big.bin future.dat broken.txt; do mkfile dir/$f 1000 9; done
cp -r dir before
"$KIV" x/OS arc
say_status
diff -r before dir && echo "old files unchanged, nothing else in dir"
rm -r dir && mkdir dir
"$KIV" x/ arc
say_status
echo "dir holds:" $(ls dir)

mkarc good.kiv <<'D'
member name=mode.txt data="new\n"
member name=d.txt data="into a directory\n"
D
echo old >mode.txt
chmod 640 mode.txt
mkdir d.txt
"$KIV" xOS good
say_status
echo "mode.txt: $(cat mode.txt) $(stat -c %a mode.txt)"
