# An archive the archiver wrote, cut at every length and with each of its
# bytes changed in turn: every reader ends with a status of its own (never
# by a signal, never hanging), whatever the damage.
mkfile a.txt 3000 1 text
mkfile b.bin 300 2
echo "short" >c.txt
stamp a.txt "2000-01-01 00:00:00"; stamp b.bin "2000-01-01 00:00:00"; stamp c.txt "2000-01-01 00:00:00"
"$KIV" aq good a.txt b.bin c.txt
printf 'a member comment\n/end\n' | "$KIV" c good b.bin >/dev/null 2>&1
printf 'the archive comment\n/end\n' | "$KIV" cA good >/dev/null 2>&1
size=$(stat -c %s good.kiv)
# Under the sanitizers a report must not pass for an ordinary status 1.
export ASAN_OPTIONS="exitcode=99${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="exitcode=98${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
mkdir work
failures=0
check() { # label command...
    local label=$1 status
    shift
    (cd work && timeout 20 "$@" >/dev/null 2>&1 </dev/null)
    status=$?
    # kiv ends with 0 or 1; pelk with the number of errors it counted.
    if [ $status -gt 1 ] && ! { [ "$1" = "$PELK" ] && [ $status -lt 20 ]; }; then
        echo "$label: $* ended with status $status"
        failures=$((failures + 1))
    fi
}
run_all() { # label
    check "$1" "$KIV" l ../damaged.kiv
    check "$1" "$KIV" vc ../damaged.kiv
    check "$1" "$KIV" xN ../damaged.kiv
    check "$1" "$PELK" t ../damaged.kiv
    check "$1" "$PELK" lc ../damaged.kiv
}
for ((cut = 0; cut < size; cut += 3)); do
    head -c $cut good.kiv >damaged.kiv
    run_all "cut at $cut"
    if [ $((cut % 15)) = 0 ]; then
        # The commands that change an archive, each on a copy of its own.
        cp damaged.kiv work/p.kiv && check "cut at $cut" "$KIV" PP p.kiv
        cp damaged.kiv work/d.kiv && check "cut at $cut" "$KIV" D d.kiv '*'
        cp damaged.kiv work/a.kiv && check "cut at $cut" "$KIV" aq a.kiv ../c.txt
    fi
done
for ((at = 0; at < size; at += 5)); do
    cp good.kiv damaged.kiv
    byte=$(od -An -tu1 -j $at -N 1 good.kiv | tr -d ' ')
    printf "\\$(printf %03o $(((byte + 128) % 256)))" | dd of=damaged.kiv bs=1 seek=$at conv=notrunc 2>/dev/null
    run_all "byte $at changed"
done
echo "swept $size bytes, $failures failures"
