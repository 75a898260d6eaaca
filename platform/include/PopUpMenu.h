/*
 * BPopUpMenu: a menu that opens at a point of the screen on request and
 * reports the item chosen.
 */
#ifndef POP_UP_MENU_H
#define POP_UP_MENU_H

#include <Menu.h>


class BPopUpMenu : public BMenu {
public:
	BPopUpMenu(const char* name, bool radioMode = true,
		bool labelFromMarked = true, menu_layout layout = B_ITEMS_IN_COLUMN);
	virtual ~BPopUpMenu() override;

	// Opens the menu with its left-top corner at where (screen
	// coordinates). Synchronous: returns the item chosen (still the menu's)
	// or NULL when the menu was dismissed; the item's message is posted
	// only when deliversMessage is true. openAnyway keeps the menu open
	// after the button that opened it is released. Asynchronous: returns
	// NULL at once.
	BMenuItem* Go(BPoint where, bool deliversMessage = false,
		bool openAnyway = false, bool async = false);
	BMenuItem* Go(BPoint where, bool deliversMessage, bool openAnyway,
		BRect clickToOpen, bool async = false);

	// Delete the menu when an asynchronous Go ends. After a synchronous Go
	// the caller deletes it.
	void SetAsyncAutoDestruct(bool on);
	bool AsyncAutoDestruct() const;

private:
	// Whether Go deletes the menu, private to the implementation.
	struct Data;
	Data* data;
};

#endif // POP_UP_MENU_H
