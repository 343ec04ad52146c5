# SIGINT while the comment command waits for input ends it by the signal,
# and the member keeps its old comment.
mkarc arc.kiv <<'D'
member name=a.txt data=a comment="old\n"
D
mkfifo in
"$KIV" c arc <in >out 2>/dev/null &
pid=$!
exec 3>in
printf 'typed so far\n' >&3
sleep 0.5
kill -INT $pid
wait $pid
say_status
exec 3>&-
cat out
kivdump arc.kiv | grep comment
