#!/bin/sh
# Repaints the coach hint's packaged arrow with tlw-arrow-painter (built with
# the project); run it from the top of the checkout with the tool's path.
set -e
painter=${1:?usage: make_coach_arrow.sh PATH/TO/tlw-arrow-painter}
"$painter" assets/ui/coach_arrow.png 256 128
