# An archive of 65,536 members is counted in full: its total says so, and
# the listing, which did list members, ends with status 0.
seq -f 'member name=m%g data=x' 65536 | mkarc many.kiv
"$KIV" l many >out
say_status
tail -3 out
"$KIV" lfq many | wc -w
