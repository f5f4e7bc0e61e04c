#!/bin/sh
# Repaints the packaged ring images with tlw-ring-painter (built with the
# project); run it from the top of the checkout with the tool's path.
set -e
painter=${1:?usage: make_ring_images.sh PATH/TO/tlw-ring-painter}
"$painter" assets/ui/joint_ring.png 48 0.14
"$painter" assets/ui/face_ring.png 192 0.05
