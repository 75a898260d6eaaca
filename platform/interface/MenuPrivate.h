/*
 * What the menu classes and their pop-up windows share beyond the public
 * calls: layout and drawing of a menu into any view, and the tracking of
 * open menus.
 */
#ifndef INTERFACE_MENU_PRIVATE_H
#define INTERFACE_MENU_PRIVATE_H

#include <vector>

#include <MenuItem.h>
#include <Messenger.h>
#include <Point.h>
#include <Rect.h>

class BMenu;
class BMenuBar;
class BMenuItem;
class BView;
class BWindow;


struct BMenuItem::Data {
	char* label = nullptr;
	BMenu* submenu = nullptr;
	// The menu the item belongs to.
	BMenu* super = nullptr;
	BRect frame = BRect(0, 0, -1, -1);
	uint32 modifierKeys = 0;
	char shortcutChar = 0;
	char triggerChar = 0;
	bool enabled = true;
	bool marked = false;
	bool selected = false;
	bool separator = false;
};


namespace BPrivate {

enum {
	// To a menu bar from its tracking thread: "index" int32, the title to
	// show highlighted.
	kMsgMenuBarHighlight = 'mnHL',
	// To a menu bar: tracking ended; "item" pointer, the item chosen or
	// NULL.
	kMsgMenuBarDone = 'mnDN'
};

struct MenuAccess {
	static void SetSuperitem(BMenu* menu, BMenuItem* item);
	static void ItemChanged(BMenu* menu);
	static void ItemMarked(BMenu* menu, BMenuItem* item);

	// Where an item without a target of its own delivers: the window of
	// the menu bar or field the menu hangs from, else the window that opened
	// the pop-up.
	static BMessenger DefaultTarget(BMenu* menu);
	static void SetFallbackTarget(BMenu* menu, BMessenger target);

	// Lays the items out with measurer's font; the size of the whole menu.
	static void Layout(
		BMenu* menu, const BView* measurer, float* width, float* height);
	// Draws the menu's items (as laid out) into target.
	static void Draw(
		BMenu* menu, BView* target, BRect updateRect, int32 highlighted);
	static int32 ItemIndexAt(BMenu* menu, BPoint where);
	static void SetBarHighlight(BMenu* bar, int32 index);
	// Sizes a resize-to-fit bar to its items again (MenuBar.cpp).
	static void Refit(BMenuBar* bar);
	// Invokes the item of menu or its submenus with that command-key
	// shortcut; key is compared without case, modifiers by the shift,
	// command, control and option bits. True when an item has the shortcut,
	// also a disabled one (which is not invoked).
	static bool InvokeShortcut(BMenu* menu, uint32 key, uint32 modifiers);
	// Opens the menu of the bar's item at index, as a click on it would.
	static void OpenBarItem(BMenuBar* bar, int32 index, bool byKeyboard);
};


// The titles of a menu bar as they were when one of its menus opened:
// tracking reads this copy, never the bar, which belongs to its window's
// thread.
struct MenuBarTitles {
	BMessenger bar;
	// The bar's bounds on the screen, and each title's frame there.
	BRect screenFrame;
	std::vector<BRect> frames;
	std::vector<BMenu*> menus;
	int32 open = -1;
	// Names the tracking for end_menu_tracking; never dereferenced.
	const void* owner = nullptr;
};

// Ends the tracking of the bar's menus started with titles.owner == owner,
// as if the user dismissed them, and returns once the menus are closed.
// For a bar that leaves its window while one of its menus is open.
void end_menu_tracking(const void* owner);

// Opens menu as a pop-up at screenWhere and tracks it until it closes, in
// the calling thread. With titles (may be NULL) the pointer can move on to
// the bar's other menus. The chosen item (NULL when dismissed) is returned;
// nothing is invoked here. sticky: the menu stays open when the button that
// opened it goes up. owner: the window of the calling thread, kept painted
// while it waits (NULL for none).
BMenuItem* track_menu(BMenu* menu, BPoint screenWhere,
	const MenuBarTitles* titles, bool sticky, bool byKeyboard, BWindow* owner);

// Whether menu shows in an open pop-up now; its window, its frame on the
// screen and the highlighted item. For tests and for the hosts.
bool get_open_menu(
	BMenu* menu, BWindow** window, BRect* screenFrame, int32* highlighted);

// Pointer and key events that open menus received and have not handled
// yet: tests wait for 0 after acting on a menu.
int32 pending_menu_events();

// The bar of a menu field changed its item: the field places it again
// (MenuField.cpp).
void menu_field_bar_changed(BView* field);

// Drops the pointer and key events that reached window while a menu of it
// was open (they were meant for the menu).
void begin_menu_input_block(BWindow* window);
void end_menu_input_block(BWindow* window);

} // namespace BPrivate

#endif // INTERFACE_MENU_PRIVATE_H
