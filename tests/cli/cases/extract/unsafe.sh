# Nothing is written outside the current directory. With "/", a directory
# with a ".." component is refused, and one stored from the root is taken
# below the current directory; members named "." or ".." are always
# refused. Refusals count as errors. Testing and selection see the names
# as stored.
mkarc arc.kiv <<'D'
member name=ok.txt data=ok
member name=../x/up.txt data=up
member name=a/../../x/sneak.txt data=sneak
member name=/abs/root.txt data=root
member name=dots long=.. data=dots
member name=dot long=. data=dot
D
mkdir -p box/work && cd box/work
tree() { (cd ../.. && find . -path ./arc.kiv -prune -o -type f -print | sort); }
"$KIV" x// ../../arc
say_status
tree
rm -r ./*
"$KIV" x ../../arc
say_status
tree
"$KIV" xN/ ../../arc
say_status
"$KIV" x// ../../arc '../x/*'
say_status
# A symbolic link in the way is replaced, not written through.
echo outside >../outside.txt
rm ok.txt && ln -s ../outside.txt ok.txt
"$KIV" xOS ../../arc ok.txt
[ -L ok.txt ] || echo "ok.txt: $(cat ok.txt), no longer a link"
echo "outside.txt: $(cat ../outside.txt)"
