#!/bin/sh
# Repaints the pictures of every demo game (content/extracted/<id>/textures)
# with tlw-game-art-painter (built with the project); run it from the top of
# the checkout with the tool's path.
set -e
painter=${1:?usage: make_game_art.sh PATH/TO/tlw-game-art-painter}
for game in 03Lantern 04StarDwell 06FruitGrab 08TeaLift 10CloudSquat 12KiteFly 14DrumMarch 16RiseUp; do
    mkdir -p "content/extracted/$game/textures"
    "$painter" "content/extracted/$game/textures"
done
# The pictures of one game each: the drum march's tall road, the tea game's burst.
"$painter" content/extracted/14DrumMarch/textures march
"$painter" content/extracted/08TeaLift/textures tea
