# A bad command line prints the six-line usage text, status 1.
for args in "" "l" "z arc" "L arc" "xx arc"; do
    # shellcheck disable=SC2086
    "$PELK" $args >out
    echo "[$args] status $?"
done
cat out
