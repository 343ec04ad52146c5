# lf: twelve names make rows of five, five and two, each padded to 13
# columns; a name of 12 characters gets one blank.
{
    for i in 01 02 03 04 05 06 07 08 09 10 11; do echo "member name=file$i.txt data=$i"; done
    echo 'member name=x short=thirteen.chr data=z'
} | mkarc arc.kiv
"$PELK" lf arc
