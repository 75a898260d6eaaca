/*
 * Settings, workspaces, hot keys and the process frame of the replicant
 * and the hot-key service.
 */
#include "Desktop.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>

#include <X11/keysym.h>
#include <X11/Xatom.h>

#include <InterfaceDefs.h>
#include <Message.h>

#include "deskbar/ServiceProcess.h"
#include "host/GtkKeyboard.h"
#include "SettingsFile.h"

namespace kestrane {

namespace {

// Turns the stored settings into values both programs act on, and talks to the window manager
// through properties and messages on the root window. The workspace number and count are read from
// the server on each call, so Step and Neighbour take them as arguments and keep no state. A
// program calls PrepareProcess first and OpenServiceDisplay next. The signal handler and the main
// loop share only this pipe: a signal puts a byte in, and the loop ends when the read end becomes
// readable.
int sSignalPipe[2] = {-1, -1};


void
OnSignal(int)
{
	char byte = 1;
	// write() may be called from a signal handler, unlike most of the library. The pipe does not
	// block: if it is full the byte is dropped, and those already in it keep it readable.
	ssize_t written = write(sSignalPipe[1], &byte, 1);
	(void)written;
}


int
OnServerGone(Display*)
{
	// The session is over: nothing is left to clean up on the server.
	_exit(0);
}


long
RootCardinal(Display* display, const char* name, long fallback)
{
	Atom atom = XInternAtom(display, name, False);
	Atom type;
	int format;
	unsigned long count, after;
	unsigned char* data = nullptr;
	long value = fallback;
	// Xlib hands over format 32 data as an array of long, even where long has 64 bits, hence the
	// cast below. A missing property gives type None and leaves the fallback.
	if (XGetWindowProperty(display, DefaultRootWindow(display), atom, 0, 1,
			False, XA_CARDINAL, &type, &format, &count, &after, &data)
			== Success
		&& data != nullptr && type == XA_CARDINAL && format == 32 && count == 1)
		value = *(long*)data;
	if (data != nullptr)
		XFree(data);
	return value;
}


void
ReadHotKey(const BMessage& settings, const char* modifiers, const char* code,
	HotKey* hotKey)
{
	int32 value;
	if (settings.FindInt32(modifiers, &value) == B_OK)
		hotKey->modifiers = value;
	if (settings.FindInt32(code, &value) == B_OK)
		hotKey->key = value;
}

} // namespace


void
DesktopSettings::Load()
{
	SettingsValues defaults;
	rowSize = defaults.rowSize;
	switchDelay = defaults.switchDelay;
	switchMode = defaults.switchMode;
	buttons[0] = defaults.primaryButton;
	buttons[1] = defaults.secondaryButton;
	buttons[2] = defaults.tertiaryButton;
	names.clear();
	// Filling all kWorkspaceCount entries here keeps names[i] in range when the stored names are
	// laid over them below.
	for (int32 i = 0; i < kWorkspaceCount; i++)
		names.push_back(defaults.names[i].String());

	BMessage settings;
	if (!SettingsFile::Load(&settings))
		return;
	const char* text;
	if (settings.FindString(kSettingsImage, &text) == B_OK)
		image = text;
	int32 value;
	if (settings.FindInt32(kSettingsRowSize, &value) == B_OK)
		rowSize = value;
	if (settings.FindInt32(kSettingsSwitchDelay, &value) == B_OK)
		switchDelay = value;
	if (settings.FindInt32(kSettingsSwitchMode, &value) == B_OK)
		switchMode = value;
	const char* buttonKeys[] = {kSettingsPrimaryButton,
		kSettingsSecondaryButton, kSettingsTertiaryButton};
	for (int i = 0; i < 3; i++) {
		if (settings.FindInt32(buttonKeys[i], &value) == B_OK)
			buttons[i] = value;
	}
	ReadHotKey(settings, kSettingsNextModifiers, kSettingsNextCode, &next);
	ReadHotKey(settings, kSettingsPrevModifiers, kSettingsPrevCode, &previous);
	for (int32 i = 0; i < kWorkspaceCount; i++) {
		if (settings.FindString(kSettingsNames, i, &text) == B_OK)
			names[i] = text;
	}
}


int32
Step(int32 current, int32 count, int32 delta)
{
	if (count <= 0)
		return 0;
	// The remainder takes the sign of the dividend: from 0 among 4 by -1 it is -1, which the next
	// line turns into 3. A count of zero must not get this far, as it would divide by zero.
	int32 next = (current + delta) % count;
	return next < 0 ? next + count : next;
}


Edge
EdgeAt(int x, int y, int width, int height)
{
	if (x <= 0)
		return kLeftEdge;
	// Pixels run from 0 to width - 1, so on a screen 1920 wide the right edge is x = 1919.
	if (x >= width - 1)
		return kRightEdge;
	if (y <= 0)
		return kTopEdge;
	if (y >= height - 1)
		return kBottomEdge;
	return kNoEdge;
}


int32
Neighbour(int32 current, int32 count, int32 rows, Edge edge)
{
	if (count <= 0 || current < 0 || current >= count)
		return -1;
	rows = std::max(1, std::min(rows, count));
	// Rounded up, so only the end of the grid can be short: 10 workspaces in 4 rows give 13 / 4 =
	// 3 columns, and the last row holds just workspace 9.
	int32 columns = (count + rows - 1) / rows;
	int32 column = current % columns;
	int32 next = -1;
	switch (edge) {
		case kLeftEdge:
			next = column > 0 ? current - 1 : -1;
			break;
		case kRightEdge:
			next = column + 1 < columns ? current + 1 : -1;
			break;
		case kTopEdge:
			next = current - columns;
			break;
		case kBottomEdge:
			next = current + columns;
			break;
		case kNoEdge:
			break;
	}
	// Catches steps off the top, off the bottom and into the gap of a short last row: with 10 in 3
	// columns, right of 9 or below 7 is 10, which does not exist.
	return next >= 0 && next < count ? next : -1;
}


int32
DesktopCount(Display* display)
{
	return (int32)RootCardinal(display, "_NET_NUMBER_OF_DESKTOPS", 1);
}


int32
CurrentDesktop(Display* display)
{
	return (int32)RootCardinal(display, "_NET_CURRENT_DESKTOP", 0);
}


void
SwitchDesktop(Display* display, int32 index, Time when)
{
	// Asked anyway (a window manager may switch without saying how many
	// workspaces it has), but the user hears once why nothing happens.
	static bool told = false;
	// The fallback is 0 here, not the 1 of DesktopCount, so that a missing property can be told
	// from a single workspace.
	if (!told && RootCardinal(display, "_NET_NUMBER_OF_DESKTOPS", 0) < 1) {
		fprintf(stderr,
			"%s: the desktop names no workspaces to switch between (no "
			"_NET_NUMBER_OF_DESKTOPS on the root window): its window manager "
			"has none, or this is a Wayland session, whose workspaces "
			"XWayland does not reach\n",
			program_invocation_short_name);
		told = true;
	}
	XEvent event = {};
	event.xclient.type = ClientMessage;
	event.xclient.window = DefaultRootWindow(display);
	event.xclient.message_type =
		XInternAtom(display, "_NET_CURRENT_DESKTOP", False);
	event.xclient.format = 32;
	event.xclient.data.l[0] = index;
	event.xclient.data.l[1] = (long)when;
	// The window manager holds the redirect selection on the root window, so this event mask is
	// what makes the message reach it.
	XSendEvent(display, DefaultRootWindow(display), False,
		SubstructureRedirectMask | SubstructureNotifyMask, &event);
	XFlush(display);
}


void
SetDesktopNames(Display* display, const std::vector<std::string>& names)
{
	int32 count = DesktopCount(display);
	std::string list;
	// Each name ends in a NUL, so the list is passed with its size: "A" and "B" make four bytes.
	for (int32 i = 0; i < count && i < (int32)names.size(); i++) {
		list += names[i];
		list += '\0';
	}
	XChangeProperty(display, DefaultRootWindow(display),
		XInternAtom(display, "_NET_DESKTOP_NAMES", False),
		XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
		(const unsigned char*)list.data(), (int)list.size());
	XFlush(display);
}


bool
XKeyFor(const HotKey& hotKey, XKey* xKey)
{
	if (hotKey.key == 0)
		return false;
	unsigned keycode = 0;
	// X keycodes lie between 8 and 255, which leaves 0 free to mean that none was found. The
	// lowest matching keycode wins.
	for (unsigned candidate = 8; candidate < 256; candidate++) {
		if (GtkKeyboard::KeyFor((uint16)candidate, 0) == hotKey.key) {
			keycode = candidate;
			break;
		}
	}
	if (keycode == 0)
		return false;
	unsigned modifiers = 0;
	if (hotKey.modifiers & B_SHIFT_KEY)
		modifiers |= ShiftMask;
	if (hotKey.modifiers & B_COMMAND_KEY)
		modifiers |= Mod1Mask;
	if (hotKey.modifiers & B_CONTROL_KEY)
		modifiers |= ControlMask;
	if (hotKey.modifiers & B_OPTION_KEY)
		modifiers |= Mod4Mask;
	xKey->keycode = keycode;
	xKey->modifiers = modifiers;
	return true;
}


std::vector<unsigned>
LockVariants(Display* display)
{
	// Num Lock's modifier bit is whichever the key map gives it.
	unsigned numLock = 0;
	KeyCode numLockCode = XKeysymToKeycode(display, XK_Num_Lock);
	XModifierKeymap* map = XGetModifierMapping(display);
	if (map != nullptr) {
		for (int bit = 0; bit < 8; bit++) {
			for (int i = 0; i < map->max_keypermod; i++) {
				// The map has max_keypermod slots for each of the eight modifiers, and unused
				// slots hold 0. Without the test for 0, a keyboard lacking Num Lock would match
				// those.
				if (numLockCode != 0
					&& map->modifiermap[bit * map->max_keypermod + i]
						== numLockCode)
					numLock = 1u << bit;
			}
		}
		XFreeModifiermap(map);
	}
	// A grab matches the modifier state exactly, so each lock state needs its own. With Num Lock
	// on bit 4 the variants are 0, 2, 16 and 18.
	std::vector<unsigned> variants{0, LockMask};
	if (numLock != 0) {
		variants.push_back(numLock);
		variants.push_back(numLock | LockMask);
	}
	return variants;
}


int
PrepareProcess()
{
	// The stand-in's lock: held for as long as this process lives, and by
	// nothing it starts.
	fcntl(3, F_SETFD, FD_CLOEXEC);

	// Made before the handlers are installed, so that OnSignal has a descriptor to write to.
	if (pipe2(sSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
		return -1;
	struct sigaction action = {};
	action.sa_handler = OnSignal;
	sigemptyset(&action.sa_mask);
	sigaction(SIGTERM, &action, nullptr);
	sigaction(SIGINT, &action, nullptr);
	sigaction(SIGHUP, &action, nullptr);
	signal(SIGPIPE, SIG_IGN);
	ExitWhenServerGoes();
	return sSignalPipe[0];
}


void
ExitWhenServerGoes()
{
	XSetIOErrorHandler(OnServerGone);
}


Display*
OpenServiceDisplay(const char* group, const char* name, int* status)
{
	Display* display = XOpenDisplay(nullptr);
	if (display == nullptr) {
		fprintf(stderr, "%s: cannot open the display\n", name);
		*status = 1;
		return nullptr;
	}
	// The lock is taken only after the display has opened, so a process that cannot show anything
	// does not keep another from running.
	if (!BPrivate::HoldServiceLock(group, name)) {
		XCloseDisplay(display);
		*status = 0;
		return nullptr;
	}
	return display;
}

} // namespace kestrane
