# The program's exit status from function 4Ch becomes pelk's.
mkarc arc.kiv <<D
member name=exit.com file=$DOS/exit.com
D
for status in 0 7 255; do
    "$PELK" xx arc exit $status
    echo "[exit $status: status $?]"
done
