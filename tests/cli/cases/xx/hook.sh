# A program takes over interrupt 21h with its own handler and passes the
# calls on to the old vector, by a far jump and by PUSHF and a far call:
# what its handler changes reaches the service, what the service returns
# (registers, carry flag, error code) reaches the program, and after it
# restores the vector its calls go straight to the service again.
mkarc arc.kiv <<D
member name=hook.com file=$DOS/hook.com
D
"$PELK" xx arc hook
echo "[status $?]"
