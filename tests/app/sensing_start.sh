#!/usr/bin/env bash
# Starts a live test-mode game (`trillowen test scene=game live durationSec=10`,
# alive long enough for the core to go live) on a fresh private data folder and checks what the
# sensing host says:
#   hosted    the private replay_dir.txt names REPLAY_FOLDER, which wins over
#             the bundled demo's: the hosted core goes live on it before the
#             test-mode screenshot is taken
#   bundled   no private replay_dir.txt: the core goes live, before the
#             screenshot, on the demo folder the bundled content base names
#             (REPLAY_FOLDER, as resolved in the content base beside the
#             executable)
# The time to go live is printed, not checked: on a loaded machine the wall
# clock says little (bench/startup_bench measures the start).
#   external  with zysb-sensord already writing, the host stands back
# Usage: sensing_start.sh MODE TRILLOWEN SENSORD REPLAY_FOLDER
set -uo pipefail
mode=$1 app=$2 sensord=$3 replay=$4
work=$(mktemp -d)
trap 'kill $sensord_pid 2>/dev/null; rm -rf "$work"' EXIT
sensord_pid=
export TLW_PRIVATE_DATA="$work/private" ZYSB_CHANNEL_PREFIX="app_${mode}_$$_"
mkdir -p "$TLW_PRIVATE_DATA"
if [[ $mode != bundled ]]; then
    echo "$replay" > "$TLW_PRIVATE_DATA/replay_dir.txt"
fi

if [[ $mode == external ]]; then
    "$sensord" "$replay" > "$work/sensord.log" 2>&1 &
    sensord_pid=$!
    sleep 1
fi

start=$(date +%s%N)
"$app" test scene=game live durationSec=10 > "$work/app.log" 2>&1 &
app_pid=$!
seen_at=
while kill -0 $app_pid 2>/dev/null; do
    if [[ -z $seen_at ]] && grep -q "GS.live = true\|偵測到外部供給者" "$work/app.log"; then
        seen_at=$(( ($(date +%s%N) - start) / 1000000 ))
    fi
    sleep 0.05
done
wait $app_pid
code=$?
cat "$work/app.log"
[[ $code == 0 ]] || { echo "FAIL: exit code $code"; exit 1; }

case $mode in
hosted|bundled)
    grep -qxF "[SensorHost] REPLAY 覆寫：$replay" "$work/app.log" || { echo "FAIL: not playing $replay"; exit 1; }
    if [[ $mode == bundled && -e $TLW_PRIVATE_DATA/replay_dir.txt ]]; then
        echo "FAIL: replay_dir.txt was written into the private data"; exit 1
    fi
    grep -q "\[SensorHost\] Sensor 已連上託管核心 → GS.live = true" "$work/app.log" || { echo "FAIL: never went live"; exit 1; }
    live_line=$(grep -n "GS.live = true" "$work/app.log" | head -1 | cut -d: -f1)
    shot_line=$(grep -n "\[TLW\] screenshot -> " "$work/app.log" | head -1 | cut -d: -f1)
    [[ -n $shot_line && $live_line -lt $shot_line ]] || { echo "FAIL: not live before the screenshot"; exit 1; }
    echo "live after ${seen_at:-?} ms"
    ;;
external)
    grep -q "\[SensorHost\] 偵測到外部供給者，不託管（D48 單一寫入者）" "$work/app.log" || { echo "FAIL: external writer not seen"; exit 1; }
    if grep -q "核心運行中" "$work/app.log"; then echo "FAIL: a core was hosted"; exit 1; fi
    ;;
esac
echo PASS
