# Input is taken in pieces of at most 75 characters, and every rule applies
# to each piece: a line of 100 characters is stored whole, but an end
# marker that begins at the 76th character of a line ends the text. An
# empty first line keeps the old comment, and so does an input that ends
# at once; an end marker first removes it. A marker with blanks or without
# its line end is text.
mkarc arc.kiv <<'D'
member name=long.txt data=l
member name=split.txt data=s
member name=keep.txt data=k comment="kept\n"
member name=eof.txt data=e comment="kept too\n"
D
line100=$(printf '%0100d' 0)
line75=$(printf '%075d' 0)
printf '%s\n/end\n' "$line100" | "$KIV" c arc long.txt 2>/dev/null
printf '%s/END\nafter\n/END\n' "$line75" | "$KIV" c arc split.txt 2>/dev/null
printf '\nnot taken\n/END\n' | "$KIV" c arc keep.txt 2>/dev/null
"$KIV" c arc eof.txt </dev/null 2>/dev/null
kivdump arc.kiv | grep comment
printf '/END\n' | "$KIV" c arc keep.txt 2>/dev/null
printf ' /END\n/END \n/END' | "$KIV" c arc eof.txt 2>/dev/null
kivdump arc.kiv | grep -A1 -e keep.txt -e eof.txt
