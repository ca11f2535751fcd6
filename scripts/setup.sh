#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running Quilo need.
# Does nothing when every package is already present.
set -euo pipefail

packages=(
    # building: compiler, CMake with Ninja, Qt 6 (Linguist for the translations)
    cmake ninja-build g++ make pkgconf
    qt6-base-dev qt6-base-dev-tools libgl-dev
    qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
    # the help files (chmcmd) and the help viewer (chmlib)
    fp-utils libchm-dev
    # the shared register: PostgreSQL's client library (libpq); the tests start their own server
    libpq-dev postgresql
    # the .xlsx export (libxlsxwriter; its pkg-config file links zlib, which the -dev package
    # does not pull in) and the test that reads it back (openpyxl)
    libxlsxwriter-dev zlib1g-dev python3-openpyxl
    # the calendar export's test reads the .ics file back with a real reader
    python3-icalendar
    # window tests, printouts (pdftotext) and make run without a display (Xvfb, screenshot)
    fonts-dejavu-core fonts-liberation
    xvfb xauth xdotool x11-utils imagemagick poppler-utils
    # the Debian package (CPack's DEB generator reads its files with file(1)) and its checks
    dpkg-dev file desktop-file-utils appstream lintian
    # make bench, make fuzz (libFuzzer)
    libbenchmark-dev
    clang libclang-rt-14-dev
    # make format and the test that the sources keep the project's format
    clang-format
)

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
    [ "$status" = "installed" ] || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Quilo set-up: installing missing packages: ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
        SUDO=sudo
    else
        echo "Quilo set-up: these packages are missing and I am not root: ${missing[*]}" >&2
        echo "Run as root:  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
        exit 1
    fi
else
    SUDO=
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
