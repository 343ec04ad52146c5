# "h" shows the help screen on standard output, status 1; the rest of the
# word and any further arguments are ignored.
"$KIV" h
