# Refusals before anything is written, and a temporary file that cannot be
# made or written: the source archive stays byte for byte as it was.
printf 'member name=one.txt data=alpha\nmember name=two.txt data=beta deleted\n' | mkarc arc.kiv
printf 'header version=2.1\nmember name=one.txt data=alpha\n' | mkarc new.kiv
cp arc.kiv original
"$KIV" Pz arc
say_status
"$KIV" P missing
say_status
"$KIV" P new
say_status

# The current directory is gone, so no file can be made in it (whoever runs
# the test).
here=$PWD
mkdir gone
(cd gone && rmdir "$here/gone" && "$KIV" P. "$here/arc")
say_status
cmp arc.kiv original && echo "archive unchanged"
ls

# Files may not grow past 1,024 bytes: the second member's entry, which
# starts at 1,000, cannot be written in full.
rm -rf a && mkdir a
printf 'member name=one.txt text=887\nmember name=two.txt data=""\n' | mkarc a/arc.kiv
cp a/arc.kiv original
(trap '' XFSZ; ulimit -f 1; "$KIV" P a/arc) | sed -E 's#a/[A-Za-z0-9]{6}#a/TEMP#'
echo "[status ${PIPESTATUS[0]}]"
cmp a/arc.kiv original && echo "archive unchanged"
ls a | sed -E 's#^[A-Za-z0-9]{6}$#TEMP#' | sort
