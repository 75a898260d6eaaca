/*
 * BMenu: a list of items laid out in a column or a row. A menu that is
 * not a menu bar shows in a pop-up window of its own while it is open.
 */
#ifndef MENU_H
#define MENU_H

#include <InterfaceDefs.h>
#include <View.h>

class BMenuItem;
class BMessenger;

namespace BPrivate {
struct MenuAccess;
}


class BMenu : public BView {
public:
	BMenu(const char* name, menu_layout layout = B_ITEMS_IN_COLUMN);
	virtual ~BMenu() override;

	virtual void AttachedToWindow() override;
	virtual void DetachedFromWindow() override;
	virtual void Draw(BRect updateRect) override;
	virtual void MessageReceived(BMessage* message) override;
	virtual void GetPreferredSize(float* width, float* height) override;

	// The menu owns the items it holds and deletes them with itself.
	bool AddItem(BMenuItem* item);
	bool AddItem(BMenuItem* item, int32 index);
	// Wraps submenu in a new item labelled with the submenu's name.
	bool AddItem(BMenu* submenu);
	bool AddItem(BMenu* submenu, int32 index);
	bool AddSeparatorItem();

	// Removed items are no longer the menu's: the caller deletes them.
	bool RemoveItem(BMenuItem* item);
	BMenuItem* RemoveItem(int32 index);
	bool RemoveItems(int32 index, int32 count, bool deleteItems = false);
	// Removes the item holding submenu; the submenu is the caller's.
	bool RemoveItem(BMenu* submenu);

	BMenuItem* ItemAt(int32 index) const;
	BMenu* SubmenuAt(int32 index) const;
	int32 CountItems() const;
	int32 IndexOf(BMenuItem* item) const;
	int32 IndexOf(BMenu* submenu) const;
	// Searches submenus too.
	BMenuItem* FindItem(uint32 command) const;
	BMenuItem* FindItem(const char* label) const;

	// Affects the items the menu holds now, not those of its submenus nor
	// later ones.
	virtual status_t SetTargetForItems(BHandler* target);
	virtual status_t SetTargetForItems(BMessenger messenger);

	virtual void SetEnabled(bool enabled);
	bool IsEnabled() const;
	// Marking an item unmarks the others. Turning it off also ends
	// label-from-marked.
	virtual void SetRadioMode(bool on);
	bool IsRadioMode() const;
	// Keeps the superitem's label equal to the marked item's; implies radio
	// mode.
	virtual void SetLabelFromMarked(bool on);
	bool IsLabelFromMarked() const;
	virtual void SetTriggersEnabled(bool enabled);
	bool AreTriggersEnabled() const;
	virtual void SetMaxContentWidth(float width);
	float MaxContentWidth() const;

	// The marked item with the lowest index, or NULL.
	BMenuItem* FindMarked();

	BMenu* Supermenu() const;
	BMenuItem* Superitem() const;

	menu_layout Layout() const;

	// Accessibility (Accessible.h).
	virtual void GetAccessibleInfo(accessible_info* info) const override;
	virtual int32 CountAccessibleChildren() const override;
	virtual BAccessible* AccessibleChildAt(int32 index) const override;

protected:
	BMenu(BRect frame, const char* name, uint32 resizingMode, uint32 flags,
		menu_layout layout, bool resizeToFit);

	// The frames of the items in the menu's coordinates.
	void ComputeLayout(float* width, float* height);
	void DrawItems(BRect updateRect);
	int32 ItemIndexAt(BPoint where) const;
	// The item drawn highlighted, -1 for none.
	void SetHighlighted(int32 index);
	int32 Highlighted() const;
	bool IsResizeToFit() const;

private:
	friend class BMenuItem;
	friend class BMenuBar;
	friend class BPopUpMenu;
	friend class BMenuField;
	friend struct BPrivate::MenuAccess;

	struct Data;

	void Init(menu_layout layout, bool resizeToFit);
	void ItemMarked(BMenuItem* item);
	void ItemChanged();
	void UpdateSuperitemLabel();

	Data* data;
};

#endif // MENU_H
