# SIGINT during a large member leaves the old file and no partial file, and
# ends pelk by the signal itself.
printf 'member name=big zeros=1500000000\n' | mkarc arc.kiv
echo "old contents" >big
"$PELK" x arc <<<'y' >out &
pid=$!
sleep 0.3
kill -INT $pid
wait $pid
echo "[status $?]"
cat big
ls -a
