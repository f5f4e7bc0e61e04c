#!/bin/sh
# Repaints the packaged ring images with tlw-ring-painter (built with the
# project): scripts call it from the top of the checkout with the tool's path.
set -e
painter=${1:?usage: make_ring_images.sh PATH/TO/tlw-ring-painter}
"$painter" --out assets/ui/joint_ring.png --size 48 --width 0.14
"$painter" --out assets/ui/face_ring.png --size 192 --width 0.05
