# Helpers for the end-to-end cases; each case script is run after this file.

# mkfile NAME SIZE [SEED [KIND]]: SIZE reproducible bytes; KIND is random
# (the default, incompressible), text or zeros.
mkfile() {
    mkdir -p "$(dirname "$1")"
    "$TOOLS/mkdata" "$@"
}

# textfile NAME LINES: LINES numbered lines of text.
textfile() {
    mkdir -p "$(dirname "$1")"
    seq -f "line %g of a text file that compresses well" "$2" >"$1"
}

# stamp NAME "YYYY-MM-DD HH:MM:SS": sets the modification time (UTC).
stamp() { touch -d "$2" "$1"; }

# hex FILE [OFFSET [COUNT]]: the bytes of FILE in hexadecimal, 16 a line.
hex() {
    local args=()
    [ $# -ge 2 ] && args+=(-j "$2")
    [ $# -ge 3 ] && args+=(-N "$3")
    od -An -v -tx1 "${args[@]}" "$1" | sed 's/^ //'
}

# mtime NAME: the modification time as "YYYY-MM-DD HH:MM:SS".
mtime() { date -u -r "$1" '+%Y-%m-%d %H:%M:%S'; }

# status: print the exit status of the previous command.
say_status() { echo "[status $?]"; }

# mkarc ARCHIVE: writes a test archive from the description on standard
# input (see tests/tools/mkarc.cpp).
mkarc() { "$TOOLS/mkarc" "$@"; }

# kivdump ARCHIVE: the archive's records, field by field.
kivdump() { "$TOOLS/kivdump" "$@"; }

# crlf: shows carriage returns as "<CR>" so that expected files stay readable.
crlf() { sed 's/\r/<CR>/g'; }

# skip REASON: the case cannot run here (the runner reports it as skipped).
skip() { echo "$*" >../skipped; exit 77; }

# need_space BYTES: skips the case unless the file system of the case
# directory has that much room left.
need_space() {
    local free
    free=$(df -P -B1 . | awk 'NR == 2 { print $4 }')
    [ "${free:-0}" -ge "$1" ] || skip "needs $1 bytes free, has ${free:-0}"
}
