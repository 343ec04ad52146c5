# A member above 2 GiB (a sparse run of zeros, then a tail) is read in
# full, and the chain goes on after it.
printf 'member name=huge zeros=2200000000 data=tail\nmember name=after.txt data=after\n' |
    mkarc big.kiv
"$KIV" xN big
say_status
"$KIV" xpq big huge | wc -c
