/*
 * IMenuItem: a menu item whose label is translated when it is created and
 * again at each LocaleUpdate (its menu bar's or pop-up field's CalcLayout).
 */
#ifndef IMENUITEM_H
#define IMENUITEM_H

#include <MenuItem.h>
#include <String.h>


class IMenuItem : public BMenuItem {
public:
	// The item owns message.
	IMenuItem(const char* label, BMessage* message, char shortcut = 0,
		uint32 modifiers = 0);
	// An item that opens submenu, labelled with the translation of the
	// menu's name; the item owns the menu.
	explicit IMenuItem(BMenu* submenu, BMessage* message = NULL);
	virtual ~IMenuItem() override;

	void LocaleUpdate();

private:
	// As the program wrote it.
	BString label;
};

#endif // IMENUITEM_H
