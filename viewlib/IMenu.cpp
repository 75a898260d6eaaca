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
	TranslateItems(this);
}


void
IMenu::TranslateItems(BMenu* menu)
{
	for (int32 i = 0; i < menu->CountItems(); i++) {
		IMenuItem* item = dynamic_cast<IMenuItem*>(menu->ItemAt(i));
		if (item == NULL)
			continue;
		item->LocaleUpdate();
		// The cast gives NULL for an item without a submenu and for a plain BMenu, so the
		// recursion descends only through IMenu levels and ends there.
		if (IMenu* submenu = dynamic_cast<IMenu*>(item->Submenu()))
			submenu->LocaleUpdate();
	}
}
