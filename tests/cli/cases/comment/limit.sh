# A comment holds at most 65,534 bytes: a piece that would bring it to
# 65,535 or more is dropped, and a later piece that still fits is taken.
printf 'member name=a.txt data=a\n' | mkarc arc.kiv
{
    for i in $(seq 873); do printf '%074d\n' "$i"; done # 65,475 bytes
    printf 'x%.0s' $(seq 59); echo                      # 60 more: too many
    printf 'y%.0s' $(seq 58); echo                      # 59 more: 65,534
    echo                                                # 1 more: too many
    echo /END
} | "$KIV" c arc 2>/dev/null
kivdump arc.kiv | sed -n 's/^entry.*\(comment=[0-9]*+[0-9]*\).*/\1/p'
kivdump arc.kiv | grep '^  comment' | tail -c 85
