#!/usr/bin/env bash
# The live test screen end to end: tlw-udp-sidecar plays a still standing
# pose (made with tlw-pose-builder) to 127.0.0.1:9009 while
# `trillowen test devlegacy scene=livetest` runs; the app must count the
# packets, save shots/livetest.png after 2 s and end with exit code 0, and
# the shot must show the skeleton: the limb colour at the forearms' midpoints
# and the trunk colour on the spine, where the screen's world projection
# (around the pelvis at the screen centre, 440 px per metre, y up) puts the
# recording's joints.
# Usage: livetest_sidecar.sh TRILLOWEN SIDECAR POSE_BUILDER PNG_PIXEL
set -uo pipefail
app=$1 sidecar=$2 builder=$3 probe=$4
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

# The midpoint of two joints of the recording's first frame, projected:
# "x,y". Joint j's x and y are the fields 2+3j and 3+3j.
midpoint() {
    awk -F, -v a="$1" -v b="$2" 'NR == 2 {
        px = $2; py = $3
        x = ($(2 + 3 * a) + $(2 + 3 * b)) / 2; y = ($(3 + 3 * a) + $(3 + 3 * b)) / 2
        printf "%d,%d\n", 960 + (x - px) * 440 + 0.5, 540 - (y - py) * 440 + 0.5
    }' "$work/content/replays/still.csv"
}
# The colour over the screen's background (20, 26, 36): the limb and the
# trunk colours are drawn at alpha 245.
limb="246 134 60" trunk="231 112 41"
near() {
    local -a seen=($1) want=($2)
    for i in 0 1 2; do
        local d=$((seen[i] - want[i]))
        ((d >= -6 && d <= 6)) || return 1
    done
}
places=("left forearm:$(midpoint 5 6):$limb" "right forearm:$(midpoint 9 10):$limb"
    "lower spine:$(midpoint 0 1):$trunk" "upper spine:$(midpoint 1 20):$trunk")
for place in "${places[@]}"; do
    IFS=: read -r what at want <<< "$place"
    seen=$("$probe" "$work/content/shots/livetest.png" "$at") || { echo "cannot read the shot at $at"; exit 1; }
    echo "$what at $at: $seen"
    near "$seen" "$want" || { echo "the $what is not drawn in its colour ($want)"; exit 1; }
done
echo "livetest shot saved"
