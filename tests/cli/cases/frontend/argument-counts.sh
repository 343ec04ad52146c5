# Each command line is classified by what the front end made of it: the
# argument-count error, one of the usage texts, or accepted (handed on).
short=$("$KIV" z 2>&1)
full=$("$KIV" 2>&1)
check() {
    local out status verdict
    out=$("$KIV" "$@" 2>&1 </dev/null)
    status=$?
    if [ "$out" = "Incorrect number of arguments."$'\n'"$full" ]; then verdict="count error"
    elif [ "$out" = "$full" ]; then verdict="full usage"
    elif [ "$out" = "$short" ]; then verdict="short usage"
    else verdict="accepted"; status=-
    fi
    printf '%-22s %s (status %s)\n' "$*" "$verdict" "$status"
}
check "" arc f1
check ""
check a arc
check a arc f1
check aI arc
check aI arc f1
check u arc
check uI arc
check T arc
check T arc f1
check D arc
check D arc f1
check U arc
check U arc f1
check g arc
check gA arc
check gA arc f1
check g arc f1
check x
check e arc
check c
check c arc
check P arc
check P arc f1
check l
check v arc
check V arc
check L
check L a b c
check f
check f arc
check q arc
check 1 arc
check -add arc
check -ADD arc f1
check -x arc
check - arc
check -e arc
check -extract
check -m arc
check -t arc
check -p arc
check -d arc
check -d arc f1
check -l arc
check -u arc
check -fr arc
check -c arc
check -comment
check -addd arc f1
