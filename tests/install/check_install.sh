#!/usr/bin/env bash
# Checks of the installed program, run by CTest:
#   check_install.sh install  <cmake> <build folder> <root>   install into <root>, check the layout
#   check_install.sh validate <root> <desktop-file-validate> <appstreamcli>
#   check_install.sh start    <root> <work folder>            start it as the menu entry does
#   check_install.sh package  <cpack> <build folder> <work folder> <lintian> <version>
#                                                   the Debian package: its contents, lintian
set -uo pipefail

id=org.example.quilo
icon_sizes=(16x16 22x22 24x24 32x32 48x48 64x64 128x128 256x256)
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

finish() {
    if [ "$failures" -ne 0 ]; then
        echo "$failures check(s) failed"
        exit 1
    fi
    echo "all checks passed"
    exit 0
}

# The command of the menu entry: its Exec line without the field codes (%f, %U, ...).
menu_command() {
    local line
    line=$(sed -n 's/^Exec=//p' "$1" | head -n 1)
    local words=()
    read -r -a words <<<"$line"
    local out=()
    for w in "${words[@]}"; do
        [[ "$w" == %? ]] || out+=("$w")
    done
    echo "${out[@]}"
}

check_layout() {
    local root=$1
    local program=$root/lib/quilo/quilo

    [ -f "$program" ] && [ -x "$program" ] || fail "lib/quilo/quilo is missing or not executable"
    for help in quilo.chm quiloe.chm; do
        [ -f "$root/lib/quilo/$help" ] && [ -s "$root/lib/quilo/$help" ] ||
            fail "help file lib/quilo/$help is missing or empty"
    done

    if [ -L "$root/bin/quilo" ]; then
        local target
        target=$(readlink "$root/bin/quilo")
        [ "$target" = "../lib/quilo/quilo" ] || fail "bin/quilo points to '$target', not ../lib/quilo/quilo"
        [ "$(readlink -f "$root/bin/quilo")" = "$(readlink -f "$program")" ] ||
            fail "bin/quilo does not lead to lib/quilo/quilo"
    else
        fail "bin/quilo is not a symbolic link"
    fi

    # The manual page and the documents every Debian package carries.
    for doc in share/man/man1/quilo.1.gz share/doc/quilo/copyright share/doc/quilo/changelog.gz; do
        [ -f "$root/$doc" ] && [ -s "$root/$doc" ] || fail "$doc is missing or empty"
    done

    local desktop=$root/share/applications/$id.desktop
    local metainfo=$root/share/metainfo/$id.metainfo.xml
    [ -f "$desktop" ] || fail "share/applications/$id.desktop is missing"
    [ -f "$metainfo" ] || fail "share/metainfo/$id.metainfo.xml is missing"

    # The menu entry's icon name is the one installed, at every size.
    local icon
    icon=$(sed -n 's/^Icon=//p' "$desktop" 2>/dev/null | head -n 1)
    [ "$icon" = "$id" ] || fail "the menu entry names the icon '$icon', not $id"
    for size in "${icon_sizes[@]}"; do
        [ -f "$root/share/icons/hicolor/$size/apps/$id.png" ] || fail "icon $size is missing"
    done

    # The menu entry's command is the program on the PATH of the installed tree.
    local command
    command=$(menu_command "$desktop")
    [ "$command" = "quilo" ] || fail "the menu entry runs '$command', not quilo"

    # Nothing else lands in the tree: a stray file would end up in the package too.
    local unexpected
    unexpected=$(cd "$root" && find . ! -type d | sort | grep -v -E \
        "^\./(lib/quilo/(quilo|[^/]+\.chm)|bin/quilo|share/applications/$id\.desktop|share/metainfo/$id\.metainfo\.xml|share/icons/hicolor/[0-9]+x[0-9]+/apps/$id\.png|share/man/man1/quilo\.1\.gz|share/doc/quilo/(copyright|changelog\.gz))$")
    [ -z "$unexpected" ] || fail "unexpected files in the installed tree: $unexpected"
}

case "${1:-}" in
install)
    cmake=$2 build=$3 root=$4
    rm -rf "$root"
    if ! log=$("$cmake" --install "$build" --prefix "$root" 2>&1); then
        echo "$log"
        fail "cmake --install failed"
        finish
    fi
    check_layout "$root"
    finish
    ;;

validate)
    root=$2 validate=$3 appstream=$4
    desktop=$root/share/applications/$id.desktop
    metainfo=$root/share/metainfo/$id.metainfo.xml
    if [ -x "$validate" ]; then
        out=$("$validate" "$desktop" 2>&1) || fail "desktop-file-validate rejects the menu entry: $out"
        # Hints count as faults here too: the entry is small enough to be spotless.
        [ -z "$out" ] || fail "desktop-file-validate: $out"
    else
        fail "desktop-file-validate not found (Debian desktop-file-utils; scripts/setup.sh installs it)"
    fi
    if [ -x "$appstream" ]; then
        out=$("$appstream" validate --no-net --pedantic "$metainfo" 2>&1) ||
            fail "appstreamcli validate rejects the metainfo: $out"
        # Pedantic hints count as well (an id with capitals is one): like the menu entry, the
        # metainfo is small enough to be spotless.
        issues=$(grep -E '^[EWIP]: ' <<<"$out")
        [ -z "$issues" ] || fail "appstreamcli validate: $issues"
        # The installed tree as a software centre sees it: metainfo, its launchable menu entry
        # and the icon together.
        "$appstream" validate-tree --no-net "$root" || fail "appstreamcli validate-tree rejects the tree"
    else
        fail "appstreamcli not found (Debian appstream; scripts/setup.sh installs it)"
    fi
    # German and English texts, the office category.
    for key in Name Name\\[de\\] Comment Comment\\[de\\]; do
        grep -q "^$key=." "$desktop" || fail "the menu entry has no ${key//\\/} line"
    done
    grep -q '^Categories=\(.*;\)\?Office;' "$desktop" || fail "the menu entry is not in the Office category"
    grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
        fail "the metainfo does not launch $id.desktop"
    finish
    ;;

start)
    root=$2 work=$3
    rm -rf "$work"
    mkdir -p "$work/home"
    desktop=$root/share/applications/$id.desktop
    read -r -a command <<<"$(menu_command "$desktop")"
    [ "${#command[@]}" -gt 0 ] || {
        fail "the menu entry has no command"
        finish
    }
    resolved=$(PATH="$root/bin:$PATH" command -v "${command[0]}")
    [ "$resolved" = "$root/bin/quilo" ] || fail "the menu entry's command finds '$resolved', not bin/quilo"

    # A fresh user: the program creates its data folder when its window is first shown.
    export HOME=$work/home XDG_DATA_HOME=$work/home/.local/share XDG_CONFIG_HOME=$work/home/.config
    export QT_QPA_PLATFORM=offscreen
    data=$XDG_DATA_HOME/licenses
    PATH="$root/bin:$PATH" "${command[@]}" >"$work/output.txt" 2>&1 &
    pid=$!
    for _ in $(seq 150); do
        [ -d "$data" ] && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    [ -d "$data" ] || fail "the program did not create its data folder $data (window not shown)"
    # The running file is the one beside the help files, not the link: that is the folder the
    # program looks in for quilo.chm and quiloe.chm.
    exe=$(readlink "/proc/$pid/exe" 2>/dev/null)
    [ "$exe" = "$(readlink -f "$root/lib/quilo/quilo")" ] || fail "the running program is '$exe'"
    sleep 1
    if kill -0 "$pid" 2>/dev/null; then
        kill "$pid"
        wait "$pid" 2>/dev/null
    else
        wait "$pid"
        fail "the program ended by itself (exit status $?)"
    fi
    # A first start writes no licence file (only the settings file, when a mail client is found).
    leftovers=$(cd "$data" 2>/dev/null && find . -mindepth 1 | grep -v -x './ini.dat')
    [ -z "$leftovers" ] || fail "the first start wrote into the data folder: $leftovers"
    if [ "$failures" -ne 0 ]; then
        echo "--- program output ---"
        cat "$work/output.txt"
    fi
    finish
    ;;

package)
    cpack=$2 build=$3 work=$4 lintian=$5 version=$6
    rm -rf "$work"
    mkdir -p "$work"
    # Built under the strictest umask: what the package installs must not depend on it.
    if ! log=$(cd "$build" && umask 077 && "$cpack" -G DEB -B "$work" 2>&1); then
        echo "$log"
        fail "cpack -G DEB failed"
        finish
    fi
    debs=("$work"/quilo_*.deb)
    [ "${#debs[@]}" -eq 1 ] && [ -f "${debs[0]}" ] || {
        fail "expected one quilo_*.deb, found: ${debs[*]}"
        finish
    }
    deb=${debs[0]}
    # What the program links (found by dpkg-shlibdeps) and the Qt platform plugins it loads.
    depends=$(dpkg-deb -f "$deb" Depends)
    names=$(tr ',' '\n' <<<"$depends" | sed -e 's/^ *//' -e 's/ .*//')
    for needed in libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 libchm1 libpq5 qt6-qpa-plugins \
        hicolor-icon-theme libstdc++6 libc6; do
        grep -q -x -F "$needed" <<<"$names" || fail "the package does not depend on $needed: $depends"
    done
    [ "$(dpkg-deb -f "$deb" Package)" = quilo ] || fail "the package is not named quilo"
    # Every user may read what the package installs and run the program: folders 0755,
    # files 0644 or 0755, links, nothing else.
    modes=$(dpkg-deb -c "$deb" | awk '$1 !~ /^(drwxr-xr-x|-rw-r--r--|-rwxr-xr-x|lrwxrwxrwx)$/ { print $1, $6 }')
    [ -z "$modes" ] || fail "entries of the package with other permissions: $modes"
    [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] ||
        fail "the package's version is '$(dpkg-deb -f "$deb" Version)', not the project's $version"
    # The same tree as cmake --install, under /usr.
    dpkg-deb -x "$deb" "$work/root" || fail "dpkg-deb -x failed"
    check_layout "$work/root/usr"
    leftover=$(cd "$work/root" && find . -mindepth 1 -maxdepth 1 ! -name usr)
    [ -z "$leftover" ] || fail "the package installs outside /usr: $leftover"

    # The copyright file in Debian's machine-readable format: one paragraph for every file.
    copyright=$work/root/usr/share/doc/quilo/copyright
    if [ -f "$copyright" ]; then
        [ "$(head -n 1 "$copyright")" = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] ||
            fail "the copyright file does not start with the Format line of the machine-readable format"
        grep -q -x 'Upstream-Name: Quilo' "$copyright" || fail "the copyright file has no Upstream-Name: Quilo"
        files_paragraph=$(awk '/^Files: \*$/ { found = 1 } found && /^$/ { exit } found' "$copyright")
        grep -q -x -E 'Copyright: ([0-9]{4}[-, 0-9]* )?The Quilo developers' <<<"$files_paragraph" ||
            fail "the copyright file's Files: * paragraph names no Copyright: The Quilo developers"
        grep -q '^License: [^ ]' <<<"$files_paragraph" || fail "the copyright file's Files: * paragraph has no License"
    fi

    # The changelog: compressed without name and time (the same bytes on every build), its
    # top entry for this version, by the package's maintainer.
    changelog=$work/root/usr/share/doc/quilo/changelog.gz
    if [ -f "$changelog" ]; then
        header=$(head -c 8 "$changelog" | od -A n -t x1 | tr -d ' \n')
        [ "$header" = 1f8b080000000000 ] || fail "changelog.gz holds a file name or time (header $header): not gzip -n"
        if gzip -dc "$changelog" >"$work/changelog"; then
            entry_version=$(dpkg-parsechangelog -l "$work/changelog" -S Version 2>&1)
            [ "$entry_version" = "$version" ] ||
                fail "the changelog's top entry is for '$entry_version', not the project's $version"
            entry_maintainer=$(dpkg-parsechangelog -l "$work/changelog" -S Maintainer 2>&1)
            [ "$entry_maintainer" = "$(dpkg-deb -f "$deb" Maintainer)" ] ||
                fail "the changelog's top entry is by '$entry_maintainer', not the package's maintainer $(dpkg-deb -f "$deb" Maintainer)"
        else
            fail "changelog.gz does not decompress"
        fi
    fi

    # Debian's own checks of the package: any error fails (warnings are shown).
    if [ -x "$lintian" ]; then
        out=$("$lintian" --fail-on error "$deb" 2>&1)
        status=$?
        echo "$out"
        errors=$(grep '^E: ' <<<"$out")
        [ "$status" -eq 0 ] && [ -z "$errors" ] || fail "lintian rejects the package (exit status $status): $errors"
    else
        fail "lintian not found (Debian lintian; scripts/setup.sh installs it)"
    fi
    finish
    ;;

*)
    echo "usage: $0 install|validate|start|package ..." >&2
    exit 2
    ;;
esac
