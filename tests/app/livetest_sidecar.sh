#!/usr/bin/env bash
# The live test screen end to end: tlw-udp-sidecar plays a still standing
# pose (made with tlw-pose-builder) to 127.0.0.1:9009 while
# `trillowen test devlegacy scene=livetest` runs; the app must count the
# packets, save shots/livetest.png after 2 s and end with exit code 0.
# Usage: livetest_sidecar.sh TRILLOWEN SIDECAR POSE_BUILDER
set -uo pipefail
app=$1 sidecar=$2 builder=$3
work=$(mktemp -d)
sidecar_pid=
trap '[[ -n $sidecar_pid ]] && kill $sidecar_pid 2>/dev/null; rm -rf "$work"' EXIT
mkdir -p "$work/content/replays" "$work/private"
"$builder" --out "$work/content/replays/still.csv" idle:3 > /dev/null || { echo "pose builder failed"; exit 1; }

"$sidecar" --content "$work/content" still > "$work/sidecar.log" 2>&1 &
sidecar_pid=$!
TLW_DATA="$work/content" TLW_PRIVATE_DATA="$work/private" ZYSB_CHANNEL_PREFIX="livetest_$$_" \
    "$app" test devlegacy scene=livetest > "$work/app.log" 2>&1
code=$?
cat "$work/app.log"
if [[ $code != 0 ]]; then
    echo "trillowen ended with exit code $code"
    exit 1
fi
if [[ ! -s "$work/content/shots/livetest.png" ]]; then
    echo "no shots/livetest.png"
    exit 1
fi
if grep -q "UDP bind failed" "$work/app.log"; then
    echo "the live test screen could not bind its port"
    exit 1
fi
echo "livetest shot saved"
