# Files added and extracted again come back byte for byte with their stamps:
# text, binary, empty, incompressible and multi-megabyte files, with
# directories kept (//) and dropped (:), with generations on, and across a
# set of volumes extracted with "=".
mkdir -p src/sub/deeper
mkfile src/a.txt 20000 1 text
mkfile src/B.bin 5000 2
: >src/empty
mkfile src/sub/big.txt 3000000 3 text
mkfile src/sub/deeper/noise 200000 4
mkfile src/sub/zero 100000 5 zeros
n=0
for f in $(cd src && find . -type f | sort); do
    n=$((n + 1))
    stamp "src/$f" "2001-0$((n % 9 + 1))-1$n 1$n:3$n:4$((n % 5 * 2))"
done
# tree A B: the files of A and B with their stamps and contents, side by side
tree() { (cd "$1" && find . -type f | sort | while read -r f; do echo "$f $(mtime "$f") $(cksum <"$f")"; done); }
same() { if [ "$(tree "$1")" = "$(tree "$2")" ]; then echo "$3: identical"; else echo "$3: differs"; diff <(tree "$1") <(tree "$2"); fi; }

(cd src && "$KIV" aq ../kept a.txt B.bin empty sub/ sub/deeper/)
"$KIV" xN kept
mkdir out1 && (cd out1 && "$KIV" xq// ../kept)
same src out1 "directories kept"

(cd src && "$KIV" aq: ../flat a.txt B.bin empty sub/ sub/deeper/)
mkdir flat-src && cp -p src/a.txt src/B.bin src/empty src/sub/big.txt src/sub/zero src/sub/deeper/noise flat-src/
mkdir out2 && (cd out2 && "$KIV" xq ../flat)
same flat-src out2 "directories dropped"

(cd src && "$KIV" aq+ ../gens a.txt B.bin && echo "changed" >>a.txt && stamp a.txt "2002-02-02 02:02:02" && "$KIV" aq ../gens a.txt)
"$KIV" lq gens
mkdir out3 && (cd out3 && "$KIV" xq ../gens)
mkdir gens-src && cp -p src/a.txt src/B.bin gens-src/
same gens-src out3 "generations"

(cd src && "$KIV" aq=660 ../vol a.txt B.bin empty sub/ >/dev/null)
ls vol*
mkdir out4 && (cd out4 && "$KIV" xq= ../vol.kiv >../vol.out)
grep -c "Next archive" vol.out
mkdir vol-src && cp -p src/a.txt src/B.bin src/empty src/sub/big.txt src/sub/zero vol-src/
same vol-src out4 "volumes"
