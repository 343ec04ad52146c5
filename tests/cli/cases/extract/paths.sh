# Stored directories. Without "/" every member goes into the current
# directory. With one "/" a member goes into its directory only when that
# exists; with two the directories are made first. With "." a directory
# stored from the root (/usr/src) is taken below the current directory.
mkarc arc.kiv <<'D'
member name=top.txt data=top
member name=dir/name.txt data=name
member name=a/b/c/deep.txt data=deep
D
mkarc root.kiv <<'D'
member name=/usr/src/main.c data="int main;\n"
D
tree() { find . -path ./'*.kiv' -prune -o -type f -print | sort; }
mkdir plain && cd plain
"$KIV" x ../arc
tree
cd .. && mkdir one && cd one
"$KIV" x/ ../arc
say_status
tree
mkdir dir
"$KIV" x/ ../arc dir/name.txt
say_status
tree
cd .. && mkdir two && cd two
"$KIV" x// ../arc
say_status
tree
"$KIV" x//. ../root
say_status
tree
