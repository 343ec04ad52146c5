# SIGINT while a large member is being written: the partial data goes, the
# program ends by the signal itself, and a file that stood under the
# member's name is still there as it was.
printf 'member name=big zeros=1500000000\n' | mkarc arc.kiv
interrupt() { # kiv word
    "$KIV" "$1" arc >out &
    local pid=$! temp=
    for _ in $(seq 2000); do
        temp=$(ls | grep -E '^[A-Za-z0-9]{6}$')
        [ -n "$temp" ] && [ "$(stat -c %s "$temp")" -gt 100000000 ] && break
        sleep 0.01
    done
    kill -INT $pid
    wait $pid
    echo "[status $?]"
    cat out
    echo
    ls
}
interrupt x
echo "old data" >big
interrupt xOS
cat big
