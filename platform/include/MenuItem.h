/*
 * BMenuItem: one entry of a menu, with a label, a message, an optional
 * keyboard shortcut and a check mark; or the holder of a submenu.
 * BSeparatorItem: a line between groups of items.
 */
#ifndef MENU_ITEM_H
#define MENU_ITEM_H

#include <Accessible.h>
#include <Invoker.h>
#include <Rect.h>

class BMenu;

namespace BPrivate {
struct MenuAccess;
}


class BMenuItem : public BInvoker, public BAccessible {
public:
	// The item owns message from here on. A shortcut always implies the
	// command key; modifiers adds further keys.
	BMenuItem(const char* label, BMessage* message, char shortcut = 0,
		uint32 modifiers = 0);
	// An item that opens submenu; the item owns the menu. Its label is the
	// menu's name.
	BMenuItem(BMenu* submenu, BMessage* message = NULL);
	virtual ~BMenuItem() override;

	virtual void SetLabel(const char* text);
	virtual void SetEnabled(bool enabled);
	virtual void SetMarked(bool marked);
	virtual void SetTrigger(char trigger);
	virtual void SetShortcut(char shortcut, uint32 modifiers);

	const char* Label() const;
	// An item with a submenu is enabled as its submenu is.
	bool IsEnabled() const;
	bool IsMarked() const;
	char Trigger() const;
	char Shortcut(uint32* modifiers = NULL) const;

	BMenu* Submenu() const;
	// The menu the item is in, NULL before it is added.
	BMenu* Menu() const;
	// In the coordinates of the menu, as last laid out.
	BRect Frame() const;

	// Posts a copy of the message with "when", "source" and "index" to the
	// target (the window of the menu when none was set).
	virtual status_t Invoke(BMessage* message = NULL) override;

	virtual void GetContentSize(float* width, float* height);

	// Accessibility (Accessible.h).
	virtual void GetAccessibleInfo(accessible_info* info) const override;
	virtual int32 CountAccessibleChildren() const override;
	virtual BAccessible* AccessibleChildAt(int32 index) const override;
	virtual bool DoAccessibleAction(int32 index) override;

protected:
	bool IsSelected() const;

private:
	friend class BMenu;
	friend struct BPrivate::MenuAccess;

	// The label, the menus, the frame, the shortcut and the state, private
	// to the implementation.
	struct Data;
	Data* data;

protected:
	// For BSeparatorItem.
	explicit BMenuItem(bool isSeparator);
};


class BSeparatorItem : public BMenuItem {
public:
	BSeparatorItem();
	virtual ~BSeparatorItem() override;

	// A separator is never enabled.
	virtual void SetEnabled(bool enabled) override;
	virtual void GetContentSize(float* width, float* height) override;
};

#endif // MENU_ITEM_H
