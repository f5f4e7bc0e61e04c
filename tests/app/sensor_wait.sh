#!/usr/bin/env bash
# Starts `trillowen live scene=game` (live, not test mode), which opens the
# sensor-wait screen, and reads its log under a time limit:
#   no_sensor  the private replay_dir.txt names a folder that does not exist,
#              so the hosted core cannot start: the screen warns at 25 s and
#              enters the game anyway
#   replay     the bundled demo camera replay: the sensor is seen ready and the
#              screen hands over to the game after at least 1.2 s, well
#              before 25 s
# Usage: sensor_wait.sh MODE TRILLOWEN
set -uo pipefail
mode=$1 app=$2
work=$(mktemp -d)
app_pid=
trap '[[ -n $app_pid ]] && kill $app_pid 2>/dev/null; rm -rf "$work"' EXIT
export TLW_PRIVATE_DATA="$work/private" ZYSB_CHANNEL_PREFIX="sensor_wait_${mode}_$$_"
mkdir -p "$TLW_PRIVATE_DATA"
[[ $mode == no_sensor ]] && echo "$work/no_such_replay" > "$TLW_PRIVATE_DATA/replay_dir.txt"

"$app" live scene=game > "$work/app.log" 2>&1 &
app_pid=$!
start=$(date +%s%N)
limit=40000
seen=
while kill -0 $app_pid 2>/dev/null; do
    elapsed=$(( ($(date +%s%N) - start) / 1000000 ))
    if grep -q "\[TLW\] loading: sensor " "$work/app.log"; then seen=$elapsed; break; fi
    (( elapsed > limit )) && break
    sleep 0.05
done
kill $app_pid 2>/dev/null
wait $app_pid 2>/dev/null
app_pid=
cat "$work/app.log"
[[ -n $seen ]] || { echo "FAIL: the sensor-wait screen said nothing within ${limit} ms"; exit 1; }

case $mode in
no_sensor)
    grep -qF "[TLW] loading: sensor not ready after 25s — entering game anyway" "$work/app.log" \
        || { echo "FAIL: no not-ready warning"; exit 1; }
    (( seen >= 24000 )) || { echo "FAIL: warned after only $seen ms"; exit 1; }
    ;;
replay)
    line=$(grep -o "\[TLW\] loading: sensor ready after [0-9.]*s — entering game" "$work/app.log") \
        || { echo "FAIL: never handed over to the game"; exit 1; }
    secs=$(sed 's/.*after \([0-9.]*\)s.*/\1/' <<< "$line")
    awk -v s="$secs" 'BEGIN { exit !(s >= 1.2 && s < 15) }' || { echo "FAIL: handed over after $secs s"; exit 1; }
    if grep -q "not ready after" "$work/app.log"; then echo "FAIL: warned"; exit 1; fi
    ;;
esac
echo "PASS after $seen ms"
