#!/usr/bin/env bash
# Runs `trillowen test` on the demo content and checks the game room's own
# screenshot: the quit and menu buttons are drawn at their centres, the home,
# pause and redo slots show the screen beneath (near the colour of the
# screen's top-left corner, where no button lies: the room's background is
# a soft gradient, a drawn button is far from it).
# Usage: toolbar_shot.sh TRILLOWEN PNG_PIXEL SHOTS_FOLDER
set -uo pipefail
app=$1 probe=$2 shots=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TLW_PRIVATE_DATA="$work/private" ZYSB_CHANNEL_PREFIX="toolbar_shot_$$_"
mkdir -p "$TLW_PRIVATE_DATA"
rm -f "$shots/gameroom.png"
"$app" test > "$work/app.log" 2>&1
code=$?
[[ $code == 0 ]] || { cat "$work/app.log"; echo "FAIL: exit code $code"; exit 1; }
[[ -f $shots/gameroom.png ]] || { cat "$work/app.log"; echo "FAIL: no $shots/gameroom.png"; exit 1; }

mapfile -t px < <("$probe" "$shots/gameroom.png" 5,5 1862,50 58,48 1762,60 1662,48 1562,48)
[[ ${#px[@]} == 6 ]] || { echo "FAIL: cannot read the screenshot"; exit 1; }
screen=${px[0]}
# True when two "r g b a" colours differ by at most 24 in all (the background's gradient).
near() {
    local -a a=($1) b=($2)
    local sum=0 i d
    for i in 0 1 2 3; do
        d=$((a[i] - b[i]))
        sum=$((sum + (d < 0 ? -d : d)))
    done
    ((sum <= 24))
}
echo "screen $screen; quit ${px[1]}; menu ${px[2]}; home ${px[3]}; pause ${px[4]}; redo ${px[5]}"
near "${px[1]}" "$screen" && { echo "FAIL: no quit button"; exit 1; }
near "${px[2]}" "$screen" && { echo "FAIL: no menu button"; exit 1; }
for i in 3 4 5; do
    near "${px[$i]}" "$screen" || { echo "FAIL: a hidden slot is drawn over (${px[$i]})"; exit 1; }
done
echo PASS
