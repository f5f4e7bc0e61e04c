#!/usr/bin/env bash
# Plays one game with `trillowen test scene=game ...` on a fresh private data
# folder and checks its log lines, its exit code and its records:
#   recording  03Lantern on the 03Lantern_demo recording, with result= and echo=
#   pointer    03Lantern with the pointer (the automatic cursor of test mode)
#   dead       live, replay_dir.txt naming a folder that does not exist: exit 2
#   live       live 03Lantern on a camera replay made from 03Lantern_demo.csv
#   judged     live 08TeaLift on a camera replay made from 08TeaLift_demo.csv
#   faces      live 03Lantern on a colour camera replay made from
#              03Lantern_demo.csv: the player's best face and face strip
#              under the user database root, its id in the result record
#   default_record  without result=: results/<session>.json, and shot=
#   result     the result screen alone: its empty board's screenshot
#   shot       03Lantern on its recording with the bare argument shot: three
#              1920x1080 pictures, exit 0 and no result record
#   paperdoll, videoavatar  03Lantern on its recording in those camera modes
# Usage: game_run.sh MODE TRILLOWEN REPLAY_MAKER REPLAYS_FOLDER SHOTS_FOLDER
set -uo pipefail
mode=$1 app=$2 maker=$3 replays=$4 shots=${5:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TLW_PRIVATE_DATA="$work/private" ZYSB_CHANNEL_PREFIX="game_${mode}_$$_"
mkdir -p "$TLW_PRIVATE_DATA"

fail() { echo "FAIL: $*"; exit 1; }
expect_line() { grep -qF -- "$1" "$work/app.log" || fail "no line \"$1\""; }
# The first score of the finish line is above 0.
expect_scored() {
    grep -qE "\[TLW\] finish '$1' mode=[a-z]+ scores=\[[1-9][0-9]*" "$work/app.log" || fail "no finish above 0 for $1"
}
camera_replay() {
    "$maker" --out "$work/camera" "${@:2}" "$replays/$1.csv" > "$work/maker.log" 2>&1 || fail "replay maker: $(cat "$work/maker.log")"
    echo "$work/camera" > "$TLW_PRIVATE_DATA/replay_dir.txt"
}
run() {
    "$app" test scene=game "$@" > "$work/app.log" 2>&1
    code=$?
    cat "$work/app.log"
}

case $mode in
recording)
    run game_id=03Lantern replay=03Lantern_demo session=gp3 "result=$work/r.json" "echo=$work/e.json"
    [[ $code == 0 ]] || fail "exit code $code"
    expect_line "[loadms] 03Lantern "
    grep -qE "^\[TLW\] replay '03Lantern_demo' [0-9]+ frames, [0-9.]+s" "$work/app.log" || fail "no replay line"
    expect_line "[TLW] guest streams: 2 (pool 1)"
    expect_line "[TLW] joint-map mirrored (selfie view, all camera modes)"
    expect_scored 03Lantern
    score=$(sed -nE "s/.*\[TLW\] finish '03Lantern' mode=collision scores=\[([0-9]+).*/\1/p" "$work/app.log")
    grep -qF '"sessionId": "gp3"' "$work/r.json" || fail "sessionId"
    duration=$(sed -nE 's/.*"durationSec": ([0-9.]+).*/\1/p' "$work/r.json")
    awk -v d="$duration" 'BEGIN { exit !(d > 5.8 && d < 6.2) }' || fail "durationSec $duration"
    recorded=$(tr -d ' \n' < "$work/r.json" | sed -nE 's/.*"scores":\[([0-9,]*)\].*/\1/p')
    [[ -n $score && $recorded == "$score" ]] || fail "scores [$recorded] against the log's $score"
    grep -qF '"frames_seen": 0' "$work/e.json" || fail "frames_seen"
    grep -qF '"tracked": false' "$work/e.json" || fail "tracked"
    ;;
pointer)
    run game_id=03Lantern
    [[ $code == 0 ]] || fail "exit code $code"
    expect_scored 03Lantern
    ;;
dead)
    echo "$work/nowhere" > "$TLW_PRIVATE_DATA/replay_dir.txt"
    run live durationSec=30
    [[ $code == 2 ]] || fail "exit code $code, not 2"
    expect_line "[TLW] no sensor service after 10s -> exit 2"
    ;;
live)
    camera_replay 03Lantern_demo
    for step in tutorial countdown play finish transition result; do rm -f "$shots/03Lantern_$step.png"; done
    run live game_id=03Lantern durationSec=15 session=gp3 "result=$work/r.json" "echo=$work/e.json"
    [[ $code == 0 ]] || fail "exit code $code"
    expect_line "[TLW] LIVE sensor via ZYSB ("
    expect_line "GS.live = true"
    expect_scored 03Lantern
    expect_line "[TLW] GameResult -> $work/r.json"
    expect_line "[TLW] echo -> $work/e.json"
    for step in tutorial countdown play finish transition result; do
        [[ -f $shots/03Lantern_$step.png ]] || fail "no shot 03Lantern_$step.png"
    done
    score=$(sed -nE "s/.*\[TLW\] finish '03Lantern' mode=collision scores=\[([0-9]+).*/\1/p" "$work/app.log")
    grep -qF '"sessionId": "gp3"' "$work/r.json" || fail "sessionId"
    duration=$(sed -nE 's/.*"durationSec": ([0-9.]+).*/\1/p' "$work/r.json")
    awk -v d="$duration" 'BEGIN { exit !(d > 14.5 && d < 15.5) }' || fail "durationSec $duration"
    recorded=$(tr -d ' \n' < "$work/r.json" | sed -nE 's/.*"scores":\[([0-9,]*)\].*/\1/p')
    [[ -n $score && $recorded == "$score" ]] || fail "scores [$recorded] against the log's $score"
    frames=$(sed -nE 's/.*"frames_seen": ([0-9]+).*/\1/p' "$work/e.json")
    [[ -n $frames && $frames -gt 0 ]] || fail "frames_seen $frames"
    ;;
faces)
    # The user database root lies in the data folder of the system, here the run's own.
    export XDG_DATA_HOME="$work/xdg"
    root="$XDG_DATA_HOME/QuindrelCare/_DataBase"
    camera_replay 03Lantern_demo --color
    run live game_id=03Lantern durationSec=20 session=gp3 "result=$work/r.json"
    [[ $code == 0 ]] || fail "exit code $code"
    grep -qE "^\[TLW\] faces slot 0 -> gp3_0 \([1-9][0-9]* frames\)" "$work/app.log" || fail "no faces line for slot 0"
    ids=$(tr -d ' \n' < "$work/r.json" | sed -nE 's/.*"activityIds":\[([^]]*)\].*/\1/p')
    [[ $ids == '"gp3_0"'* ]] || fail "activityIds [$ids]"
    for file in UserProfile/0.png UserProfile/gp3_0/faces_v1.png UserProfile/gp3_0/faces_v1.json; do
        [[ -f $root/$file ]] || fail "no $file under the user database root"
    done
    ;;
default_record)
    run game_id=03Lantern replay=03Lantern_demo session=gp3 "shot=$work/one.png"
    [[ $code == 0 ]] || fail "exit code $code"
    [[ -f $TLW_PRIVATE_DATA/results/gp3.json ]] || fail "no results/gp3.json"
    [[ -f $work/one.png ]] || fail "no shot= file"
    expect_line "[TLW] shot -> $work/one.png"
    ;;
result)
    rm -f "$shots/03Lantern_result.png"
    "$app" test scene=result > "$work/app.log" 2>&1
    code=$?
    cat "$work/app.log"
    [[ $code == 0 ]] || fail "exit code $code"
    [[ -f $shots/03Lantern_result.png ]] || fail "no shot 03Lantern_result.png"
    ;;
judged)
    camera_replay 08TeaLift_demo
    run live game_id=08TeaLift durationSec=15
    [[ $code == 0 ]] || fail "exit code $code"
    expect_line "[TLW] scoring source: ZYIB"
    expect_scored 08TeaLift
    ;;
shot)
    run game_id=03Lantern replay=03Lantern_demo durationSec=20 shot "result=$work/r.json"
    [[ $code == 0 ]] || fail "exit code $code"
    [[ $(grep -cF "[TLW] shot -> " "$work/app.log") == 3 ]] || fail "not three shot lines"
    [[ ! -e $work/r.json ]] || fail "a result record was written"
    for n in 1 2 3; do
        shot=$(sed -nE "s/.*\[TLW\] shot -> (.*live_shot$n\.png)$/\1/p" "$work/app.log")
        [[ -f $shot ]] || fail "no live_shot$n.png"
        size=$(od -An -tu1 -j16 -N8 "$shot" | awk '{ print $3 * 256 + $4 "x" $7 * 256 + $8 }')
        [[ $size == 1920x1080 ]] || fail "live_shot$n.png is $size"
        rm -f "$shot"
    done
    ;;
paperdoll | videoavatar)
    run game_id=03Lantern replay=03Lantern_demo "$mode"
    [[ $code == 0 ]] || fail "exit code $code"
    expect_line "[TLW] finish '03Lantern'"
    ;;
*)
    fail "unknown mode $mode"
    ;;
esac
echo PASS
