# U brings deleted members back and a live member is not taken; "P" does
# not pack after U. The stamp follows the newest live member, now counting
# the one brought back.
mkarc arc.kiv <<'DESC'
member name=a.txt data=alpha date=2001-01-01
member name=b.txt data=beta deleted date=2005-05-05 time=05:05:06
member name=c.txt data=gamma deleted
DESC
"$KIV" U arc a.txt
say_status
"$KIV" UP arc b.txt a.txt
say_status
kivdump arc.kiv | sed -nE 's/^entry ([0-9]+) .* deleted=([0-9]).* short="([^"]*)".*/\1 \3 deleted=\2/p'
mtime arc.kiv
ls
"$KIV" Ux arc a.txt
say_status
