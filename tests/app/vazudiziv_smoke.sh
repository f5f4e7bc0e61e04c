#!/usr/bin/env bash
# Runs `vazudiziv test` off-screen on the demo camera replay and checks what
# its smoke run leaves: the judge log line, the seal of the flying recording
# (one file of 78-field lines, nothing of push_out), the quit report and the
# two screenshots with their panels at their places.
# Usage: vazudiziv_smoke.sh VAZUDIZIV PNG_PIXEL SHOTS_FOLDER REPLAY_FOLDER
set -uo pipefail
app=$1 probe=$2 shots=$3 replay=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TLW_PRIVATE_DATA="$work/private" ZYSB_CHANNEL_PREFIX="vazudiziv_smoke_$$_"
mkdir -p "$TLW_PRIVATE_DATA"
printf '%s' "$replay" > "$TLW_PRIVATE_DATA/replay_dir.txt"
rm -f "$shots/vazudiziv_flying.png" "$shots/vazudiziv_pushout_dual.png"
fail() { cat "$work/app.log"; echo "FAIL: $*"; exit 1; }

"$app" test > "$work/app.log" 2>&1
code=$?
[[ $code == 0 ]] || fail "exit code $code"

judges=$(grep -oE '\[VazudiZiv\] 可判定 [0-9]+ 種；目錄 [0-9]+ 種；判定指紋 [0-9a-zA-Z]+' "$work/app.log" | head -1)
[[ $judges =~ 可判定\ ([0-9]+)\ 種；目錄\ ([0-9]+)\ 種；判定指紋\ ([0-9a-zA-Z]+)$ ]] || fail "no judge line"
(( BASH_REMATCH[1] > 0 && BASH_REMATCH[2] > 0 )) || fail "no judges: $judges"
[[ ${#BASH_REMATCH[3]} == 16 ]] || fail "fingerprint ${BASH_REMATCH[3]}"
grep -q '\[VazudiZiv\] 錄製封檔：' "$work/app.log" || fail "no seal logged"

shopt -s nullglob
flying=("$TLW_PRIVATE_DATA"/motion_rec/rec_*_flying_p0.csv)
pushing=("$TLW_PRIVATE_DATA"/motion_rec/rec_*_push_out*)
all=("$TLW_PRIVATE_DATA"/motion_rec/*)
[[ ${#flying[@]} == 1 && ${#all[@]} == 1 ]] || fail "recordings: ${all[*]}"
[[ ${#pushing[@]} == 0 ]] || fail "push_out was sealed"
[[ $(basename "${flying[0]}") =~ ^rec_[0-9]{8}T[0-9]{6}_flying_p0\.csv$ ]] || fail "name ${flying[0]}"
bad=$(awk -F, 'NF != 78' "${flying[0]}" | wc -l)
[[ $bad == 0 && -s ${flying[0]} ]] || fail "$bad lines without 78 fields"
[[ $(tail -c 1 "${flying[0]}" | od -An -c | tr -d ' ') != '\n' ]] || fail "a line feed after the last line"

report="$TLW_PRIVATE_DATA/vazudiziv_report.json"
[[ -f $report ]] || fail "no report"
grep -qP '^\t"when": "[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}"' "$report" || fail "no when: $(cat "$report")"
grep -qP '^\t\t\t"name": "push_out"' "$report" || fail "no push_out lane"
grep -qP '^\t\t\t"name": "push_out_v3"' "$report" || fail "no push_out_v3 lane"

for shot in vazudiziv_flying vazudiziv_pushout_dual; do
    [[ -f $shots/$shot.png ]] || fail "no $shots/$shot.png"
done
# Whether any of the points of a box, every 2 px, has a colour near r g b.
has_color() { # file x y w h r g b
    local pts=() x y
    for ((y = $3; y < $3 + $5; y += 2)); do
        for ((x = $2; x < $2 + $4; x += 2)); do pts+=("$x,$y"); done
    done
    "$probe" "$1" "${pts[@]}" | awk -v r="$6" -v g="$7" -v b="$8" '
        function d(a, c) { return a > c ? a - c : c - a }
        d($1, r) < 40 && d($2, g) < 40 && d($3, b) < 40 { found = 1 } END { exit !found }'
}
flying_shot="$shots/vazudiziv_flying.png" pushing_shot="$shots/vazudiziv_pushout_dual.png"
# The chosen button's orange: push_out's row, then flying's, in the right-hand panel.
has_color "$pushing_shot" 1860 548 20 20 255 140 0 || fail "push_out is not orange"
has_color "$flying_shot" 1860 132 20 20 255 140 0 || fail "flying is not orange"
! has_color "$pushing_shot" 1860 132 20 20 255 140 0 || fail "flying is still orange"
has_color "$pushing_shot" 24 116 500 34 240 70 70 || fail "no red recording status line"
has_color "$pushing_shot" 544 660 200 80 80 220 100 || fail "no green lane counts"
has_color "$pushing_shot" 690 150 400 40 255 221 51 || fail "no yellow depth panel"
! has_color "$flying_shot" 690 150 400 40 255 221 51 || fail "a depth panel for flying"
echo PASS
