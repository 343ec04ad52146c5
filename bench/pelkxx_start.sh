#!/usr/bin/env bash
# Whole-process start-up of `pelk xx`: the mean wall time of RUNS runs (500
# by default) of pelk testing an archive (no emulated PC), and of pelk
# running two small programs from it: exit.com (a few instructions) and the
# bcc-built args.com (the C library's start-up, then printf). Needs a build
# with the DOS test programs (nasm and bcc).
#
#     bench/pelkxx_start.sh BUILD_DIR [RUNS]
set -euo pipefail
build=$(cd "${1:?usage: pelkxx_start.sh BUILD_DIR [RUNS]}" && pwd)
runs=${2:-500}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
printf 'member name=exit.com file=%s\nmember name=args.com file=%s\n' \
    "$build/tests/dos/exit.com" "$build/tests/dos/args.com" | "$build/tests/tools/mkarc" arc.kiv

mean() { # LABEL COMMAND...: microseconds per run
    local label=$1
    shift
    local start end
    start=$(date +%s%N)
    for _ in $(seq "$runs"); do "$@" >/dev/null || true; done
    end=$(date +%s%N)
    printf '%-28s %6d us\n' "$label" $(((end - start) / runs / 1000))
}
mean "pelk t arc" "$build/pelk/pelk" t arc
mean "pelk xx arc exit" "$build/pelk/pelk" xx arc exit
mean "pelk xx arc args one two" "$build/pelk/pelk" xx arc args one two
