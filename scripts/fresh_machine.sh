#!/usr/bin/env bash
# Tries the README's two set-up commands as a new user would on a fresh
# Debian 12 machine. Makes a minimal Debian 12 (bookworm) root with
# debootstrap, brings it up to date with bookworm-updates and
# bookworm-security, adds a user with sudo, and copies the source tree into
# that user's home: `git archive HEAD` in a git checkout (uncommitted changes
# are left out; --working-tree copies the files as they are), the working
# tree otherwise, build/ left out. Then, as that user and in the README's
# order:
#   1. `bash scripts/run.sh` on an Xvfb display (see fresh_machine_window.sh:
#      the window must map, and the program end on a close request);
#   2. `bash scripts/test.sh`.
# Reports each one's status and time. Unmounts all it mounted, also on
# failure or interruption, and removes the root unless --keep; the logs stay.
# Takes minutes and about 5 GB; not a CI stage. Needs root (runs itself
# under sudo otherwise) and the Debian archive, whose addresses it reads from
# this machine's apt sources unless given.
# Usage: scripts/fresh_machine.sh [OPTION...]
#   --keep                 keep the root (unmounted) after the run
#   --cache DIR            keep debootstrap's packages as a tarball and apt's
#                          downloads in DIR, for faster re-runs
#   --dir DIR              make the work folder (root and logs) in DIR
#                          (default /var/tmp)
#   --jobs N               TARVEL_JOBS for both commands (default: theirs)
#   --only run|test        run one of the two commands alone
#   --working-tree         copy the working tree even in a git checkout
#   --mirror URI           the Debian archive (default: from the apt sources)
#   --security-mirror URI  the security archive (default: from the apt sources)
set -euo pipefail
script=$(readlink -f "${BASH_SOURCE[0]}")
tree=$(dirname "$(dirname "$script")")
cd "$tree"
# shellcheck source=scripts/packages.sh
. scripts/packages.sh

# The usage lines of the header; exits with STATUS (2 by default).
usage() {
    sed -n 's/^# \{0,1\}//; /^Usage:/,/^set -euo/p' "$script" | sed '$d' >&2
    exit "${1:-2}"
}

keep=false cache='' parent=/var/tmp jobs='' only='' working_tree=false mirror='' security_mirror=''
while [ $# -gt 0 ]; do
    case $1 in
        --keep) keep=true ;;
        --working-tree) working_tree=true ;;
        --cache | --dir | --jobs | --only | --mirror | --security-mirror)
            [ $# -ge 2 ] || usage
            case $1 in
                --cache) cache=$2 ;;
                --dir) parent=$2 ;;
                --jobs) jobs=$2 ;;
                --only) only=$2 ;;
                --mirror) mirror=$2 ;;
                --security-mirror) security_mirror=$2 ;;
            esac
            shift
            ;;
        -h | --help) usage 0 ;;
        *) echo "fresh_machine: unknown argument: $1" >&2; usage ;;
    esac
    shift
done
case $only in '' | run | test) ;; *) usage ;; esac
[ -z "$jobs" ] || [[ $jobs =~ ^[1-9][0-9]*$ ]] || usage

if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || tarvel_die "fresh_machine.sh needs root: run it as root, or install sudo"
    exec sudo -- bash "$script" "$@"
fi

say() { echo "fresh_machine: $*"; }

# The first URI of an enabled "deb" source in this machine's apt sources
# whose suite matches the extended regular expression SUITE and whose
# components hold main; in both the one-line and the deb822 form.
apt_source_uri() {
    local suite=$1 file
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -r "$file" ] || continue
        # deb [OPTION...] URI SUITE COMPONENT...
        awk -v suite="^($suite)\$" '
            { sub(/#.*/, "") }
            $1 == "deb" {
                i = 2
                if ($i ~ /^\[/) { while (i < NF && $i !~ /\]$/) i++; i++ }
                if ($(i + 1) ~ suite) for (j = i + 2; j <= NF; j++) if ($j == "main") { print $i; exit }
            }' "$file"
    done
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -r "$file" ] || continue
        # Stanzas of "Field: value" lines (continued on indented lines),
        # separated by blank lines; field names in any case.
        awk -v suite="^($suite)\$" '
            function has(list, word,   n, k, w) {
                n = split(list, w, /[ \t]+/)
                for (k = 1; k <= n; k++) if (w[k] ~ word) return 1
                return 0
            }
            function stanza_end(   u) {
                if (has(f["types"], "^deb$") && tolower(f["enabled"]) != "no" && has(f["suites"], suite) \
                    && has(f["components"], "^main$")) {
                    split(f["uris"], u, /[ \t]+/)
                    print u[1]
                    found = 1
                    exit
                }
                delete f
            }
            /^#/ { next }
            /^[ \t]*$/ { stanza_end(); next }
            /^[ \t]/ { f[field] = f[field] " " $0; next }
            {
                field = tolower($0); sub(/:.*/, "", field)
                value = $0; sub(/^[^:]*:[ \t]*/, "", value)
                f[field] = value
            }
            END { if (!found) stanza_end() }' "$file"
    done
}

debian_suites='bullseye|bookworm|trixie|forky|sid|oldstable|stable|testing|unstable'
[ -n "$mirror" ] || mirror=$(apt_source_uri "$debian_suites" | head -n 1)
[ -n "$security_mirror" ] || security_mirror=$(apt_source_uri '[a-z]+-security' | head -n 1)
for uri in "$mirror" "$security_mirror"; do
    [[ $uri =~ ^https?://[^[:space:]]+$ ]] \
        || tarvel_die "no Debian archive (http or https) found in the apt sources of this machine; give --mirror and --security-mirror"
done
mirror=${mirror%/} security_mirror=${security_mirror%/}

tarvel_ensure_packages "${TARVEL_FRESH_MACHINE_PACKAGES[@]}"
arch=$(dpkg --print-architecture)

[ -d "$parent" ] || tarvel_die "no folder $parent"
free_kib=$(df -Pk "$parent" | awk 'NR == 2 { print $4 }')
[ "$free_kib" -ge $((6 * 1024 * 1024)) ] \
    || tarvel_die "$parent has $((free_kib / 1024 / 1024)) GB free; the run needs about 5 GB (choose another place with --dir)"
work=$(mktemp -d "$(readlink -f "$parent")/tarvel-fresh-machine.XXXXXX")
root=$work/root
logs=$work/logs
mkdir "$root" "$logs"
chmod 755 "$work"

# The processes whose root directory is the new root.
root_pids() {
    local proc
    for proc in /proc/[0-9]*; do
        if [ "$(readlink "$proc/root" 2>/dev/null)" = "$root" ]; then echo "${proc#/proc/}"; fi
    done
    return 0
}

# The mount points in the work folder, deepest first: those made here and
# any that debootstrap left after a failure.
work_mounts() {
    local point
    awk '{ print $5 }' /proc/self/mountinfo | while read -r point; do
        point=$(printf '%b' "$point")  # mountinfo writes a space as \040
        case $point in "$work"/*) echo "$point" ;; esac
    done | sort -r
}

cleanup() {
    local status=$? pids point _
    set +e
    trap - EXIT
    trap '' HUP INT TERM
    # What still runs in the root keeps its mounts busy: TERM, then KILL.
    for _ in $(seq 50); do
        pids=$(root_pids)
        [ -z "$pids" ] && break
        # shellcheck disable=SC2086  # one pid per word
        kill $pids 2>/dev/null
        sleep 0.1
    done
    pids=$(root_pids)
    # shellcheck disable=SC2086
    [ -z "$pids" ] || { kill -KILL $pids 2>/dev/null; sleep 0.5; }
    while read -r point; do
        umount "$point" 2>/dev/null || { sleep 1; umount "$point"; } \
            || { say "$point is busy; detaching it"; umount --lazy "$point"; }
    done < <(work_mounts)
    rm -rf --one-file-system -- "$work/tarball"
    if [ -n "$(work_mounts)" ]; then
        say "still mounted, so the root is kept: $(work_mounts | tr '\n' ' ')"
    elif $keep; then
        say "kept the root: $root"
    else
        rm -rf --one-file-system -- "$root"
    fi
    say "logs: $logs"
    exit "$status"
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# Runs a command in the root as root, with a plain environment.
in_root() {
    chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
        DEBIAN_FRONTEND=noninteractive "$@"
}

# Runs a shell command in the root as the new user, in a login shell as
# after logging in; in a UTF-8 locale, as on a desktop.
user=tester
as_user() {
    chroot "$root" /usr/sbin/runuser -l "$user" -c "export LANG=C.UTF-8; $1"
}

# Runs NAME's command line (the rest), its output to the terminal and to
# logs/NAME.log; sets status and seconds. In the background, so that a
# signal to this script ends the wait at once and the clean-up runs.
timed() {
    local name=$1 start=$SECONDS
    shift
    { "$@" 2>&1 | tee "$logs/$name.log"; } &
    status=0
    wait "$!" || status=$?
    seconds=$((SECONDS - start))
}

installed_count() {
    in_root dpkg-query -W -f='${Status}\n' | grep -c 'install ok installed'
}

# 1. A minimal Debian 12, from the cache's tarball when there is one.
say "work folder $work; Debian archive $mirror, security archive $security_mirror"
bootstrap=(debootstrap --variant=minbase --arch="$arch")
# apt needs the certificates to reach an archive by https.
[[ "$mirror $security_mirror" != *https:* ]] || bootstrap+=(--include=ca-certificates)
if [ -n "$cache" ]; then
    mkdir -p "$cache"
    cache=$(readlink -f "$cache")
    tarball=$cache/debootstrap-bookworm-$arch-minbase$([[ "$mirror $security_mirror" != *https:* ]] || echo -ca).tgz
    if [ ! -s "$tarball" ]; then
        say "downloading the base system into $tarball"
        "${bootstrap[@]}" --make-tarball="$work/base.tgz" bookworm "$work/tarball" "$mirror" >"$logs/debootstrap.log" 2>&1 \
            || { tail -20 "$logs/debootstrap.log" >&2; tarvel_die "debootstrap could not download the base system"; }
        mv "$work/base.tgz" "$tarball"
        rm -rf --one-file-system "$work/tarball"
    fi
    bootstrap+=(--unpack-tarball="$tarball")
fi
say "making a minimal Debian 12 root (debootstrap)"
start=$SECONDS
"${bootstrap[@]}" bookworm "$root" "$mirror" >>"$logs/debootstrap.log" 2>&1 \
    || { tail -20 "$logs/debootstrap.log" >&2; tarvel_die "debootstrap failed"; }

# 2. What a booted machine has: /proc, /sys, /dev with its pseudo-terminals
#    and shared memory, and /run.
mount -t proc -o nosuid,noexec,nodev proc "$root/proc"
mount -t sysfs -o nosuid,noexec,nodev,ro sysfs "$root/sys"
mount -t devtmpfs -o mode=0755,nosuid devtmpfs "$root/dev" 2>/dev/null || mount --bind /dev "$root/dev"
mount -t devpts -o newinstance,ptmxmode=0666,mode=0620,gid=5,nosuid,noexec devpts "$root/dev/pts"
mount -t tmpfs -o mode=1777,nosuid,nodev shm "$root/dev/shm"
mount -t tmpfs -o mode=0755,nosuid,nodev run "$root/run"
mkdir -m 1777 "$root/run/lock"
if [ -n "$cache" ]; then
    mkdir -p "$cache/apt-archives/partial"
    mount --bind "$cache/apt-archives" "$root/var/cache/apt/archives"
fi

# 3. Up to date as a new installation is, a user with sudo, no services
#    started from inside the root, the tree in the user's home.
cat >"$root/etc/apt/sources.list" <<EOF
deb $mirror bookworm main
deb $mirror bookworm-updates main
deb $security_mirror bookworm-security main
EOF
printf '#!/bin/sh\n# No services are started in this root.\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod 755 "$root/usr/sbin/policy-rc.d"
printf '127.0.0.1\tlocalhost\n127.0.1.1\t%s\n' "$(hostname)" >"$root/etc/hosts"
{
    in_root apt-get update
    in_root apt-get -y dist-upgrade
    in_root apt-get -y install --no-install-recommends sudo
    in_root useradd --create-home --shell /bin/bash --groups sudo "$user"
} >"$logs/setup.log" 2>&1 || { tail -20 "$logs/setup.log" >&2; tarvel_die "setting up the root failed"; }
echo "$user ALL=(ALL) NOPASSWD: ALL" >"$root/etc/sudoers.d/$user"
chmod 440 "$root/etc/sudoers.d/$user"

home=$root/home/$user
git_top=$(git -c safe.directory="$tree" rev-parse --show-toplevel 2>/dev/null || true)
if [ "$git_top" = "$tree" ] && ! $working_tree; then
    copied="git archive HEAD (commit $(git -c safe.directory="$tree" rev-parse --short HEAD))"
    [ -z "$(git -c safe.directory="$tree" status --porcelain --untracked-files=no)" ] \
        || say "warning: uncommitted changes are not in the copy (--working-tree copies them)"
    git -c safe.directory="$tree" archive --format=tar --prefix=tarvel/ HEAD | tar -C "$home" -xf -
else
    copied="copying the working tree of $tree (build/ left out)"
    mkdir "$home/tarvel"
    tar -C "$tree" --exclude=./build --exclude=./.git -cf - . | tar -C "$home/tarvel" -xf -
fi
in_root chown -R "$user:$user" "/home/$user/tarvel"
say "Debian 12 root ready in $((SECONDS - start)) s: $(installed_count) packages; the tree copied in by $copied"

jobs_env=${jobs:+TARVEL_JOBS=$jobs }
results=()
failed=false

# 4. The window command, on Xvfb as the desktop's display. The display
#    server and its tools stand in for the desktop, so they go again
#    afterwards: test.sh must install what it needs itself.
if [ "$only" != test ]; then
    display_packages=(xvfb xdotool x11-utils)
    before=$(installed_count)
    in_root apt-get -y install --no-install-recommends "${display_packages[@]}" >"$logs/display.log" 2>&1 \
        || { tail -20 "$logs/display.log" >&2; tarvel_die "installing Xvfb in the root failed"; }
    say "== bash scripts/run.sh (on Xvfb)"
    timed run as_user "cd ~/tarvel && ${jobs_env}bash scripts/fresh_machine_window.sh"
    # What run.sh installed it installed by name, so it stays.
    in_root apt-get -y purge --autoremove "${display_packages[@]}" >>"$logs/display.log" 2>&1 \
        || { tail -20 "$logs/display.log" >&2; tarvel_die "removing Xvfb from the root failed"; }
    run_installed=$(($(installed_count) - before))
    if [ "$status" -eq 0 ]; then outcome=passed; else outcome="FAILED (status $status)"; failed=true; fi
    window=$(sed -n 's/^fresh_machine_window: //p' "$logs/run.log" | tail -n 1)
    results+=("bash scripts/run.sh: $outcome in $seconds s, $run_installed packages installed; $window")
fi

# 5. The test command.
if [ "$only" != run ]; then
    before=$(installed_count)
    say "== bash scripts/test.sh"
    timed test as_user "cd ~/tarvel && ${jobs_env}bash scripts/test.sh"
    if [ "$status" -eq 0 ]; then outcome=passed; else outcome="FAILED (status $status)"; failed=true; fi
    results+=("bash scripts/test.sh: $outcome in $seconds s, $(($(installed_count) - before)) packages installed")
fi

say "the tree copied in by $copied; $(du -sh --one-file-system "$root" | cut -f1) used in the root"
for line in "${results[@]}"; do say "$line"; done
! $failed
