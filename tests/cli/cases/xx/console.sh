# The console functions read standard input and write standard output: a
# line with 0Ah (cut to the buffer, ended by the line feed, echoed), a
# character with echo (01h), the rest without echo (08h) up to the end of
# the input, which reads as 1Ah, characters out with 06h, the input status
# at the end (0Bh: none), and a "$" string (09h).
mkarc arc.kiv <<D
member name=console.com file=$DOS/console.com
D
printf 'hello world\nXab\ncd' | "$PELK" xx arc console
echo "[status $?]"
