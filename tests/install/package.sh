#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian packages of the plain build: corvane (the programs) and corvane-data (the art, sounds
# and music). One mode per test:
#   build    makes the packages into $CORVANE_PACKAGE_DIR and checks their layout and dependencies
#   lint     lintian reports no error in either (its warnings and notes are printed)
#   desktop  desktop-file-validate accepts the launchers, as written and as packaged, and
#            appstreamcli accepts the AppStream description and its links to them, pedantically
#   run      installs both into a fresh root with dpkg, runs the installed programs there on a
#            private X server in a scratch XDG data home, and removes them again
set -Eeuo pipefail
: "${CORVANE_BUILD:?}" "${CORVANE_PACKAGE_DIR:?}" "${CORVANE_SOURCE:?}" "${CORVANE_VERSION:?}"
mode=${1:?usage: package.sh build|lint|desktop|run}
metainfo=io.github.corvane.corvane.metainfo.xml

# The run mode takes the end-to-end tests' own fail, which also ends what they started.
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The one package file NAME_VERSION_*.deb.
package() {
    local found=("$CORVANE_PACKAGE_DIR/${1:-corvane}_${CORVANE_VERSION}"_*.deb)
    [ ${#found[@]} -eq 1 ] && [ -f "${found[0]}" ] || {
        fail "expected one package ${1:-corvane} $CORVANE_VERSION in $CORVANE_PACKAGE_DIR"
    }
    echo "${found[0]}"
}

# Fails unless every path given after the package's listing is in it.
holds() {
    local listing=$1 path
    shift
    for path in "$@"; do
        grep -qxF "$path" <<<"$listing" || fail "the package lacks $path"
    done
}

case $mode in
build)
    rm -rf "$CORVANE_PACKAGE_DIR"
    cpack --config "$CORVANE_BUILD/CPackConfig.cmake" -B "$CORVANE_PACKAGE_DIR" >/dev/null
    deb=$(package)
    data=$(package corvane-data)
    listing=$(dpkg-deb -c "$deb" | awk '{print $6}')
    datalisting=$(dpkg-deb -c "$data" | awk '{print $6}')
    holds "$listing" ./usr/bin/CorvaneServer ./usr/libexec/corvane/CorvaneServer ./usr/bin/corvane-sim \
        ./usr/bin/corvane-probe ./usr/bin/corvane-tga ./usr/share/applications/corvane-server.desktop \
        ./usr/share/icons/hicolor/16x16/apps/corvane.png ./usr/share/icons/hicolor/256x256/apps/corvane.png \
        ./usr/share/man/man6/CorvaneServer.6.gz ./usr/share/man/man1/corvane-probe.1.gz \
        ./usr/share/doc/corvane/copyright ./usr/share/doc/corvane/changelog.gz ./usr/bin/CorvaneClient \
        ./usr/libexec/corvane/CorvaneClient ./usr/share/applications/corvane.desktop \
        ./usr/share/man/man6/CorvaneClient.6.gz "./usr/share/metainfo/$metainfo"
    holds "$datalisting" ./usr/share/corvane/texture/ship0.tga ./usr/share/corvane/texture_high/ship0.tga \
        ./usr/share/doc/corvane-data/copyright ./usr/share/doc/corvane-data/changelog.gz
    # Every data folder the build made (sounds, music and voice clips come from other steps), in
    # the data package and not in the programs'.
    for folder in texture texture_high sound music voice; do
        if [ -d "$CORVANE_BUILD/game/$folder" ]; then
            holds "$datalisting" "./usr/share/corvane/$folder/"
        fi
    done
    if grep '^\./usr/share/corvane/' <<<"$listing"; then
        fail "the programs' package holds data"
    fi
    if grep -vE '^\./usr/(|share/|share/corvane/.*|share/doc/|share/doc/corvane-data/.*)$' <<<"$datalisting"; then
        fail "the data package holds more than the data and its documents"
    fi
    # Only the data folders are packaged, never what a game played from the build folder wrote.
    if grep -E '/(screenshot[0-9]+\.tga|userlist\.dat)$' <<<"$datalisting"; then
        fail "the package holds a player's files"
    fi
    [ "$(dpkg-deb -f "$data" Architecture)" = all ] || fail "the data package is not Architecture: all"
    [ -z "$(dpkg-deb -f "$data" Depends)" ] || fail "the data package depends on something"
    depends=$(dpkg-deb -f "$deb" Depends)
    echo "Depends: $depends"
    # The data of exactly this version, OpenGL under GLVND (the game links libOpenGL and libGLX)
    # and OpenAL for its sound.
    grep -q "corvane-data (= $CORVANE_VERSION)" <<<"$depends" ||
        fail "no dependency on corvane-data $CORVANE_VERSION"
    for library in libc6 libx11-6 libglx0 libopengl0 libglu1 libopenal1; do
        grep -q "$library" <<<"$depends" || fail "no dependency on $library"
    done
    echo "ok: $deb, $data"
    ;;

lint)
    # Lintian says so when it runs as root, which CI does; that line is not about the package.
    report=$(lintian --display-info --fail-on none "$(package)" "$(package corvane-data)" 2>&1 |
        grep -v 'running with root privileges' || true)
    [ -z "$report" ] || printf '%s\n' "$report"
    if grep -q '^E:' <<<"$report"; then
        fail "lintian reports errors"
    fi
    echo "ok: no lintian error"
    ;;

desktop)
    deb=$(package)
    unpacked=$(mktemp -d)
    trap 'rm -rf "$unpacked"' EXIT
    dpkg-deb -x "$deb" "$unpacked"
    launchers=("$CORVANE_SOURCE"/packaging/*.desktop "$unpacked"/usr/share/applications/*.desktop)
    desktop-file-validate "${launchers[@]}"
    # The description as installed, and the whole tree: its launchables name desktop files that
    # are there. Pedantic, and clean: not even a note.
    for check in "validate --pedantic --no-net $unpacked/usr/share/metainfo/$metainfo" \
        "validate-tree --pedantic --no-net $unpacked"; do
        # shellcheck disable=SC2086
        said=$(appstreamcli $check 2>&1) || fail "appstreamcli $check: $said"
        [ "$said" = "✔ Validation was successful." ] || fail "appstreamcli $check: $said"
    done
    grep -qF "<release version=\"$CORVANE_VERSION\"" "$unpacked/usr/share/metainfo/$metainfo" ||
        fail "the AppStream release is not $CORVANE_VERSION"
    # Each screenshot it names is one the tree holds (made by tools/metainfo-screenshots.sh).
    shots=$(grep -o '/packaging/screenshots/[a-z]*\.png' "$unpacked/usr/share/metainfo/$metainfo")
    [ -n "$shots" ] || fail "the AppStream description shows no screenshot"
    for shot in $shots; do
        [ -s "$CORVANE_SOURCE$shot" ] || fail "no screenshot $shot in the tree"
    done
    echo "ok: ${#launchers[@]} launchers and the AppStream description valid"
    ;;

run)
    deb=$(package)
    data=$(package corvane-data)
    # The machine may have no sound card: the game's sound plays to nothing.
    export ALSOFT_DRIVERS=null
    # shellcheck source=tests/e2e/lib.sh
    source "$CORVANE_SOURCE/tests/e2e/lib.sh"
    root=$work/root
    xdg=$work/xdg
    folder=$xdg/corvane
    mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$xdg"
    : >"$root/var/lib/dpkg/status"
    # The fresh root holds no libraries; the programs run with this machine's.
    dpkgroot() {
        local wrap=()
        [ "$(id -u)" -eq 0 ] || wrap=(fakeroot)
        "${wrap[@]}" dpkg --root="$root" --force-not-root --force-depends --log=/dev/null "$@"
    }
    dpkgroot -i "$data" "$deb" >"$work/dpkg.out" 2>&1 || fail "dpkg could not install the packages"
    installed=$work/installed
    touch "$installed"
    # Each installed program answers --version with the package's version, with no display, no
    # player's folder made and no server started.
    for program in CorvaneClient CorvaneServer corvane-sim corvane-probe corvane-tga; do
        said=$(env -u DISPLAY XDG_DATA_HOME="$work/unused" "$root/usr/bin/$program" --version) ||
            fail "the installed $program --version failed"
        [ "$said" = "$program $CORVANE_VERSION" ] || fail "the installed $program --version says: $said"
    done
    [ ! -e "$work/unused" ] || fail "--version made a player's folder"
    # The server a game's launcher starts is found by its command line, unique to this root.
    installedserver=$(readlink -f "$root/usr/libexec/corvane/CorvaneServer")

    # What the player made stays: their own folder in place of an installed one, while a link
    # left by an installation that has gone is dropped.
    mkdir -p "$folder/texture_high"
    ln -s /nowhere/share/corvane/voice "$folder/voice"

    starttray
    start installedserver env XDG_DATA_HOME="$xdg" "$root/usr/bin/CorvaneServer"
    serverpid=$lastpid
    waitfor 10 docked || fail "the installed server's icon never docked"
    [ "$(readlink -f "/proc/$serverpid/cwd")" = "$(readlink -f "$folder")" ] ||
        fail "the installed server runs in $(readlink -f "/proc/$serverpid/cwd"), not in $folder"
    [ "$(readlink -f "$folder/texture")" = "$(readlink -f "$root/usr/share/corvane/texture")" ] ||
        fail "the player's folder does not lead to the installed textures"
    [ -d "$folder/music" ] && [ ! -L "$folder/music" ] ||
        fail "the player's folder has no music folder of its own"
    [ -d "$folder/texture_high" ] && [ ! -L "$folder/texture_high" ] ||
        fail "the player's own folder was replaced"
    if [ -d "$root/usr/share/corvane/music" ]; then
        [ "$(readlink -f "$folder/music/corvane")" = "$(readlink -f "$root/usr/share/corvane/music")" ] ||
            fail "the installed songs are not under the player's music folder"
    fi
    [ -L "$folder/voice" ] && [ ! -e "$folder/voice" ] && fail "a link to a data folder that has gone stayed"
    kill -TERM "$serverpid"
    waitfor 10 gone "$serverpid" || fail "the installed server did not end on SIGTERM"

    # A relative XDG_DATA_HOME is ignored, as the base directory rules say: the default is used.
    home=$work/home
    mkdir -p "$home"
    start defaultserver env HOME="$home" XDG_DATA_HOME=relative/data "$root/usr/bin/CorvaneServer"
    serverpid=$lastpid
    waitfor 10 docked || fail "the installed server's icon never docked"
    [ "$(readlink -f "/proc/$serverpid/cwd")" = "$(readlink -f "$home/.local/share/corvane")" ] ||
        fail "with a relative XDG_DATA_HOME the server runs in $(readlink -f "/proc/$serverpid/cwd")"
    [ "$(stat -c %a "$home/.local/share")" = 700 ] || fail "the data home the launcher made is not private"
    kill -TERM "$serverpid"
    waitfor 10 gone "$serverpid" || fail "the installed server did not end on SIGTERM"

    # With no server running, the game's launcher starts one before the game, in the player's
    # folder, and ends it with the game.
    # The launcher hands its arguments on: the game's recording shows its passes on the log-on
    # screen and after it.
    start installedclient env XDG_DATA_HOME="$xdg" "$root/usr/bin/CorvaneClient" \
        --record "$work/game.rec"
    clientpid=$lastpid
    waitfor 30 docked || fail "the game's launcher started no server"
    serverpid=$(pgrep -xf "$installedserver" | head -n1)
    [ -n "$serverpid" ] || fail "no installed server process"
    started+=("$serverpid")
    [ "$(readlink -f "/proc/$serverpid/cwd")" = "$(readlink -f "$folder")" ] ||
        fail "the server the game's launcher started runs in $(readlink -f "/proc/$serverpid/cwd")"
    waitfor 30 haswindow '^Corvane Client$' || fail "the installed game's window never appeared"
    waitfor 30 grep -qx '# pass run' "$work/game.rec" ||
        fail "the installed game never logged on to the server"
    game=$(windows '^Corvane Client$' | head -n1)
    xdotool windowfocus --sync "$game" key F12
    waitfor 10 test -s "$folder/screenshot000.tga" || fail "no screenshot landed in the player's folder"
    # The picture of the whole 1024 x 768 screen: its width and height, little-endian at 12.
    waitfor 10 test "$(od -An -tu1 -j12 -N4 "$folder/screenshot000.tga" | xargs)" = "0 4 0 3" ||
        fail "the screenshot is not of the 1024 x 768 screen"
    haswindow '^Unable to open texture file:$' && fail "the installed game did not find its textures"
    xdotool windowfocus --sync "$game" key Escape
    waitfor 10 gone "$clientpid" || fail "the installed game did not end on Escape"
    wait "$clientpid" || fail "the installed game did not exit 0"
    waitfor 10 gone "$serverpid" || fail "the server the game's launcher started outlived the game"

    # With a server running, a game starts no second server and leaves that one running.
    start runningserver env XDG_DATA_HOME="$xdg" "$root/usr/bin/CorvaneServer"
    serverpid=$lastpid
    waitfor 10 docked || fail "the installed server's icon never docked"
    start secondclient env XDG_DATA_HOME="$xdg" "$root/usr/bin/CorvaneClient"
    clientpid=$lastpid
    waitfor 30 haswindow '^Corvane Client$' || fail "the second game's window never appeared"
    haswindow '^Corvane Server: Error$' && fail "the game's launcher started a second server"
    xdotool windowfocus --sync "$(windows '^Corvane Client$' | head -n1)" key Escape
    waitfor 10 gone "$clientpid" || fail "the second game did not end on Escape"
    alive "$serverpid" || fail "the server that was running ended with the game"
    kill -TERM "$serverpid"
    waitfor 10 gone "$serverpid" || fail "the installed server did not end on SIGTERM"

    # A game started while a server is still starting waits for that server.
    start togetherserver env XDG_DATA_HOME="$xdg" "$root/usr/bin/CorvaneServer"
    serverpid=$lastpid
    waitfor 10 pgrep -xf "$installedserver" || fail "the installed server did not start"
    start togetherclient env XDG_DATA_HOME="$xdg" "$root/usr/bin/CorvaneClient"
    clientpid=$lastpid
    waitfor 30 haswindow '^Corvane Client$' || fail "the game started with the server never appeared"
    haswindow '^Corvane Server: Error$' && fail "a game started with the server started a second one"
    [ "$(pgrep -cxf "$installedserver")" -eq 1 ] || fail "more than one installed server runs"
    xdotool windowfocus --sync "$(windows '^Corvane Client$' | head -n1)" key Escape
    waitfor 10 gone "$clientpid" || fail "the game started with the server did not end on Escape"
    alive "$serverpid" || fail "the server started beside the game ended with it"
    kill -TERM "$serverpid"
    waitfor 10 gone "$serverpid" || fail "the installed server did not end on SIGTERM"

    written=$(find "$root/usr" -newer "$installed" -print)
    [ -z "$written" ] || fail "the installed programs wrote under the prefix: $written"

    # Removed as "apt remove" does, not purged: nothing may stay even so.
    dpkgroot --remove corvane >>"$work/dpkg.out" 2>&1 || fail "dpkg could not remove the programs"
    [ -z "$(find "$root/usr" -path '*/corvane/*' -not -path "$root/usr/share/corvane/*" \
        -not -path "$root/usr/share/doc/corvane-data/*" -print)" ] || fail "removing the programs left files"
    dpkgroot --remove corvane-data >>"$work/dpkg.out" 2>&1 || fail "dpkg could not remove the data"
    left=$(find "$root" -mindepth 1 -not -path "$root/var" -not -path "$root/var/*" -print)
    [ -z "$left" ] || fail "removing the packages left: $left"
    for name in corvane corvane-data; do
        status=$(dpkg-query --admindir="$root/var/lib/dpkg" -W -f='${Status}' "$name" 2>/dev/null || true)
        case $status in *config-files*) fail "the removed $name kept files of its own: $status" ;; esac
    done
    echo "ok"
    ;;
*)
    echo "usage: package.sh build|lint|desktop|run" >&2
    exit 2
    ;;
esac
