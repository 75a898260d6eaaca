/*
 * What other parts of the interface kit (menus, controls, tool tips) need
 * from windows and views beyond the public calls.
 */
#ifndef INTERFACE_WINDOW_PRIVATE_H
#define INTERFACE_WINDOW_PRIVATE_H

#include <functional>

#include <InterfaceDefs.h>
#include <Point.h>

class BMessage;
class BView;
class BWindow;

namespace host {
class HostWindow;
}

namespace BPrivate {

struct WindowAccess {
	// The key menu bar's shortcut lookup: true when one of its items has
	// the shortcut (key is the lower-case character, modifiers without the
	// side bits) and was invoked. Set by the menu bar when attached; an
	// empty function removes it. The window asks it before its own
	// AddShortcut table, wrapping the call in MenusBeginning/MenusEnded.
	typedef std::function<bool(uint32 key, uint32 modifiers)>
		ShortcutHandler;
	static void SetMenuShortcutHandler(BWindow* window,
		ShortcutHandler handler);

	// Keyboard navigation: BView::KeyDown's default calls this for B_TAB
	// (modifiers tell Shift and Control). Process-wide; the controls set it.
	// Returns true when it moved the focus.
	typedef std::function<bool(BWindow* window, BView* focus,
		uint32 modifiers)> NavigationHandler;
	static void SetNavigationHandler(NavigationHandler handler);
	static bool Navigate(BWindow* window, BView* focus, uint32 modifiers);

	// The host window (NULL for offscreen windows).
	static host::HostWindow* HostWindowOf(BWindow* window);

	// A pop-up: no border, exact placement, never takes the focus. Call
	// before the first Show.
	static void SetPopUp(BWindow* window, bool popUp);

	// The views at their depth-first order for navigation.
	static BView* TopView(BWindow* window);
};

struct ViewAccess {
	// Whether the view paints on updates; the window's top view of a
	// window is never returned as a view of the application.
	static bool IsTopView(const BView* view);
};

} // namespace BPrivate

#endif // INTERFACE_WINDOW_PRIVATE_H
