# With generations on and the archive's limit at 3, four runs give "added",
# "added+", "added+", "replaced+": generations 2, 3 and 4 stay live.
for i in 1 2 3 4; do
    echo "version $i" >g.txt
    stamp g.txt "2000-01-0$i 00:00:00"
    if [ $i = 1 ]; then "$KIV" a+ arc g.txt; "$KIV" gAl=3 arc; else "$KIV" a arc g.txt; fi
done
kivdump arc.kiv | grep -o 'deleted=[01].*genno=[0-9]*' | sed 's/ comment.*gen=/ gen=/'
"$KIV" l arc
