# A start position: "@1234,5678" reads the first entry at 1234 without
# reading any header (so no generation suffix), and moves every data and
# next offset of the chain by 5678 less that entry's data offset. Here the
# archive's first entry and separator were moved to 1234 and everything
# from its data on to 5678, as in a file whose pieces were shifted. The
# comment a Z-format copy carries is found at its moved place too.
mkarc inner.kiv <<'D'
header gen=0x81
member name=a.txt data="alpha\n" gen=0xc1 genno=1
member name=b.txt text=4000 method=1 comment="b's note\n"
member name=c.txt data="gamma\n"
D
data=$(kivdump inner.kiv | sed -n 's/^entry 42 .* data=\([0-9]*\) .*/\1/p')
{
    head -c 1234 /dev/zero
    head -c "$data" inner.kiv | tail -c +43
    head -c $((5678 - 1234 - data + 42)) /dev/zero
    tail -c +$((data + 1)) inner.kiv
} >moved.kiv
"$KIV" x@1234,5678 moved
say_status
cat a.txt c.txt
# Read from its header, the archive shows its generations.
"$KIV" xN inner a.txt
"$KIV" xz@1234,5678 moved b.txt
say_status
echo "comment: $(head -c 45 b.tzt | tail -c 9 | od -An -c)"
"$KIV" x@12x moved
say_status
