# An archive without members: its "Archive" line, "No files matched." and
# "(The archive is empty.)", status 1; quiet, nothing at all.
mkarc empty.kiv </dev/null
"$KIV" l empty
say_status
"$KIV" lf empty
say_status
"$KIV" lq empty
say_status
