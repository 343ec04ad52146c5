# Archives the archiver writes are listed and tested good by pelk, and pelk
# extracts the same bytes as the archiver: text, binary, empty,
# incompressible and multi-megabyte members, directories, generations,
# comments, a packed archive and a set of volumes. (pelk knows nothing of
# generations, so it extracts every generation of a file one after another.)
mkdir src
mkfile src/text.txt 50000 1 text
mkfile src/noise.bin 20000 2
: >src/empty
mkfile src/big.txt 2000000 3 text
mkfile src/zeros 300000 4 zeros
mkdir src/dir
mkfile src/dir/inner.c 7000 5 text
for f in text.txt noise.bin empty big.txt zeros dir/inner.c; do stamp "src/$f" "2004-05-06 07:08:10"; done
cd src
"$KIV" aq ../plain text.txt noise.bin empty big.txt zeros dir/
"$KIV" aq+ ../gens text.txt noise.bin && echo more >>text.txt && "$KIV" aq ../gens text.txt
printf 'a comment\n/end\n' | "$KIV" c ../plain noise.bin >/dev/null 2>&1
"$KIV" aq=450 ../vol text.txt noise.bin big.txt zeros >/dev/null
cd ..
cp plain.kiv packed.kiv && "$KIV" Pq packed
for a in plain.kiv gens.kiv packed.kiv vol_01.kiv vol_02.kiv; do
    out=$("$PELK" t "$a")
    status=$?
    bad=$(printf '%s\n' "$out" | grep -- ' -- ' | grep -vc -- '-- Ok')
    echo "$a: $(printf '%s\n' "$out" | grep -c -- '-- Ok') ok, $bad not ok, status $status"
done
for a in plain packed; do
    mkdir "by-kiv-$a" "by-pelk-$a"
    (cd "by-kiv-$a" && "$KIV" xqd "../$a.kiv" >/dev/null)
    (cd "by-pelk-$a" && "$PELK" x "../$a.kiv" >/dev/null)
    if diff -r "by-kiv-$a" "by-pelk-$a" >/dev/null; then echo "$a: same bytes"; else echo "$a: differ"; fi
done
"$PELK" lc plain | grep '|'
