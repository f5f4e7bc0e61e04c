#!/usr/bin/env bash
# A game on the developer UDP source end to end: tlw-udp-sidecar plays the
# 03Lantern_demo recording to 127.0.0.1:9009 while
# `trillowen test scene=game devlegacy udp game_id=03Lantern` runs; the game
# must read the port and finish with a score above 0.
# Usage: game_udp_sidecar.sh TRILLOWEN SIDECAR CONTENT
set -uo pipefail
app=$1 sidecar=$2 content=$3
work=$(mktemp -d)
sidecar_pid=
trap '[[ -n $sidecar_pid ]] && kill $sidecar_pid 2>/dev/null; rm -rf "$work"' EXIT
mkdir -p "$work/private"
fail() { echo "FAIL: $*"; exit 1; }

"$sidecar" --content "$content" 03Lantern_demo > "$work/sidecar.log" 2>&1 &
sidecar_pid=$!
TLW_PRIVATE_DATA="$work/private" ZYSB_CHANNEL_PREFIX="game_udp_$$_" \
    "$app" test scene=game devlegacy udp game_id=03Lantern "result=$work/r.json" > "$work/app.log" 2>&1
code=$?
cat "$work/app.log"
[[ $code == 0 ]] || fail "exit code $code"
grep -qF "[TLW] DEV-LEGACY sensor on UDP 9009 (not the product path)" "$work/app.log" || fail "no DEV-LEGACY line"
grep -qE "\[TLW\] finish '03Lantern' mode=[a-z]+ scores=\[[1-9][0-9]*" "$work/app.log" || fail "no finish above 0"
echo PASS
