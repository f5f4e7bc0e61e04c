#!/usr/bin/env bash
# Remakes the demo recording of every game of the demo content with the pose
# builder (content/replays/<game id>_demo.csv, the movements listed in
# game_replays.txt) and the recordings index content/replays/index.json
# (game id -> [{"base": stem, "frames": count}]).
# Usage: make_game_replays.sh BUILD_FOLDER (one that has built tlw-pose-builder)
set -euo pipefail

build=${1:?usage: make_game_replays.sh BUILD_FOLDER}
here=$(cd "$(dirname "$0")/.." && pwd)
pose="$build/bin/tlw-pose-builder"
list="$here/tools/game_replays.txt"
index="$here/replays/index.json"

entries=()
while read -r game steps; do
    [[ -z "$game" || "$game" == \#* ]] && continue
    stem="${game}_demo"
    # shellcheck disable=SC2086 # the steps are separate arguments
    "$pose" --out "$here/replays/$stem.csv" $steps
    frames=$(($(wc -l < "$here/replays/$stem.csv") - 1))
    entries+=("  \"$game\": [{\"base\": \"$stem\", \"frames\": $frames}]")
done < "$list"

{
    echo "{"
    for i in "${!entries[@]}"; do
        if (( i + 1 < ${#entries[@]} )); then echo "${entries[$i]},"; else echo "${entries[$i]}"; fi
    done
    echo "}"
} > "$index.tmp"
mv "$index.tmp" "$index"
echo "[content] $index: ${#entries[@]} games"
