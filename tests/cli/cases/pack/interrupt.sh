# SIGINT while a large member is being copied: the entry being written is
# completed first, pointing at the end of its data, then pack ends by the
# signal itself. The archive is untouched and the temporary file stays.
mkdir a
printf 'member name=big zeros=1500000000\nmember name=small data=tail\n' | mkarc a/arc.kiv
cp --sparse=always a/arc.kiv original
"$KIV" P a/arc >out &
pid=$!
temp=
for _ in $(seq 2000); do
    temp=$(ls a | grep -E '^[A-Za-z0-9]{6}$')
    [ -n "$temp" ] && [ "$(stat -c %s "a/$temp")" -gt 100000000 ] && break
    sleep 0.01
done
kill -INT $pid
wait $pid
echo "[status $?]"
cat out
cmp a/arc.kiv original && echo "archive unchanged"
ls a | sed -E 's#^[A-Za-z0-9]{6}$#TEMP#' | sort
kivdump "a/$temp"
say_status
