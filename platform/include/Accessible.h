/*
 * BAccessible: what a view (or a menu item) tells the desktop's assistive
 * technologies about itself: its role, name, description, states, value,
 * text and actions, and the accessible children below it.
 *
 * Every BView is one; the defaults describe a plain container whose
 * children are its child views, and the kit's controls fill in the rest.
 * The window calls these hooks in its own thread with the window locked,
 * whenever it has handled its queue while an assistive technology listens,
 * and publishes the result to the host. Actions and text set by an
 * assistive technology arrive as messages and run in the same thread.
 */
#ifndef ACCESSIBLE_H
#define ACCESSIBLE_H

#include <string>
#include <vector>

#include <Rect.h>
#include <SupportDefs.h>

class BView;

enum accessible_role {
	B_ACCESSIBLE_UNKNOWN = 0,
	// Views.
	B_ACCESSIBLE_FILLER,
	B_ACCESSIBLE_PANEL,
	B_ACCESSIBLE_LABEL,
	B_ACCESSIBLE_PUSH_BUTTON,
	B_ACCESSIBLE_CHECK_BOX,
	B_ACCESSIBLE_TEXT,
	B_ACCESSIBLE_COMBO_BOX,
	B_ACCESSIBLE_MENU_BAR,
	B_ACCESSIBLE_MENU,
	B_ACCESSIBLE_MENU_ITEM,
	B_ACCESSIBLE_CHECK_MENU_ITEM,
	B_ACCESSIBLE_SEPARATOR,
	B_ACCESSIBLE_LINK,
	B_ACCESSIBLE_IMAGE,
	B_ACCESSIBLE_TOOL_TIP,
	// Windows.
	B_ACCESSIBLE_FRAME,
	B_ACCESSIBLE_DIALOG,
	B_ACCESSIBLE_ALERT,
	B_ACCESSIBLE_WINDOW
};

// States. Whether a node is on the screen follows from B_ACCESSIBLE_VISIBLE
// and its window being shown.
enum {
	B_ACCESSIBLE_ENABLED = 1 << 0,
	B_ACCESSIBLE_VISIBLE = 1 << 1,
	B_ACCESSIBLE_FOCUSABLE = 1 << 2,
	B_ACCESSIBLE_FOCUSED = 1 << 3,
	B_ACCESSIBLE_CHECKABLE = 1 << 4,
	B_ACCESSIBLE_CHECKED = 1 << 5,
	B_ACCESSIBLE_EDITABLE = 1 << 6,
	B_ACCESSIBLE_SINGLE_LINE = 1 << 7,
	B_ACCESSIBLE_MULTI_LINE = 1 << 8,
	B_ACCESSIBLE_SELECTABLE = 1 << 9,
	B_ACCESSIBLE_SELECTED = 1 << 10,
	B_ACCESSIBLE_DEFAULT = 1 << 11,
	B_ACCESSIBLE_EXPANDABLE = 1 << 12,
	B_ACCESSIBLE_EXPANDED = 1 << 13,
	B_ACCESSIBLE_HAS_POPUP = 1 << 14
};

class BAccessible;

struct accessible_info {
	accessible_role role = B_ACCESSIBLE_FILLER;
	// UTF-8, as shown (translated).
	std::string name;
	std::string description;
	// The shortcut that invokes it, as "<Alt>q".
	std::string keyBinding;
	uint32 states = 0;
	// In window coordinates; invalid when it has no place of its own.
	BRect frame;

	// A text (read-only unless B_ACCESSIBLE_EDITABLE); offsets in bytes,
	// caret -1 when it has none.
	bool hasText = false;
	std::string text;
	int32 caret = -1;
	int32 selectionStart = 0;
	int32 selectionEnd = 0;

	// A number within a range.
	bool hasValue = false;
	double value = 0;
	double minimum = 0;
	double maximum = 0;

	// What DoAccessibleAction(index) does, by index: "click", "press",
	// "activate".
	std::vector<std::string> actions;
	// A link's address.
	std::string uri;

	// The node that names this one (a label placed before a field); NULL
	// when it names itself.
	const BAccessible* labelledBy = nullptr;
};


class BAccessible {
public:
	virtual ~BAccessible();

	virtual void GetAccessibleInfo(accessible_info* info) const;
	virtual int32 CountAccessibleChildren() const;
	virtual BAccessible* AccessibleChildAt(int32 index) const;
	// Performs the action of that index of accessible_info::actions; false
	// when there is none.
	virtual bool DoAccessibleAction(int32 index);
	// Replaces an editable text; false when it is not editable.
	virtual bool SetAccessibleText(const char* text);
};


// A description for views the kit knows no description of, such as the
// help texts of a layout library; NULL or "" for none. Set once, before
// windows show; called in the window's thread.
typedef const char* (*accessible_description_hook)(const BView* view);
void set_accessible_description_hook(accessible_description_hook hook);

#endif // ACCESSIBLE_H
