# A program that never ends is stopped by SIGINT, and pelk ends by the
# signal itself, within a second.
mkarc arc.kiv <<D
member name=spin.com file=$DOS/spin.com
D
"$PELK" xx arc spin >out &
pid=$!
for _ in $(seq 50); do grep -q spinning out && break; sleep 0.1; done
kill -INT $pid
for _ in $(seq 10); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
if kill -0 $pid 2>/dev/null; then
    echo "still running a second after SIGINT"
    kill -KILL $pid
fi
wait $pid
echo "[status $?]"
cat out
