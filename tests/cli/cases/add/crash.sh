# An add killed at any moment leaves an archive that lists and tests good
# with every member finished before. Fifty runs, killed at pseudo-random
# moments while large files are added to an archive that holds one member.
mkfile small 1000 5 text
mkfile t1 8000000 1 text
mkfile r1 4000000 2
mkfile t2 8000000 3 text
RANDOM=7
failures=0
for i in $(seq 1 50); do
    rm -f arc.kiv
    "$KIV" a arc small >/dev/null
    "$KIV" a arc t1 r1 t2 >/dev/null &
    pid=$!
    sleep "0.$(printf %03d $((RANDOM % 250)))"
    kill -KILL $pid 2>/dev/null
    wait $pid 2>/dev/null
    if ! "$KIV" l arc >list.out || grep -q "invalid" list.out || ! grep -q " small$" list.out; then
        echo "run $i: the listing failed"; cat list.out; failures=$((failures + 1))
    fi
    if ! "$KIV" xN arc >test.out || ! grep -q "Archive seems OK." test.out; then
        echo "run $i: the test failed"; cat test.out; failures=$((failures + 1))
    fi
done
echo "50 runs, $failures failures"
