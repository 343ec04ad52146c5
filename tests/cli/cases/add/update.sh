# "u" adds only newer files: an equal stamp is skipped silently, an older one
# with a warning, a file not in the archive not at all; "un" adds new files.
for f in same older newer; do echo $f >$f; stamp $f "2000-01-01 12:00:00"; done
"$KIV" a arc same older newer
stamp older "1999-12-31 00:00:00"
stamp newer "2000-01-01 12:00:02"
echo fresh >fresh
stamp fresh "2000-01-02 00:00:00"
"$KIV" u arc same older newer fresh
echo "[status $?]"
"$KIV" un arc fresh
"$KIV" an arc same fresh
"$KIV" l arc
