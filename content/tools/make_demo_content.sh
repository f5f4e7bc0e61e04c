#!/usr/bin/env bash
# Remakes the demo content from the content tools: three recorded skeletons
# in content/replays/ and three camera-replay folders in content/camera_replays/
# (one person; two people; one person with small JPEG colour and PNG matte
# frames for the video avatar), the UI art pack with the hit effects' sound
# cues (make_sounds needs the lame encoder). Usage: make_demo_content.sh BUILD_FOLDER
set -euo pipefail

build=${1:?usage: make_demo_content.sh BUILD_FOLDER}
here=$(cd "$(dirname "$0")/.." && pwd)
pose="$build/bin/tlw-pose-builder"
replay="$build/bin/tlw-replay-maker"
# The UI art pack is remade whole, its sounds too: check for the encoder first.
command -v lame > /dev/null || { echo "make_demo_content.sh: lame is needed (apt-get install lame)" >&2; exit 1; }

"$pose" --out "$here/replays/demo_exercise.csv" idle:1 wave:3 arm_curl:4 squat:4
"$pose" --out "$here/replays/demo_left_arms.csv" --x -0.55 --height 1.62 idle:1 arm_raise:6 fly:3
"$pose" --out "$here/replays/demo_right_legs.csv" --x 0.55 --height 1.78 idle:1 squat:6 march:3

rm -rf "$here/camera_replays/one_person" "$here/camera_replays/two_people" "$here/camera_replays/one_person_color"
"$replay" --out "$here/camera_replays/one_person" --fov 60 --width 640 --height 480 --fps 30 \
    "$here/replays/demo_exercise.csv"
"$replay" --out "$here/camera_replays/two_people" --fov 60 --width 640 --height 480 --fps 30 \
    "$here/replays/demo_left_arms.csv" "$here/replays/demo_right_legs.csv"
"$replay" --out "$here/camera_replays/one_person_color" --fov 60 --width 320 --height 240 --fps 30 \
    --seconds 4 --color --jpeg 75 "$here/replays/demo_exercise.csv"

# The UI art pack of the demo (dialog frame, name plate, tutorial clips, the
# Home coin, the game room's pictures), the game icons and the room's
# category icons in the flat UI folder.
rm -rf "$here/extracted_ui"
"$build/bin/make_ui_art" "$here/replays" "$here/extracted_ui" "$here/ProgramIcon" "$here/ui"
# The hit effects' sound cues.
"$build/bin/make_sounds" "$here/extracted_ui/Sound"
# The flat UI pictures of the widgets built in code.
"$build/bin/tlw-flat-ui-art" --out "$here/ui"
