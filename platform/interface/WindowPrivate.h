/*
 * What other parts of the interface kit (menus, controls, tool tips) need
 * from windows and views beyond the public calls.
 */
#ifndef INTERFACE_WINDOW_PRIVATE_H
#define INTERFACE_WINDOW_PRIVATE_H

#include <functional>

#include <InterfaceDefs.h>
#include <Point.h>
#include <View.h>
#include <Window.h>

class BMessage;

namespace host {
class HostWindow;
}

class BCursor;

namespace BPrivate {

// The cursor calls of the application (Cursor.cpp).
void ShowApplicationCursor(const void* data, const BCursor* cursor, bool sync);
void HideApplicationCursor(bool hide, bool obscure);

struct WindowAccess {
	// The key menu bar's shortcut lookup: true when one of its items has
	// the shortcut (key is the lower-case character, modifiers without the
	// side bits) and was invoked. Set by the menu bar when attached; an
	// empty function removes it. The window asks it before its own
	// AddShortcut table, wrapping the call in MenusBeginning/MenusEnded.
	typedef std::function<bool(uint32 key, uint32 modifiers)> ShortcutHandler;
	static void SetMenuShortcutHandler(
		BWindow* window, ShortcutHandler handler);

	// Keyboard navigation: BView::KeyDown's default calls this for B_TAB
	// (modifiers tell Shift and Control). Process-wide; the controls set it.
	// Returns true when it moved the focus.
	typedef std::function<bool(BWindow* window, BView* focus, uint32 modifiers)>
		NavigationHandler;
	static void SetNavigationHandler(NavigationHandler handler);
	static bool Navigate(BWindow* window, BView* focus, uint32 modifiers);

	// The host window (NULL for offscreen windows).
	static host::HostWindow* HostWindowOf(BWindow* window);

	// A pop-up: no border, exact placement, never takes the focus. Call
	// before the first Show.
	static void SetPopUp(BWindow* window, bool popUp);
	// The pop-up is a menu (not a tip), for the desktop; dropDown: one of
	// a menu bar's. Before the first Show.
	static void SetMenuPopUp(BWindow* window, bool dropDown);

	// The hidden view that holds the window's children (navigation walks
	// from it).
	static BView* TopView(BWindow* window);

	static BWindow::Data*
	DataOf(const BWindow* window)
	{
		return window->data;
	}
};

// Makes the private, never shown window of a bitmap that accepts views.
struct OffscreenWindows {
	static BWindow* Make(BRect bounds);
};

struct ViewAccess {
	// The window's hidden top view, never returned to the application.
	static bool IsTopView(const BView* view);

	static BView::Data*
	DataOf(const BView* view)
	{
		return view->data;
	}
};

} // namespace BPrivate

#endif // INTERFACE_WINDOW_PRIVATE_H
