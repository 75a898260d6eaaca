/*
 * IMenu: a menu of translating items.
 */
#include "IMenu.h"

#include "IMenuItem.h"


IMenu::IMenu(const char* title, menu_layout layout)
	: BMenu(title, layout)
{
}


IMenu::~IMenu()
{
}


void
IMenu::LocaleUpdate()
{
	for (int32 i = 0; i < CountItems(); i++) {
		IMenuItem* item = dynamic_cast<IMenuItem*>(ItemAt(i));
		if (item == NULL)
			continue;
		item->LocaleUpdate();
		if (IMenu* submenu = dynamic_cast<IMenu*>(item->Submenu()))
			submenu->LocaleUpdate();
	}
}
