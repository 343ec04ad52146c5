# "f" stores every member and prints " ( 0%) ".
mkfile a.txt 5000 1 text
"$KIV" af arc a.txt
kivdump arc.kiv | grep -o 'method=[0-9] .*stored=[0-9]*' | cut -d' ' -f1,9,10
