/*
 * What a Linux desktop reads from a program's X windows beyond their
 * pixels: the window class that ties them to the desktop entry
 * (WM_CLASS, matched against its StartupWMClass), the type of each
 * pop-up, the window icons, and the end of the launch feedback (startup
 * notification). Main thread only, like all of GDK.
 */
#ifndef GTK_DESKTOP_HINTS_H
#define GTK_DESKTOP_HINTS_H

#include <string>

#include <gdk/gdk.h>

#include "host/Host.h"

namespace host {

struct WindowClass {
	// res_name: the program's name as started (ICCCM: argv[0]'s leaf).
	std::string name;
	// res_class: the executable's name, capitalised; what a desktop
	// entry's StartupWMClass names ("KestraneSettings").
	std::string className;
};

// The program's window class, worked out once.
const WindowClass& ProgramWindowClass();

// Before the display opens: GDK's own windows (the group leader) get the
// same class, and the launcher's DESKTOP_STARTUP_ID (taken out of the
// environment at the process's start) is kept for WindowShown.
void PrepareDesktopHints();

// Adds the class to the attributes of a window about to be made.
void AddWindowClass(GdkWindowAttr* attributes, gint* mask);

GdkWindowTypeHint PopUpTypeHint(WindowParams::PopUpKind kind);

// Gives a top-level the application's icons, in every size its icon
// resources have (none when the program carries none).
void SetWindowIcons(GdkWindow* window);

// A top-level has been shown: the first ends the launch feedback the
// desktop started for us (the "remove" message for its startup id).
void WindowShown();
// A second launch handed its startup id to us and we came forward.
void CompleteStartup(const std::string& startupId);

} // namespace host

#endif // GTK_DESKTOP_HINTS_H
