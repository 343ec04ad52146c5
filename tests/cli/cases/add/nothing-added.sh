# When nothing could be added the new archive is deleted again; an archive
# that existed stays.
"$KIV" a arc missing
echo "[status $?]"
ls
echo x >f
"$KIV" a arc f >/dev/null
"$KIV" an arc f
echo "[status $?]"
ls
