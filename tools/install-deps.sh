#!/bin/sh
# Installs the Debian packages a task needs when they are missing.
#   install-deps.sh build   compilers, CMake, GTK 3 and the fonts
#   install-deps.sh test    the above, plus what the tests drive: GoogleTest,
#                           clang (fuzzing, sanitizers), Xvfb, a window
#                           manager, xdotool, xclip, attr, GIO's tools
#   install-deps.sh newcomer  debootstrap, for tools/newcomer-check.sh
# apt-get runs as root, or through sudo otherwise.
set -eu

build_pkgs="build-essential cmake ninja-build pkg-config lld libgtk-3-dev \
libatk1.0-dev libatk-bridge2.0-dev libxi-dev fonts-urw-base35 fonts-noto-core \
fonts-dejavu-core shared-mime-info"
test_pkgs="libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev \
xvfb xauth openbox trayer x11-utils x11-apps x11-xkb-utils xdotool xautomation \
xclip xsel imagemagick attr desktop-file-utils libglib2.0-bin dbus-daemon gdb \
libxtst-dev libxdamage-dev libx11-data zlib1g-dev \
util-linux thunar at-spi2-core python3-pyatspi \
weston xwayland stress locales-all"
newcomer_pkgs="debootstrap"

case "${1:-build}" in
	build) wanted="$build_pkgs" ;;
	test|bench) wanted="$build_pkgs $test_pkgs" ;;
	newcomer) wanted="$newcomer_pkgs" ;;
	*) echo "usage: $0 build|test|newcomer" >&2; exit 2 ;;
esac

missing=""
for p in $wanted; do
	if ! dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null \
			| grep -q '^install ok installed$'; then
		missing="$missing $p"
	fi
done
[ -z "$missing" ] && exit 0

echo "Installing Debian packages:$missing"
# sudo resets the environment: the frontend is passed through env, so that
# debconf never stops to ask a question.
if [ "$(id -u)" = 0 ]; then
	sudo="env"
elif command -v sudo >/dev/null 2>&1; then
	sudo="sudo env"
else
	echo "These packages are missing and neither root nor sudo is available:$missing" >&2
	exit 1
fi
apt="$sudo DEBIAN_FRONTEND=noninteractive apt-get"
$apt update -qq
# With their recommended packages (GTK's icon and image loaders, the file
# manager's helpers): the tests were made on machines that have them.
# shellcheck disable=SC2086
$apt install -y -qq -o Dpkg::Options::=--force-confdef \
	-o Dpkg::Options::=--force-confold $missing
