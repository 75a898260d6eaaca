/*
 * window_destroyer: destroys the X window whose id it is given (decimal or
 * 0x hexadecimal), as the program that holds a window as its parent does
 * when it goes: a tray that never put an embedded icon in its save-set
 * takes the icon with its own window. Exits 0 once the server has done
 * it, 1 when it could not.
 */
#include <stdio.h>
#include <stdlib.h>

#include <X11/Xlib.h>

namespace {

bool sFailed = false;

int
OnError(Display*, XErrorEvent*)
{
	sFailed = true;
	return 0;
}

} // namespace


int
main(int argc, char** argv)
{
	if (argc != 2) {
		fprintf(stderr, "usage: window_destroyer WINDOW\n");
		return 2;
	}
	Display* display = XOpenDisplay(nullptr);
	if (display == nullptr) {
		fprintf(stderr, "window_destroyer: no display\n");
		return 1;
	}
	XSetErrorHandler(OnError);
	XDestroyWindow(display, (Window)strtoul(argv[1], nullptr, 0));
	XSync(display, False);
	XCloseDisplay(display);
	return sFailed ? 1 : 0;
}
