#!/bin/sh
# Runs one test program with folders of its own: a fresh folder under
# KS_TEST_TMP (made when missing) holds its home folder, its XDG folders,
# its runtime folder and its TMPDIR, and is removed when the program ends,
# whatever it left there. The exit status is the program's.
#
#   KS_TEST_TMP=DIR tools/test-env.sh program [argument...]
set -u
base=${KS_TEST_TMP:?KS_TEST_TMP names the folder for the test folders}
mkdir -p "$base" || exit 125
# Short names: socket paths below here must stay under 108 bytes.
work=$(mktemp -d "$base/XXXXXX") || exit 125
cleanup() {
	chmod -R u+w "$work" 2>/dev/null
	rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP PIPE

export HOME="$work/home" TMPDIR="$work/tmp" \
	XDG_CONFIG_HOME="$work/home/.config" \
	XDG_DATA_HOME="$work/home/.local/share" \
	XDG_CACHE_HOME="$work/home/.cache" \
	XDG_STATE_HOME="$work/home/.local/state" \
	XDG_RUNTIME_DIR="$work/run"
mkdir -p "$TMPDIR" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" \
	"$XDG_STATE_HOME"
mkdir -m 0700 "$XDG_RUNTIME_DIR"
# The test helpers' own temporary folders go to TMPDIR as well.
unset KS_TMP

status=0
"$@" || status=$?
exit "$status"
