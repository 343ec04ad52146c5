# The console reads standard input and writes standard output: the input
# status (0Bh: a character is there), a key looked at and then taken
# (interrupt 16h), a character through the BIOS (interrupt 10h), a line
# with 0Ah (cut to the buffer, ended by the line feed, echoed), a character
# with echo (01h), the rest without echo (08h) up to the end of the input,
# which reads as 1Ah, characters out with 06h, the input status at the end
# (0Bh: none), and a "$" string (09h). Standard input is a file, then a
# pipe that already holds the input when the program starts.
mkarc arc.kiv <<D
member name=console.com file=$DOS/console.com
D
printf 'Khello world\nXab\ncd' >input
"$PELK" xx arc console <input >from-file
echo "[status $?]"
cat from-file
printf 'Khello world\nXab\ncd' | { sleep 0.2; "$PELK" xx arc console; } | cmp - from-file && echo "the same from a pipe"
