/*
 * Translating menus: items translated when created and again, through any
 * depth of translating submenus, at LocaleUpdate; everything else left as it
 * is.
 */
#include "IMenu.h"

#include <gtest/gtest.h>

#include <MenuItem.h>

#include "IMenuItem.h"
#include "LayoutTestSupport.h"

KSTEST_VIEW_APP();


TEST(IMenu, LocaleUpdateReachesNestedTranslatingMenus)
{
	kstest::ScopedTranslations translations({{"Save", "Speichern"}});
	IMenu top("Project", B_ITEMS_IN_COLUMN);
	IMenuItem* save = new IMenuItem("Save", NULL);
	EXPECT_STREQ(save->Label(), "Speichern");
	top.AddItem(save);
	top.AddSeparatorItem();
	BMenuItem* plain = new BMenuItem("Plain", NULL);
	top.AddItem(plain);

	IMenu* nested = new IMenu("Recent", B_ITEMS_IN_COLUMN);
	IMenuItem* deep = new IMenuItem("Deep", NULL);
	nested->AddItem(deep);
	IMenu* deeper = new IMenu("Older", B_ITEMS_IN_COLUMN);
	IMenuItem* deepest = new IMenuItem("Deepest", NULL);
	deeper->AddItem(deepest);
	IMenuItem* older = new IMenuItem(deeper);
	nested->AddItem(older);
	top.AddItem(new IMenuItem(nested));

	// A translating submenu behind a plain item is not reached.
	IMenu* hidden = new IMenu("Hidden", B_ITEMS_IN_COLUMN);
	IMenuItem* unreached = new IMenuItem("Unreached", NULL);
	hidden->AddItem(unreached);
	top.AddItem(hidden);

	translations.Load({{"Save", "Sichern"}, {"Deep", "Tief"},
		{"Deepest", "Am tiefsten"}, {"Older", "Aelter"}, {"Plain", "Schlicht"},
		{"Unreached", "Erreicht"}, {"Project", "Projekt"}});
	top.LocaleUpdate();

	EXPECT_STREQ(save->Label(), "Sichern");
	EXPECT_STREQ(deep->Label(), "Tief");
	EXPECT_STREQ(deepest->Label(), "Am tiefsten");
	EXPECT_STREQ(older->Label(), "Aelter");
	EXPECT_STREQ(plain->Label(), "Plain");
	EXPECT_STREQ(unreached->Label(), "Unreached");
	// A menu's own title is shown as written.
	EXPECT_STREQ(top.Name(), "Project");
}
