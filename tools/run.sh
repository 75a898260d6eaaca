#!/bin/sh
# Starts the program on the user's display. Without one, says that it is the
# display that is missing and how to run the program on a virtual X server
# instead, and ends without an error: the build itself went well.
set -eu
exe="$1"
if [ -z "${DISPLAY:-}" ]; then
	cat >&2 <<MSG

The program is built: $exe
There is no display to show it on (DISPLAY is not set), so it was not
started. To run it on a virtual X server instead:

    xvfb-run -a -s "-screen 0 1280x1024x24" $exe

(xvfb-run comes with the xvfb package, which 'make test' installs.)
MSG
	exit 0
fi
exec "$exe"
