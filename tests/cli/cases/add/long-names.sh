# A last component or a directory longer than 254 bytes cannot be stored;
# such a file is refused and counted as an error.
long=$(printf 'n%.0s' $(seq 1 255))
echo x >"$long"
echo y >ok
"$KIV" aq arc "$long" ok
echo "[status $?]"
d=$(printf 'd%.0s' $(seq 1 200))/$(printf 'e%.0s' $(seq 1 60))
mkdir -p "$d"
echo z >"$d/f"
"$KIV" aq arc2 "$d/f" ok >out
echo "[status $?]"
sed "s/$(printf 'd%.0s' $(seq 1 200))/D200/; s/$(printf 'e%.0s' $(seq 1 60))/E60/" out
"$KIV" aq: arc3 "$d/f"
echo "[status $?]"
