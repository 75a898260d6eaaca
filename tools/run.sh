#!/bin/sh
# Starts the program on the user's display, or says how to run it without one.
set -eu
exe="$1"
if [ -z "${DISPLAY:-}" ]; then
	cat >&2 <<MSG
There is no display (DISPLAY is not set), so there is nowhere to open the
settings window. To run it on a virtual X server instead:

    xvfb-run -a -s "-screen 0 1280x1024x24" $exe

(xvfb-run comes with the xvfb package, which 'make test' installs.)
MSG
	exit 1
fi
exec "$exe"
