#!/bin/sh
# Installs what the build made, stripped, or removes what was installed.
#
#   install.sh install   BUILD PREFIX [DESTDIR]
#   install.sh uninstall BUILD PREFIX [DESTDIR]
#
# Installing brings the build up to date first, as the user who owns the
# checkout: run through sudo ('sudo make install'), the build step runs as
# that user again, so that root never writes in the build folder and the
# user's next 'make run' still works.
set -eu
action=$1
build=$2
prefix=$3
destdir=${4:-}
manifest=$build/install_manifest.txt

case "$action" in
install)
	# Who builds: the owner of the checkout when root is only borrowed.
	owner=$(stat -c %u .)
	if [ "$(id -u)" = 0 ] && [ "$owner" != 0 ]; then
		if ! command -v sudo >/dev/null 2>&1; then
			echo "install: build as the checkout's owner first: make build" >&2
			exit 1
		fi
		sudo -u "#$owner" -- make --no-print-directory build \
			BUILD="$build" PREFIX="$prefix"
	else
		make --no-print-directory build BUILD="$build" PREFIX="$prefix"
	fi
	# The nearest folder of the target that exists must be writable.
	target="$destdir$prefix"
	while [ ! -e "$target" ] && [ "$target" != / ]; do
		target=$(dirname "$target")
	done
	if [ ! -w "$target" ]; then
		echo "install: $target is not writable for you. The build is" \
			"done; install it with: sudo make install" >&2
		exit 1
	fi
	DESTDIR="$destdir" cmake --install "$build" --prefix "$prefix" --strip
	# The manifest is the only file the install writes in the build
	# folder: hand it to the build's owner.
	[ -f "$manifest" ] && chown "$(stat -c %u:%g "$build")" "$manifest" \
		2>/dev/null || true
	;;
uninstall)
	if [ ! -f "$manifest" ]; then
		echo "uninstall: nothing to remove ($manifest is missing: was 'make install' run from this build?)" >&2
		exit 1
	fi
	# The manifest lists the files without DESTDIR; its last line has no
	# newline.
	while IFS= read -r file || [ -n "$file" ]; do
		[ -n "$file" ] || continue
		file="$destdir$file"
		if [ -e "$file" ] || [ -L "$file" ]; then
			echo "-- Removing: $file"
			rm -f "$file"
		fi
	done <"$manifest"
	# The program's own folder goes too, once empty; shared folders such as
	# PREFIX/bin stay.
	app="$destdir$prefix/lib/KestraneSettings"
	if [ -d "$app" ]; then
		find "$app" -depth -type d -empty -delete
	fi
	;;
*)
	echo "usage: $0 install|uninstall BUILD PREFIX [DESTDIR]" >&2
	exit 2
	;;
esac
