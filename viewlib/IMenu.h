/*
 * IMenu: a menu that can translate all its translating items again, also in
 * nested translating submenus. Its own title is shown as written.
 */
#ifndef IMENU_H
#define IMENU_H

#include <Menu.h>


class IMenu : public BMenu {
public:
	IMenu(const char* title, menu_layout layout);
	virtual ~IMenu() override;

	// Translates every IMenuItem again and recurses into the IMenu submenus
	// of those items; other items are left alone, with their submenus.
	void LocaleUpdate();

	// The same for the items of any menu, a menu bar's among them.
	static void TranslateItems(BMenu* menu);
};

#endif // IMENU_H
