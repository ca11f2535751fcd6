#!/usr/bin/env bash
# make check-fresh: `make test` as a new developer meets it. A bare Debian 12 (debootstrap
# minbase) in a chroot gets build-essential, cmake and git and nothing else, then a fresh clone
# of this repository's committed HEAD, and runs `make test` there as root, with no display and
# no standard input. Every other package that building, testing and packaging need must come
# from scripts/setup.sh; if one is missing, make test fails here and so does this script.
#
# Needs root (debootstrap, chroot, mounts) and Debian's package mirrors. Settings:
#   FRESH_DIR     work folder (default /var/tmp/quilo-check-fresh). Holds the chroot while the
#                 check runs, and between runs the bare system (bookworm-minbase-<arch>.tar)
#                 and the downloaded packages (apt-archives/), so a re-run downloads little.
#                 Delete it to start from nothing.
#   FRESH_MIRROR  Debian mirror (default: the one this machine's apt uses)
#   FRESH_KEEP=1  keep the chroot afterwards, to look into a failure
set -euo pipefail

say() { echo "check-fresh: $*"; }
die() {
    echo "check-fresh: FAILED: $*" >&2
    exit 1
}

[ "$(id -u)" -eq 0 ] || die "needs root (debootstrap, chroot and mounts): sudo make check-fresh"

repo=$(git -C "$(dirname "$0")/.." rev-parse --show-toplevel)
commit=$(git -C "$repo" rev-parse HEAD)
if [ -n "$(git -C "$repo" status --porcelain --untracked-files=no)" ]; then
    say "note: uncommitted changes are not part of the check (it tests commit $commit)"
fi

suite=bookworm
arch=$(dpkg --print-architecture)
work=${FRESH_DIR:-/var/tmp/quilo-check-fresh}
root=$work/root
tarball=$work/$suite-minbase-$arch.tar
archives=$work/apt-archives
mkdir -p "$work" "$archives/partial"

# One check at a time in one work folder.
exec 9>"$work/lock"
flock -n 9 || die "another check-fresh runs in $work"

# The mirrors this machine's apt uses for the suite and its security updates: "URI suite" pairs
# from the one-line (.list) and deb822 (.sources) files.
apt_sources() {
    local f
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$f" ] || continue
        sed -e 's/#.*//' -e 's/\[[^]]*\]//' "$f" | awk '$1 == "deb" { print $2, $3 }'
    done
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        sed -e '/^[[:space:]]*#/d' "$f" | awk 'BEGIN { RS = ""; FS = "\n" }
            {
                uris = ""; suites = ""; enabled = 1
                for (i = 1; i <= NF; i++) {
                    if ($i ~ /^URIs:/) { uris = $i; sub(/^URIs:[[:space:]]*/, "", uris) }
                    if ($i ~ /^Suites:/) { suites = $i; sub(/^Suites:[[:space:]]*/, "", suites) }
                    if (tolower($i) ~ /^enabled:[[:space:]]*no/) enabled = 0
                }
                if (!enabled) next
                nu = split(uris, u, /[[:space:]]+/); ns = split(suites, s, /[[:space:]]+/)
                for (a = 1; a <= nu; a++) for (b = 1; b <= ns; b++) if (u[a] != "" && s[b] != "") print u[a], s[b]
            }'
    done
}
mirror_for() { apt_sources | awk -v s="$1" '$2 == s { print $1; exit }'; }
mirror=${FRESH_MIRROR:-$(mirror_for "$suite")}
mirror=${mirror:-http://deb.debian.org/debian}
security=$(mirror_for "$suite-security")
security=${security:-http://deb.debian.org/debian-security}

# Whatever runs inside the chroot when the check ends (a server a test left behind) is ended
# first: a running process keeps the mounts busy.
chroot_pids() {
    local p link
    for p in /proc/[0-9]*; do
        link=$(readlink "$p/root" 2>/dev/null) || continue
        [ "$link" = "$root" ] && echo "${p#/proc/}"
    done
    return 0
}
mounted_below() { awk -v r="$root" '$2 == r || index($2, r "/") == 1 { print $2 }' /proc/self/mounts; }
unmount_all() {
    local pids
    pids=$(chroot_pids)
    if [ -n "$pids" ]; then
        # shellcheck disable=SC2086
        kill $pids 2>/dev/null || true
        sleep 2
        pids=$(chroot_pids)
        # shellcheck disable=SC2086
        [ -z "$pids" ] || kill -9 $pids 2>/dev/null || true
    fi
    local m
    for m in $(mounted_below | sort -r); do
        umount "$m" 2>/dev/null || umount -l "$m" 2>/dev/null || true
    done
}
remove_root() {
    [ -e "$root" ] || return 0
    unmount_all
    # Never delete through a mount: /dev is the machine's own.
    [ -z "$(mounted_below)" ] || die "still mounted below $root: $(mounted_below | tr '\n' ' ')"
    rm -rf --one-file-system "$root"
}
cleanup() {
    local rc=$?
    if [ "${FRESH_KEEP:-0}" = 1 ]; then
        unmount_all
        say "the chroot stays in $root (FRESH_KEEP=1)"
    else
        remove_root || rc=1
    fi
    exit "$rc"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

start=$(date +%s)
elapsed() { echo "$(($(date +%s) - start)) s"; }

remove_root

# The bare system: debootstrap once, then from the cached tarball.
if ! command -v debootstrap >/dev/null 2>&1; then
    say "installing debootstrap on this machine"
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap </dev/null ||
        { apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap </dev/null; } ||
        die "could not install debootstrap"
fi
if [ -f "$tarball" ]; then
    say "bare Debian 12 from $tarball"
    mkdir -p "$root"
    tar --numeric-owner -xpf "$tarball" -C "$root" || die "could not unpack $tarball"
else
    say "debootstrap --variant=minbase $suite from $mirror (log: $work/debootstrap.log)"
    debootstrap --variant=minbase --arch="$arch" "$suite" "$root" "$mirror" >"$work/debootstrap.log" 2>&1 ||
        die "debootstrap failed; see $work/debootstrap.log"
    tar --numeric-owner -cpf "$tarball.part" -C "$root" . && mv "$tarball.part" "$tarball"
fi
say "bare system ready after $(elapsed)"

# What a fresh installation has: the suite, its updates and security updates, and a name server.
cat >"$root/etc/apt/sources.list" <<EOF
deb $mirror $suite main
deb $mirror $suite-updates main
deb $security $suite-security main
EOF
cp -L /etc/resolv.conf "$root/etc/resolv.conf"
# No services start inside the chroot: a package's server (PostgreSQL) would otherwise run on
# after the check and keep its mounts busy. Tests start their own.
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod 755 "$root/usr/sbin/policy-rc.d"

mount -t proc proc "$root/proc"
mount --rbind /sys "$root/sys"
mount --make-rslave "$root/sys"
mount --rbind /dev "$root/dev"
mount --make-rslave "$root/dev"
mount -t tmpfs -o mode=755 tmpfs "$root/run"
# The downloaded packages survive the chroot, so a re-run fetches only what is new.
mount --bind "$archives" "$root/var/cache/apt/archives"

# The repository as a clone sees it: the committed HEAD, nothing else of this work tree.
mkdir -p "$root/root/src"
git -C "$repo" bundle create "$root/root/quilo.bundle" HEAD 2>/dev/null || die "git bundle failed"
if [ -d "$repo/../shared" ]; then
    cp -a "$repo/../shared" "$root/root/src/shared"
fi

# Inside: a root shell with no display, no standard input, no settings from this machine.
in_chroot() {
    chroot "$root" /usr/bin/env -i HOME=/root TERM=dumb DEBIAN_FRONTEND=noninteractive \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        /bin/bash -c "$1" </dev/null
}

say "apt-get install build-essential cmake git"
in_chroot 'set -e
apt-get update -qq
apt-get install -y -qq --no-install-recommends build-essential cmake git >/dev/null' ||
    die "installing build-essential, cmake and git failed"
in_chroot 'set -e
git -c advice.detachedHead=false clone -q /root/quilo.bundle /root/src/quilo
rm /root/quilo.bundle
git -C /root/src/quilo log --oneline -1' || die "git clone failed"
say "clone ready after $(elapsed); make test (commit $commit)"

set +e
in_chroot 'cd /root/src/quilo && make test' 2>&1
rc=$?
set -e
if [ "$rc" -ne 0 ]; then
    die "make test failed (exit status $rc) in a fresh Debian 12 after $(elapsed)"
fi
say "PASSED: make test in a fresh Debian 12 (commit $commit) in $(elapsed)"
