# A divide error ends the program as DOS ends it, with "Divide overflow",
# and an undefined opcode ends it too; pelk then ends with status 1.
# Coprocessor instructions are passed over, as by an 8086 without one: the
# status word the program stored beforehand stays.
mkarc arc.kiv <<D
member name=fault.com file=$DOS/fault.com
D
for what in d u c; do
    "$PELK" xx arc fault $what
    echo "[status $?]"
done
