# H, help and hx with arguments give the same screen as h.
"$KIV" h >expected
for args in "H" "help" "hx arc f1 f2"; do
    # shellcheck disable=SC2086
    "$KIV" $args >got
    status=$?
    if cmp -s expected got; then echo "$args: help, status $status"; else echo "$args: differs"; fi
done
