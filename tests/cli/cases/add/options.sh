# Bad modifiers and sizes.
echo x >f
for cmd in ax a= a=0 a=2097152; do
    "$KIV" $cmd arc f
    echo "[$cmd: status $?]"
done
"$KIV" aq arc f
echo "[aq: status $?]"
ls
