#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when the server links a library of the client or when the server, or a layer below it,
# includes a header of the client; what both programs use lives in common/, link/ or platform/.
# Arguments: the source folder, then the corvane libraries CorvaneServer links.
set -uo pipefail
source=$1
shift
status=0
[ $# -gt 0 ] || { echo "no libraries given"; exit 1; }
for library in "$@"; do
    case $library in
    corvane_common | corvane_link | corvane_platform | corvane_datafile | corvane_server) ;;
    *)
        echo "CorvaneServer links $library"
        status=1
        ;;
    esac
done
if found=$(grep -rnE '#include "(client|tools)/' "$source"/server "$source"/link "$source"/platform "$source"/common); then
    echo "the server's layers include the client's headers:"
    echo "$found"
    status=1
fi
[ $status -eq 0 ] && echo "CorvaneServer links only $*"
exit $status
