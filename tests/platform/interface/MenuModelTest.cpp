/*
 * Menus without a window: items by index, label and command, ownership,
 * submenus, radio mode and label-from-marked, enabling and shortcuts.
 */
#include <Menu.h>

#include <gtest/gtest.h>

#include <MenuBar.h>
#include <MenuItem.h>
#include <Message.h>
#include <PopUpMenu.h>

#include "ControlsTestSupport.h"

KSTEST_CONTROLS_APP();


namespace {

// Counts deletions, so that a test can tell which items the menu freed.
struct CountedItem : BMenuItem {
	CountedItem(const char* label, uint32 command = 0)
		: BMenuItem(label, command != 0 ? new BMessage(command) : NULL)
	{
	}

	virtual ~CountedItem() override { deleted++; }

	static inline int deleted = 0;
};

} // namespace


TEST(BMenu, ItemsByIndexLabelAndCommand)
{
	BMenu menu("Project");
	BMenuItem* save = new BMenuItem("Save", new BMessage(3));
	BMenuItem* quit = new BMenuItem("Quit", new BMessage(B_QUIT_REQUESTED));
	EXPECT_TRUE(menu.AddItem(save));
	EXPECT_TRUE(menu.AddItem(quit));
	EXPECT_TRUE(menu.AddSeparatorItem());
	BMenuItem* revert = new BMenuItem("Revert", new BMessage(2));
	// Inserted before Quit; out-of-range indices and items already in a
	// menu are refused.
	EXPECT_TRUE(menu.AddItem(revert, 1));
	EXPECT_FALSE(menu.AddItem(revert));
	BMenuItem* stray = new BMenuItem("Stray", NULL);
	EXPECT_FALSE(menu.AddItem(stray, 9));
	delete stray;

	BMenu* help = new BMenu("Help");
	BMenuItem* documentation =
		new BMenuItem("Documentation", new BMessage(11), 'H');
	help->AddItem(documentation);
	EXPECT_TRUE(menu.AddItem(help));

	ASSERT_EQ(menu.CountItems(), 5);
	EXPECT_EQ(menu.ItemAt(0), save);
	EXPECT_EQ(menu.ItemAt(1), revert);
	EXPECT_EQ(menu.ItemAt(2), quit);
	EXPECT_EQ(menu.ItemAt(5), nullptr);
	EXPECT_EQ(menu.ItemAt(-1), nullptr);
	EXPECT_EQ(menu.IndexOf(quit), 2);
	EXPECT_EQ(menu.IndexOf(help), 4);
	EXPECT_EQ(menu.SubmenuAt(4), help);
	EXPECT_EQ(menu.SubmenuAt(0), nullptr);

	// The wrapping item is labelled with the submenu's name; the submenu
	// knows its item and its menu.
	BMenuItem* helpItem = menu.ItemAt(4);
	EXPECT_STREQ(helpItem->Label(), "Help");
	EXPECT_EQ(helpItem->Submenu(), help);
	EXPECT_EQ(help->Superitem(), helpItem);
	EXPECT_EQ(help->Supermenu(), &menu);
	EXPECT_EQ(menu.Superitem(), nullptr);
	EXPECT_EQ(save->Menu(), &menu);
	EXPECT_EQ(save->Submenu(), nullptr);

	// Searches reach into submenus.
	EXPECT_EQ(menu.FindItem("Documentation"), documentation);
	EXPECT_EQ(menu.FindItem(11), documentation);
	EXPECT_EQ(menu.FindItem(2), revert);
	EXPECT_EQ(menu.FindItem("Nothing"), nullptr);
	EXPECT_EQ(menu.FindItem((uint32)'none'), nullptr);
}


TEST(BMenu, RemovedItemsBelongToTheCaller)
{
	CountedItem::deleted = 0;
	BMenu* menu = new BMenu("menu");
	for (const char* label : {"a", "b", "c", "d", "e"})
		menu->AddItem(new CountedItem(label));
	BMenu* submenu = new BMenu("sub");
	submenu->AddItem(new CountedItem("inner"));
	menu->AddItem(submenu);

	BMenuItem* byIndex = menu->RemoveItem(1);
	ASSERT_NE(byIndex, nullptr);
	EXPECT_STREQ(byIndex->Label(), "b");
	EXPECT_EQ(byIndex->Menu(), nullptr);
	BMenuItem* byPointer = menu->ItemAt(0);
	EXPECT_TRUE(menu->RemoveItem(byPointer));
	EXPECT_FALSE(menu->RemoveItem(byPointer));
	EXPECT_EQ(menu->RemoveItem(17), nullptr);

	// The submenu comes back whole and without its holder.
	EXPECT_TRUE(menu->RemoveItem(submenu));
	EXPECT_EQ(submenu->Superitem(), nullptr);
	EXPECT_EQ(submenu->CountItems(), 1);
	EXPECT_EQ(CountedItem::deleted, 0);

	// RemoveItems deletes only when told to.
	EXPECT_TRUE(menu->RemoveItems(0, 1, true));
	EXPECT_EQ(CountedItem::deleted, 1);
	EXPECT_FALSE(menu->RemoveItems(0, 5, true));
	EXPECT_EQ(menu->CountItems(), 2);

	delete menu;
	EXPECT_EQ(CountedItem::deleted, 3);
	delete byIndex;
	delete byPointer;
	delete submenu;
	EXPECT_EQ(CountedItem::deleted, 6);
}


TEST(BMenu, RadioModeAndLabelFromMarked)
{
	BMenu* choices = new BMenu("Choose one");
	BMenuItem holder(choices);
	BMenuItem* first = new BMenuItem("Never", NULL);
	BMenuItem* second = new BMenuItem("Automatic", NULL);
	BMenuItem* third = new BMenuItem("With tip", NULL);
	choices->AddItem(first);
	choices->AddItem(second);
	choices->AddItem(third);

	// Outside radio mode any number of items stay marked.
	first->SetMarked(true);
	third->SetMarked(true);
	EXPECT_EQ(choices->FindMarked(), first);
	EXPECT_STREQ(holder.Label(), "Choose one");

	// Label-from-marked implies radio mode and shows the marked label.
	choices->SetLabelFromMarked(true);
	EXPECT_TRUE(choices->IsRadioMode());
	EXPECT_STREQ(holder.Label(), "Never");
	second->SetMarked(true);
	EXPECT_FALSE(first->IsMarked());
	EXPECT_FALSE(third->IsMarked());
	EXPECT_EQ(choices->FindMarked(), second);
	EXPECT_STREQ(holder.Label(), "Automatic");

	// Unmarking leaves the menu's name.
	second->SetMarked(false);
	EXPECT_EQ(choices->FindMarked(), nullptr);
	EXPECT_STREQ(holder.Label(), "Choose one");

	// An item added marked takes the mark from the others.
	third->SetMarked(true);
	BMenuItem* added = new BMenuItem("Added", NULL);
	added->SetMarked(true);
	choices->AddItem(added);
	EXPECT_FALSE(third->IsMarked());
	EXPECT_STREQ(holder.Label(), "Added");

	// Ending radio mode ends label-from-marked too.
	choices->SetRadioMode(false);
	EXPECT_FALSE(choices->IsLabelFromMarked());
	first->SetMarked(true);
	EXPECT_TRUE(added->IsMarked());
	EXPECT_STREQ(holder.Label(), "Added");
}


TEST(BPopUpMenu, ConstructorModes)
{
	struct Case {
		bool radio;
		bool fromMarked;
		bool expectRadio;
		bool expectFromMarked;
	};
	const Case cases[] = {
		{true, true, true, true},
		{false, false, false, false},
		{true, false, true, false},
		// Label-from-marked needs radio mode and turns it on.
		{false, true, true, true},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << c.radio << c.fromMarked);
		BPopUpMenu menu("pop", c.radio, c.fromMarked);
		EXPECT_EQ(menu.IsRadioMode(), c.expectRadio);
		EXPECT_EQ(menu.IsLabelFromMarked(), c.expectFromMarked);
	}
}


TEST(BMenuItem, ShortcutsImplyTheCommandKey)
{
	BMenuItem plain("Quit", NULL, 'Q');
	uint32 modifiers = 0;
	EXPECT_EQ(plain.Shortcut(&modifiers), 'Q');
	EXPECT_EQ(modifiers, (uint32)B_COMMAND_KEY);

	BMenuItem shifted("Save As", NULL, 'S', B_SHIFT_KEY);
	shifted.Shortcut(&modifiers);
	EXPECT_EQ(modifiers, (uint32)(B_SHIFT_KEY | B_COMMAND_KEY));

	BMenuItem none("Plain", NULL);
	EXPECT_EQ(none.Shortcut(&modifiers), 0);
	EXPECT_EQ(modifiers, 0u);
}


TEST(BMenuItem, EnablingFollowsTheMenus)
{
	BMenu top("top");
	BMenu* sub = new BMenu("sub");
	BMenuItem* inner = new BMenuItem("inner", NULL);
	sub->AddItem(inner);
	top.AddItem(sub);
	BMenuItem* holder = top.ItemAt(0);
	BSeparatorItem* separator = new BSeparatorItem;
	top.AddItem(separator);

	EXPECT_TRUE(inner->IsEnabled());
	EXPECT_FALSE(separator->IsEnabled());
	separator->SetEnabled(true);
	EXPECT_FALSE(separator->IsEnabled());

	// Disabling the holder disables the submenu and what it holds.
	holder->SetEnabled(false);
	EXPECT_FALSE(sub->IsEnabled());
	EXPECT_FALSE(inner->IsEnabled());
	holder->SetEnabled(true);
	EXPECT_TRUE(inner->IsEnabled());

	// So does disabling a menu higher up.
	top.SetEnabled(false);
	EXPECT_FALSE(inner->IsEnabled());
	EXPECT_FALSE(holder->IsEnabled());
}
