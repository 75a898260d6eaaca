/*
 * The hot-key service of the input-server filter: it grabs the "Next" and
 * "Previous" hot keys of the settings on the root window, whatever the
 * state of Caps Lock and Num Lock, and steps the desktop to the next or
 * previous workspace when one is pressed. A stored settings file that
 * changes is read again and the grabs follow it. A key another program has
 * grabbed is reported once on standard error; the other key still works.
 */
#include <errno.h>
#include <limits.h>
#include <poll.h>
#include <stdio.h>
#include <string.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <string>

#include <Path.h>

#include "Desktop.h"
#include "SettingsFile.h"
#include "storage/BootVolume.h"

namespace {

using namespace kestrane;

bool sGrabRefused = false;


int
OnError(Display*, XErrorEvent* error)
{
	if (error->error_code == BadAccess)
		sGrabRefused = true;
	return 0;
}


class HotKeys {
public:
	explicit HotKeys(Display* connection)
		: display(connection)
	{
	}

	void
	Grab(const DesktopSettings& settings)
	{
		Release();
		const HotKey* keys[] = {&settings.next, &settings.previous};
		const char* names[] = {"Next", "Previous"};
		std::vector<unsigned> variants = LockVariants(display);
		for (int i = 0; i < 2; i++) {
			XKey key;
			grabbed[i] = XKeyFor(*keys[i], &key);
			if (!grabbed[i])
				continue;
			xKeys[i] = key;
			sGrabRefused = false;
			for (unsigned lockMask : variants) {
				XGrabKey(display, key.keycode, key.modifiers | lockMask,
					DefaultRootWindow(display), False, GrabModeAsync,
					GrabModeAsync);
			}
			XSync(display, False);
			std::string described = std::to_string(key.keycode) + "/"
				+ std::to_string(key.modifiers);
			if (sGrabRefused && reported[i] != described) {
				fprintf(stderr,
					"KSServerFilter: the \"%s\" hot key (X key %u, modifiers "
					"0x%x) is taken by another program\n",
					names[i], key.keycode, key.modifiers);
				reported[i] = described;
			}
		}
		locks = variants;
	}

	void
	Release()
	{
		for (int i = 0; i < 2; i++) {
			if (!grabbed[i])
				continue;
			for (unsigned variant : locks) {
				XUngrabKey(display, xKeys[i].keycode,
					xKeys[i].modifiers | variant, DefaultRootWindow(display));
			}
			grabbed[i] = false;
		}
		XSync(display, False);
	}

	// -1 for "Previous", 1 for "Next", 0 for any other key.
	int
	DirectionOf(const XKeyEvent& event) const
	{
		unsigned relevant = ShiftMask | ControlMask | Mod1Mask | Mod4Mask;
		for (int i = 0; i < 2; i++) {
			if (grabbed[i] && event.keycode == xKeys[i].keycode
				&& (event.state & relevant) == xKeys[i].modifiers)
				return i == 0 ? 1 : -1;
		}
		return 0;
	}

private:
	Display* display;
	bool grabbed[2] = {false, false};
	XKey xKeys[2];
	std::vector<unsigned> locks;
	std::string reported[2];
};


// Watches the settings folder: the file is replaced whole when stored.
int
WatchSettings(std::string* leaf)
{
	BPath path;
	if (SettingsFile::GetPath(&path) != B_OK)
		return -1;
	*leaf = path.Leaf();
	BPath folder;
	if (path.GetParent(&folder) != B_OK)
		return -1;
	int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
	if (fd < 0)
		return -1;
	std::string host = BPrivate::HostPathFor(folder.Path());
	if (inotify_add_watch(fd, host.c_str(),
			IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_DELETE)
		< 0) {
		close(fd);
		return -1;
	}
	return fd;
}


bool
SettingsChanged(int fd, const std::string& leaf)
{
	alignas(struct inotify_event) char buffer[4096];
	bool changed = false;
	ssize_t length;
	while ((length = read(fd, buffer, sizeof(buffer))) > 0) {
		for (char* p = buffer; p < buffer + length;) {
			struct inotify_event* event = (struct inotify_event*)p;
			if (event->len > 0 && leaf == event->name)
				changed = true;
			p += sizeof(struct inotify_event) + event->len;
		}
	}
	return changed;
}

} // namespace


int
main()
{
	int signals = PrepareProcess();
	int status;
	Display* display =
		OpenServiceDisplay("input_server", "KSServerFilter", &status);
	if (display == nullptr)
		return status;
	XSetErrorHandler(OnError);

	DesktopSettings settings;
	settings.Load();
	HotKeys keys(display);
	keys.Grab(settings);

	std::string leaf;
	int watch = WatchSettings(&leaf);

	for (;;) {
		while (XPending(display) > 0) {
			XEvent event;
			XNextEvent(display, &event);
			if (event.type != KeyPress)
				continue;
			int direction = keys.DirectionOf(event.xkey);
			if (direction == 0)
				continue;
			int32 count = DesktopCount(display);
			SwitchDesktop(display,
				Step(CurrentDesktop(display), count, direction),
				event.xkey.time);
		}
		struct pollfd fds[3] = {{ConnectionNumber(display), POLLIN, 0},
			{signals, POLLIN, 0}, {watch, POLLIN, 0}};
		if (poll(fds, watch >= 0 ? 3 : 2, -1) < 0 && errno != EINTR)
			break;
		if (fds[1].revents != 0)
			break;
		if (watch >= 0 && fds[2].revents != 0 && SettingsChanged(watch, leaf)) {
			settings.Load();
			keys.Grab(settings);
		}
	}
	keys.Release();
	XCloseDisplay(display);
	return 0;
}
