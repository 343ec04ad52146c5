# The deleted filter: by default deleted members are passed over, and an
# archive of deleted members only matches nothing (status 0); "d" takes
# both kinds, "dd" only the deleted ones. -test stands for "xNd" and so
# tests deleted members too.
mkarc gone.kiv <<'D'
member name=a.txt data=alpha deleted
member name=b.txt data=beta deleted
D
mkarc mixed.kiv <<'D'
member name=live.txt data=live
member name=dead.txt data=dead deleted
D
for word in x xd xdd; do
    echo "--- $word gone"
    rm -f *.txt
    "$KIV" $word gone
    say_status
    echo "files:" $(ls *.txt 2>/dev/null)
done
for word in x xd xdd; do
    echo "--- $word mixed"
    rm -f *.txt
    "$KIV" $word mixed
    echo "files:" $(ls *.txt 2>/dev/null)
done
echo "--- -test mixed"
rm -f *.txt
"$KIV" -test mixed
say_status
echo "files:" $(ls *.txt 2>/dev/null)
