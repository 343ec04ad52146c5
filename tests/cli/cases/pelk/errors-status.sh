# The exit status is the error count's low eight bits: 256 errors give 0.
for i in $(seq 1 256); do : >"bad$i.kiv"; done
"$PELK" t bad >out
echo "[status $?]"
grep -c "Invalid archive" out
tail -1 out
