# The name list holds 597 records: an archive of 597 live members and the
# empty record are one too many; 596 and the empty record fill it.
{ for i in $(seq 1 597); do echo "member name=m$i data=x"; done; } | mkarc arc.kiv
echo new >new.txt
"$KIV" a arc new.txt
echo "[status $?]"
{ for i in $(seq 1 596); do echo "member name=m$i data=x"; done; } | mkarc ok.kiv
"$KIV" a ok new.txt
echo "[status $?]"
