/*
 * key_peer: presses keys the way a keyboard does, by X keycode through the
 * XTest extension, whatever the layout. Each argument is one step:
 * "N" presses and releases keycode N, "+N" presses it, "-N" releases it.
 * Exits 0 once the server has every event, 2 on a bad argument, 1 when the
 * display or XTest is missing.
 */
#include <stdio.h>
#include <stdlib.h>

#include <X11/extensions/XTest.h>
#include <X11/Xlib.h>

int
main(int argc, char** argv)
{
	Display* display = XOpenDisplay(nullptr);
	if (display == nullptr) {
		fprintf(stderr, "key_peer: no display\n");
		return 1;
	}
	int event, error, major, minor;
	if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
		fprintf(stderr, "key_peer: no XTest\n");
		return 1;
	}
	for (int i = 1; i < argc; i++) {
		const char* step = argv[i];
		bool down = true;
		bool up = true;
		if (step[0] == '+') {
			up = false;
			step++;
		} else if (step[0] == '-') {
			down = false;
			step++;
		}
		char* end = nullptr;
		long code = strtol(step, &end, 10);
		if (end == step || *end != '\0' || code < 8 || code > 255) {
			fprintf(stderr, "key_peer: bad step %s\n", argv[i]);
			return 2;
		}
		if (down)
			XTestFakeKeyEvent(display, (unsigned)code, True, CurrentTime);
		if (up)
			XTestFakeKeyEvent(display, (unsigned)code, False, CurrentTime);
		XSync(display, False);
	}
	XCloseDisplay(display);
	return 0;
}
