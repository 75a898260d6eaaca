/*
 * What the replicant and the hot-key service share: the settings as they
 * read them, the desktop's workspaces through EWMH, the mapping of a stored
 * hot key back to an X key, and a main loop that ends on SIGTERM and when
 * the X server goes.
 */
#ifndef REPLICANT_DESKTOP_H
#define REPLICANT_DESKTOP_H

#include <string>
#include <vector>

#include <X11/Xlib.h>

#include <SupportDefs.h>

namespace kestrane {

struct HotKey {
	int32 modifiers = 0;
	int32 key = 0;
};

// The stored settings the desktop side uses; the built-in values where
// the file lacks a field or cannot be read.
struct DesktopSettings {
	std::string image;
	int32 rowSize = 4;
	int32 switchDelay = 10;
	int32 switchMode = 0;
	// Actions of the primary, secondary and tertiary buttons.
	int32 buttons[3] = {0, 1, 2};
	HotKey next;
	HotKey previous;
	std::vector<std::string> names;

	void Load();
};

enum { kActionNext = 0, kActionPrevious = 1, kActionMenu = 2 };
enum { kModeNever = 0, kModeAutomatic = 1, kModeShowTip = 2 };

// The workspace after current when stepping by delta among count, wrapping
// at the ends.
int32 Step(int32 current, int32 count, int32 delta);

// The screen edges the pointer can rest on.
enum Edge { kNoEdge, kLeftEdge, kRightEdge, kTopEdge, kBottomEdge };

// The edge the point x, y is on, on a screen of width × height; a corner
// counts as its left or right edge.
Edge EdgeAt(int x, int y, int width, int height);

// The workspaces divided into rows (row after row, each as long as count
// and rows allow): the neighbour of current beyond edge, -1 when current is
// at that end of its row or column. Rows outside 1 to count are taken as
// the nearest of those.
int32 Neighbour(int32 current, int32 count, int32 rows, Edge edge);

int32 DesktopCount(Display* display);
int32 CurrentDesktop(Display* display);
// Asks the window manager to show workspace index.
void SwitchDesktop(Display* display, int32 index, Time when);
// The first names, as many as the desktop has workspaces.
void SetDesktopNames(Display* display, const std::vector<std::string>& names);

struct XKey {
	unsigned keycode = 0;
	unsigned modifiers = 0;
};

// The X key of a stored hot key: the keycode of its key number, and the X
// modifiers of its modifier bits (the lock bits and the left/right
// distinction left out). False for the empty hot key and for key numbers no
// X key has.
bool XKeyFor(const HotKey& hotKey, XKey* xKey);

// The lock combinations a grab has to cover so that Caps Lock and Num Lock
// do not matter.
std::vector<unsigned> LockVariants(Display* display);

// Ends the process with status 0 when the X server goes, and makes SIGTERM,
// SIGINT and SIGHUP readable on the returned descriptor. The lock
// descriptor a stand-in hands over is kept from any child.
int PrepareProcess();

// Ends the process with status 0 when the X server goes: again, after
// something else (a display host) set its own handler for that.
void ExitWhenServerGoes();

// The display of a desktop service, once this process holds the volume's
// lock for the service (group, name). NULL when the service cannot run
// here, with the exit status in status: 1 without a display (said on
// stderr), 0 when another process of the service runs already.
Display* OpenServiceDisplay(const char* group, const char* name, int* status);

} // namespace kestrane

#endif // REPLICANT_DESKTOP_H
