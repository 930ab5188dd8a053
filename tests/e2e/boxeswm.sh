# SPDX-License-Identifier: GPL-3.0-or-later
# The server's boxes and the keyboard, as boxes.sh, under the openbox window manager.
CORVANE_BOXES_WM=openbox
source "$(dirname "$0")/boxes.sh"
