#!/bin/sh
# Repaints the login box's packaged pictures with tlw-role-painter (built with
# the project): the two identity icons and the therapist's login background.
# Run it from the top of the checkout with the tool's path.
set -e
painter=${1:?usage: make_role_art.sh PATH/TO/tlw-role-painter}
"$painter" user assets/ui/role_user.png 256
"$painter" manager assets/ui/role_manager.png 256
"$painter" background assets/ui/login_bg_manager.png 480 270
