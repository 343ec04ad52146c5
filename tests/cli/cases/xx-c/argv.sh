# A C program built with bcc against its DOS library finds its arguments
# in argv as its start-up code splits the command tail that pelk wrote: the
# program's own arguments joined by single blanks, so an argument holding a
# blank arrives as two. It ends with argc as its status.
mkarc arc.kiv <<D
member name=args.com file=$DOS/args.com
D
"$PELK" xx arc args one two "three four" 5
echo "[status $?]"
"$PELK" xx arc args
echo "[status $?]"
