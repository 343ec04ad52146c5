# Letters outside the list command's table are warned about and the
# listing goes on; C adds the data CRC column; a header that asks for a
# newer version is only mentioned. The novice word -list is "VC" with the
# archive as its only archive argument: a member argument stays as typed.
mkarc arc.kiv <<'D'
header version=2.1 comment="the archive's note"
member name=readme data=hello comment="a note\n"
member name=readme.txt data=text
D
"$KIV" lxZ arc
"$KIV" lC arc
"$KIV" -list arc readme
"$KIV" -LI arc 'read*'
