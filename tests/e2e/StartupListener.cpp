/*
 * Listens for startup notification messages on the root window, as a
 * desktop's launcher does, and prints each complete one as a line
 * ("remove: ID=..."). The messages come as _NET_STARTUP_INFO_BEGIN and
 * _NET_STARTUP_INFO client messages of 20 bytes each, the text ending in
 * its first zero byte. Prints "LISTENING" once it is ready.
 */
#include <stdio.h>
#include <string.h>

#include <map>
#include <string>

#include <X11/Xlib.h>


int
main()
{
	Display* display = XOpenDisplay(nullptr);
	if (display == nullptr) {
		fprintf(stderr, "no display\n");
		return 1;
	}
	Window root = DefaultRootWindow(display);
	Atom begin = XInternAtom(display, "_NET_STARTUP_INFO_BEGIN", False);
	Atom more = XInternAtom(display, "_NET_STARTUP_INFO", False);
	XSelectInput(display, root, PropertyChangeMask);
	XSync(display, False);
	printf("LISTENING\n");
	fflush(stdout);

	// Messages being put together, by the window that sends them.
	std::map<Window, std::string> partial;
	for (;;) {
		XEvent event;
		XNextEvent(display, &event);
		if (event.type != ClientMessage || event.xclient.format != 8)
			continue;
		Atom type = event.xclient.message_type;
		if (type != begin && type != more)
			continue;
		std::string& text = partial[event.xclient.window];
		if (type == begin)
			text.clear();
		const char* bytes = event.xclient.data.b;
		size_t length = strnlen(bytes, 20);
		text.append(bytes, length);
		if (length < 20) {
			printf("%s\n", text.c_str());
			fflush(stdout);
			partial.erase(event.xclient.window);
		}
	}
}
