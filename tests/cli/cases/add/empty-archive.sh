# Adding to an archive that has no entries at all: the new entry goes to the
# end of the file and the header itself is pointed at it.
: | mkarc arc.kiv
echo hello >h.txt
stamp h.txt "2003-03-03 03:03:03"
"$KIV" aq arc h.txt
kivdump arc.kiv | cut -d' ' -f1-4
"$KIV" lq arc
# The same for an old archive with a 34-byte header: the bytes after the
# header, read as header fields once the first entry moves, say "no comment".
: | { echo 'header type=0'; } | mkarc old.kiv
"$KIV" aq old h.txt
kivdump old.kiv | cut -d' ' -f1-9
"$KIV" vq old
