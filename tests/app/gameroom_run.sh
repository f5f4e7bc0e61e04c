#!/usr/bin/env bash
# Runs `trillowen test ...` on the demo content and checks the game room's
# test run: its log lines, its exit code and its screenshots.
#   room        `test`: the nine demo topics, shots/gameroom.png, exit 0
#   headless    `test` with TLW_HEADLESS=1: the screenshot is skipped with its line
#   settings    `test opensettings game_id=03Lantern`: shots/settings.png with
#               the panel in place (the time slider's handle at its 60 s notch)
#   intensity   the same with the bare `intensity`: shots/settings_intensity.png
#               with the rows open (the first intensity row's handle at 1x)
#   not_adjustable  `intensity` for 08TeaLift: the rows stay closed, with the line
# Usage: gameroom_run.sh MODE TRILLOWEN PNG_PIXEL SHOTS_FOLDER
set -uo pipefail
mode=$1 app=$2 probe=$3 shots=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TLW_PRIVATE_DATA="$work/private" ZYSB_CHANNEL_PREFIX="gameroom_${mode}_$$_"
mkdir -p "$TLW_PRIVATE_DATA"

fail() { echo "FAIL: $*"; exit 1; }
expect_line() { grep -qF -- "$1" "$work/app.log" || fail "no line \"$1\""; }
run() {
    "$app" test "$@" > "$work/app.log" 2>&1
    code=$?
    cat "$work/app.log"
    [[ $code == 0 ]] || fail "exit code $code"
}
# The first intensity row's handle, at 1x (the middle of the five steps),
# in the slot under the players row.
first_row_handle() { "$probe" "$shots/$1.png" 800,618; }
# The picture exists, is new, and the time slider's handle (orange) sits at
# its 60 s notch: the panel is in place.
expect_panel_shot() {
    [[ -f $shots/$1.png ]] || fail "no $shots/$1.png"
    handle=$("$probe" "$shots/$1.png" 685,516) || fail "cannot read $1.png"
    [[ $handle == "255 140 13 255" ]] || fail "no slider handle at its notch in $1.png ($handle)"
}

case $mode in
room)
    rm -f "$shots/gameroom.png"
    run
    expect_line "[TLW] GameRoom: 9 topics"
    [[ -f $shots/gameroom.png ]] || fail "no $shots/gameroom.png"
    ;;
headless)
    rm -f "$shots/gameroom.png"
    TLW_HEADLESS=1 run
    expect_line "[TLW] GameRoom: 9 topics"
    expect_line "[TLW] headless run: skipping screenshot 'gameroom'"
    [[ ! -f $shots/gameroom.png ]] || fail "a headless run saved a screenshot"
    ;;
settings)
    rm -f "$shots/settings.png"
    run opensettings game_id=03Lantern
    expect_panel_shot settings
    ;;
intensity)
    rm -f "$shots/settings_intensity.png"
    run opensettings game_id=03Lantern intensity
    expect_panel_shot settings_intensity
    if grep -qF "is not intensity-adjustable" "$work/app.log"; then fail "03Lantern offers its intensity rows"; fi
    [[ $(first_row_handle settings_intensity) == "255 140 13 255" ]] || fail "the intensity rows are not open"
    ;;
not_adjustable)
    rm -f "$shots/settings_intensity.png"
    run opensettings game_id=08TeaLift intensity
    expect_line "[TLW] '08TeaLift' is not intensity-adjustable — panel stays hidden"
    expect_panel_shot settings_intensity
    [[ $(first_row_handle settings_intensity) != "255 140 13 255" ]] || fail "rows open for a game without them"
    ;;
*)
    fail "unknown mode $mode"
    ;;
esac
echo PASS
