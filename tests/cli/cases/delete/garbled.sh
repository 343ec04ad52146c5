# Command words that "g" cannot read, and bad numbers; none touches the
# archive. A generation count of 0 is refused where "=" is read, so only
# when "c" comes before it.
printf 'header gen=0x81\nmember name=a.c data=one gen=0xc0 genno=1\n' | mkarc arc.kiv
cp arc.kiv original
for word in g gl gA g=3 g+3 gA+3 gx gl3 gcl g+ g- gq- gAc=2x gl=3x gc=0 gc= gAc=0 gl=0c; do
    printf '%-7s ' "$word"
    case $word in
        gA*) "$KIV" "$word" arc ;;
        *) "$KIV" "$word" arc '*' ;;
    esac
    say_status
done
cmp arc.kiv original && echo "archive unchanged"
