# The archive comment: cA shows the present one with its heading, takes the
# new one, and the listing shows it behind ">> ". An old archive with a
# 34-byte header has no room for one and is refused, though its members
# take comments. Only "A" may follow the command letter.
mkarc arc.kiv <<'D'
header comment="old note\n"
member name=a.txt data=a
D
stamp arc.kiv "1999-12-31 23:59:58"
printf 'New note,\nsecond line\n/END\n' | "$KIV" cA arc
say_status
mtime arc.kiv
kivdump arc.kiv | head -3
"$KIV" lv arc
mkarc old.kiv <<'D'
header type=0
member name=a.txt data=a
D
echo x | "$KIV" cA old
say_status
printf 'member note\n/END\n' | "$KIV" c old
say_status
kivdump old.kiv
"$KIV" cq arc </dev/null
say_status
"$KIV" c nosuch </dev/null
say_status
