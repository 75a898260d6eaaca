#!/bin/bash
# Tries the README's two set-up commands as a newcomer would: on a fresh
# minimal Debian 12 (debootstrap minbase, plus make, git, ca-certificates and
# sudo), as a normal user with sudo, in a clone of this checkout's committed
# HEAD in that user's home folder:
#
#   make run     without a display: builds, explains, exits without an error
#   make test    RUNS times in a row, pinned to CORES
#
# and checks that the user's home folder holds nothing new outside the clone
# and that /tmp and /dev/shm hold nothing the tests left.
#
#   tools/newcomer-check.sh [--runs N] [--cores LIST|--all-cores]
#                           [--fresh-base] [--keep]
#
#   --runs N        how many 'make test' runs (default 1)
#   --cores LIST    CPUs for taskset (default 0,1); --all-cores: no pinning
#   --fresh-base    debootstrap again instead of reusing the cached base
#   --keep          keep the chroot afterwards (default: removed on success)
#   --base-only     only make the cached base (debootstrap, user), run nothing
#
# Everything lives under NEWCOMER_DIR (default build/newcomer in this
# checkout). The Debian mirror is the one this machine's apt uses; set
# NEWCOMER_MIRROR (and NEWCOMER_SECURITY_MIRROR) to choose another. Needs
# root (it re-runs itself through sudo otherwise) for debootstrap, chroot
# and the mounts, which live in a mount namespace of their own and go when
# the check ends.
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
inside_namespace=no
if [ "${1:-}" = --inside-namespace ]; then
	# Re-run by the outer part: the settings come through the environment.
	inside_namespace=yes
	set -- --runs "$NC_RUNS" ${NC_CORES:+--cores "$NC_CORES"}
	[ -n "$NC_CORES" ] || set -- "$@" --all-cores
fi
runs=1
cores=0,1
fresh_base=no
keep=no
base_only=no
while [ $# -gt 0 ]; do
	case "$1" in
		--runs) runs=$2; shift 2 ;;
		--cores) cores=$2; shift 2 ;;
		--all-cores) cores=; shift ;;
		--fresh-base) fresh_base=yes; shift ;;
		--keep) keep=yes; shift ;;
		--base-only) base_only=yes; shift ;;
		*) echo "usage: $0 [--runs N] [--cores LIST|--all-cores] [--fresh-base] [--keep]" >&2
			exit 2 ;;
	esac
done
case "$runs" in
	''|*[!0-9]*) echo "newcomer-check: --runs takes a number" >&2; exit 2 ;;
esac

user=newcomer
suite=bookworm
dir=${NEWCOMER_DIR:-$top/build/newcomer}
base=$dir/base
root=$dir/root
clone=/home/$user/kestrane-settings
summary=$dir/summary.txt

say() { echo "newcomer-check: $*"; }
die() { echo "newcomer-check: $*" >&2; exit 1; }
now() { date +%s; }
# Seconds as "12 min 34 s".
span() { printf '%d min %02d s' $(($1 / 60)) $(($1 % 60)); }

# True when something is mounted at or below the folder.
mounted_below() {
	awk -v d="$1" '$2 == d || index($2, d "/") == 1 { found = 1 }
		END { exit !found }' /proc/self/mounts
}

# Removes a folder that must not have anything mounted in it.
remove_tree() {
	[ -e "$1" ] || return 0
	mounted_below "$1" && die "$1 still has mounts; not removing it"
	rm -rf --one-file-system "$1"
}

# The first URI among apt's configured sources that serves the suite, in
# either the one-line or the deb822 format.
apt_mirror() {
	local want=$1 f
	for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
		[ -r "$f" ] || continue
		awk -v s="$want" '$1 == "deb" {
				i = 2; if ($i ~ /^\[/) while ($i !~ /\]$/) i++
				if ($i ~ /^\[/ || $i ~ /\]$/) i++
				if ($(i + 1) == s) { print $i; exit }
			}' "$f"
	done
	for f in /etc/apt/sources.list.d/*.sources; do
		[ -r "$f" ] || continue
		awk -v s="$want" 'BEGIN { RS = ""; FS = "\n" } {
				uri = ""; ok = 0; deb = 0; on = 1
				for (i = 1; i <= NF; i++) {
					if ($i ~ /^URIs:/) { sub(/^URIs:[ \t]*/, "", $i); split($i, u, /[ \t]+/); uri = u[1] }
					if ($i ~ /^Suites:/) { n = split($i, w, /[ \t]+/); for (j = 2; j <= n; j++) if (w[j] == s) ok = 1 }
					if ($i ~ /^Types:/ && $i ~ /[ \t]deb([ \t]|$)/) deb = 1
					if ($i ~ /^Enabled:[ \t]*no/) on = 0
				}
				if (uri != "" && ok && deb && on) { print uri; exit }
			}' "$f"
	done | head -n 1
}

# ---------------------------------------------------------------------------
# Inside the private mount namespace: mount, run, check, unmount.
inside() {
	mounts=()
	# The user's commands run in sessions of their own: whatever still runs
	# inside the chroot is ended before its mounts go.
	end_chroot_processes() {
		local p pids try
		for try in 1 2 3 4 5; do
			pids=""
			for p in /proc/[0-9]*; do
				[ "$(readlink "$p/root" 2>/dev/null)" = "$root" ] \
					&& pids="$pids ${p#/proc/}"
			done
			[ -n "$pids" ] || return 0
			# shellcheck disable=SC2086
			if [ "$try" -lt 5 ]; then kill $pids; else kill -KILL $pids; fi \
				2>/dev/null
			sleep 2
		done
	}
	unmount_all() {
		local i
		end_chroot_processes
		for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
			umount -l "${mounts[$i]}" 2>/dev/null || true
		done
		mounts=()
	}
	trap unmount_all EXIT
	trap 'exit 130' INT TERM HUP
	mount -t proc proc "$root/proc"; mounts+=("$root/proc")
	mount --bind /dev "$root/dev"; mounts+=("$root/dev")
	mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$root/dev/shm"
	mounts+=("$root/dev/shm")
	mount -t devpts -o newinstance,ptmxmode=0666,mode=620 devpts \
		"$root/dev/pts"
	mounts+=("$root/dev/pts")
	mount --bind "$root/dev/pts/ptmx" "$root/dev/ptmx"
	mounts+=("$root/dev/ptmx")

	# As the user, in a login shell: no display, nothing of this shell's
	# environment.
	as_user() {
		chroot "$root" /usr/bin/env -i TERM=dumb \
			su -l "$user" -c "cd $clone && $1"
	}
	listing() {
		chroot "$root" sh -c "find /home/$user -path $clone -prune -o -print;
			find /tmp /dev/shm" | LC_ALL=C sort
	}

	pin=""
	[ -n "$cores" ] && pin="taskset -c $cores "
	listing >"$dir/before.txt"

	failed=0
	: >"$summary"
	record() { echo "$*" | tee -a "$summary"; }

	say "make run, without a display"
	start=$(now)
	status=0
	as_user "${pin}make run" >"$dir/make-run.log" 2>&1 || status=$?
	took=$(( $(now) - start ))
	tail -n 12 "$dir/make-run.log"
	if [ "$status" != 0 ]; then
		record "make run: exit status $status after $(span "$took") (see make-run.log)"
		failed=1
	elif ! grep -qi "no display" "$dir/make-run.log"; then
		record "make run: exit 0 after $(span "$took") but no word of the missing display"
		failed=1
	elif [ ! -x "$root$clone/build/app/KestraneSettings" ]; then
		record "make run: exit 0 after $(span "$took") but no program was built"
		failed=1
	elif [ -d "$root$clone/build/tests" ]; then
		record "make run: built the tests too ($(span "$took"))"
		failed=1
	else
		record "make run: built the program and explained, $(span "$took")"
	fi

	# Build as yourself, install with sudo: root writes nothing in the
	# checkout, and the installed program is stripped.
	say "sudo make install, then sudo make uninstall"
	status=0
	as_user "sudo make install" >"$dir/make-install.log" 2>&1 || status=$?
	exe=$root/usr/local/lib/KestraneSettings/KestraneSettings
	rooted=$(find "$root$clone" -user 0 | head -n 5)
	if [ "$status" != 0 ] || [ ! -x "$exe" ]; then
		record "sudo make install: failed (exit $status, see make-install.log)"
		failed=1
	elif [ -n "$rooted" ]; then
		record "sudo make install: left files owned by root in the checkout:"
		echo "$rooted" | sed 's/^/    /' | tee -a "$summary"
		failed=1
	elif readelf -S "$exe" 2>/dev/null | grep -q '\.debug_info'; then
		record "sudo make install: the installed program is not stripped"
		failed=1
	else
		record "sudo make install: installed, $(stat -c %s "$exe") bytes, nothing of root's in the checkout"
	fi
	status=0
	as_user "sudo make uninstall" >>"$dir/make-install.log" 2>&1 || status=$?
	if [ "$status" != 0 ] || [ -e "$root/usr/local/lib/KestraneSettings" ] \
			|| [ -e "$root/usr/local/bin/kestrane-settings" ]; then
		record "sudo make uninstall: exit $status, or something was left in /usr/local"
		failed=1
	else
		record "sudo make uninstall: removed"
	fi

	tests_started=$(now)
	for ((run = 1; run <= runs; run++)); do
		say "make test, run $run of $runs${pin:+ (${pin% })}"
		start=$(now)
		status=0
		as_user "${pin}make test" >"$dir/make-test-$run.log" 2>&1 \
			|| status=$?
		took=$(( $(now) - start ))
		grep -E '^== |tests passed|tests failed|^FAILED|^[0-9]+ passed' \
			"$dir/make-test-$run.log" || true
		if [ "$status" = 0 ]; then
			record "make test run $run: passed, $(span "$took")"
		else
			record "make test run $run: FAILED (exit $status), $(span "$took")"
			failed=1
		fi
		grep -E '^== ' "$dir/make-test-$run.log" | sed 's/^/    /' \
			>>"$summary" || true
	done

	listing >"$dir/after.txt"
	left=$(LC_ALL=C comm -13 "$dir/before.txt" "$dir/after.txt")
	# The X server's socket folder, which a booted Debian makes at start
	# (systemd-tmpfiles) and a chroot does not: the X servers of the tests
	# make it and, sharing it, cannot take it away. Only when empty.
	if echo "$left" | grep -qx /tmp/.X11-unix \
			&& [ -z "$(ls -A "$root/tmp/.X11-unix")" ]; then
		left=$(echo "$left" | grep -vx /tmp/.X11-unix || true)
		record "note: /tmp/.X11-unix was made (empty; the X servers' socket folder)"
	fi
	# Debian's sudo marks the home folder of a user in group sudo at the
	# first use; that use is make run's package install, before any test.
	flag=/home/$user/.sudo_as_admin_successful
	if echo "$left" | grep -qx "$flag" \
			&& [ "$(stat -c %Y "$root$flag")" -lt "$tests_started" ]; then
		left=$(echo "$left" | grep -vx "$flag" || true)
		record "note: sudo made $flag at its first use (make run's package install)"
	fi
	if [ -n "$left" ]; then
		record "left behind in the home folder, /tmp or /dev/shm:"
		echo "$left" | sed 's/^/    /' | tee -a "$summary"
		failed=1
	else
		record "nothing new in /home/$user (outside the clone), /tmp or /dev/shm"
	fi
	unmount_all
	return "$failed"
}

if [ "$inside_namespace" = yes ]; then
	inside
	exit $?
fi

# ---------------------------------------------------------------------------
if [ "$(id -u)" != 0 ]; then
	args=(--runs "$runs")
	if [ -n "$cores" ]; then args+=(--cores "$cores"); else args+=(--all-cores); fi
	[ "$fresh_base" = yes ] && args+=(--fresh-base)
	[ "$keep" = yes ] && args+=(--keep)
	[ "$base_only" = yes ] && args+=(--base-only)
	exec sudo env NEWCOMER_DIR="$dir" NEWCOMER_MIRROR="${NEWCOMER_MIRROR:-}" \
		NEWCOMER_SECURITY_MIRROR="${NEWCOMER_SECURITY_MIRROR:-}" \
		bash "$0" "${args[@]}"
fi

command -v debootstrap >/dev/null || sh "$top/tools/install-deps.sh" newcomer
mkdir -p "$dir"
git -C "$top" diff --quiet HEAD 2>/dev/null \
	|| say "note: uncommitted changes are not part of the check (it clones HEAD)"

if [ "$fresh_base" = yes ] || [ ! -f "$base/.complete" ]; then
	mirror=${NEWCOMER_MIRROR:-$(apt_mirror "$suite")}
	security=${NEWCOMER_SECURITY_MIRROR:-$(apt_mirror "$suite-security")}
	[ -n "$mirror" ] || die "apt has no source for $suite; set NEWCOMER_MIRROR"
	say "debootstrap $suite (minbase) from $mirror"
	start=$(now)
	remove_tree "$base"
	debootstrap --variant=minbase --include=make,git,ca-certificates,sudo \
		"$suite" "$base" "$mirror" >"$dir/debootstrap.log" 2>&1 \
		|| { tail -n 20 "$dir/debootstrap.log"; die "debootstrap failed"; }
	{
		echo "deb $mirror $suite main"
		echo "deb $mirror $suite-updates main"
		[ -n "$security" ] && echo "deb $security $suite-security main"
	} >"$base/etc/apt/sources.list"
	chroot "$base" useradd -m -s /bin/bash -G sudo "$user"
	echo "$user ALL=(ALL:ALL) NOPASSWD: ALL" >"$base/etc/sudoers.d/$user"
	chmod 0440 "$base/etc/sudoers.d/$user"
	# The chroot keeps no package lists: the first install has to update.
	rm -rf "$base"/var/lib/apt/lists/* "$base"/var/cache/apt/archives/*.deb
	touch "$base/.complete"
	say "base ready in $(span $(( $(now) - start )))"
fi

[ "$base_only" = yes ] && exit 0

say "fresh copy of the base"
remove_tree "$root"
cp -a "$base" "$root"
rm -f "$root/.complete"
cp -L /etc/resolv.conf "$root/etc/resolv.conf"
# sudo looks the host's name up.
echo "127.0.1.1 $(hostname)" >>"$root/etc/hosts"
# The clone is made from outside (the checkout is not inside the chroot),
# then handed to the user as if they had cloned it.
branch=$(git -C "$top" symbolic-ref -q --short HEAD || true)
git clone -q ${branch:+--branch "$branch"} "$top" "$root$clone"
[ -n "$branch" ] || git -C "$root$clone" checkout -q "$(git -C "$top" rev-parse HEAD)"
say "checkout at $(git -C "$root$clone" log -1 --format='%h %s')"
owner=$(chroot "$root" id -u "$user"):$(chroot "$root" id -g "$user")
chown -R "$owner" "$root$clone"

status=0
NC_RUNS=$runs NC_CORES=$cores NEWCOMER_DIR=$dir \
	unshare --mount --propagation private \
	bash "$0" --inside-namespace || status=$?

echo
echo "== newcomer check, $(date -u '+%Y-%m-%d %H:%M UTC')"
cat "$summary"
if [ "$status" = 0 ] && [ "$keep" = no ]; then
	remove_tree "$root"
else
	say "the chroot is kept in $root (logs in $dir)"
fi
exit "$status"
