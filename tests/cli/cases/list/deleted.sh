# Deleted members: hidden and counted without d, shown with a D mark and its
# footnote with d (one more blank before every name), the only ones shown
# with dd. An archive whose only member is deleted lists nothing.
mkarc two.kiv <<'D'
member name=kept.txt data=kept
member name=old1.txt data=one deleted
member name=old2.txt data=two deleted
D
mkarc one.kiv <<'D'
member name=old.txt data=old deleted
D
"$KIV" l two
"$KIV" ld two
"$KIV" ldd two
"$KIV" l one
say_status
"$KIV" ld one
