/*
 * Menus on the headless host: a bar opened by a click and tracked across
 * its titles, items chosen with the pointer and with the keys, the window's
 * hooks around every open menu, command-key shortcuts, pop-up menus run
 * synchronously and asynchronously, and menu fields showing the marked
 * item.
 */
#include <Menu.h>

#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include <MenuBar.h>
#include <MenuField.h>
#include <MenuItem.h>
#include <PopUpMenu.h>
#include <TextControl.h>
#include <TextView.h>

#include "ControlsTestSupport.h"

using kstest::Recorder;
using kstest::TestWindow;

KSTEST_CONTROLS_APP();


namespace {

enum {
	kSave = 3,
	kDefault = 1,
	kDisabled = 7,
	kDeep = 20,
	kDocumentation = 11,
	kHome = 12,
	kQuit = 'quit'
};

const char kDown[] = {B_DOWN_ARROW, 0};
const char kUp[] = {B_UP_ARROW, 0};
const char kRight[] = {B_RIGHT_ARROW, 0};
const char kEnter[] = {B_ENTER, 0};
const char kEscape[] = {B_ESCAPE, 0};


class MenuBarTest : public ::testing::Test {
protected:
	void
	SetUp() override
	{
		recorder = new Recorder;
		bar = new BMenuBar(BRect(0, 0, 399, 20), "bar");
		BMenu* project = new BMenu("Project");
		project->AddItem(new BMenuItem("Save", new BMessage(kSave)));
		project->AddSeparatorItem();
		project->AddItem(new BMenuItem("Default", new BMessage(kDefault)));
		BMenuItem* disabled =
			new BMenuItem("Disabled", new BMessage(kDisabled));
		disabled->SetEnabled(false);
		project->AddItem(disabled);
		BMenu* more = new BMenu("More");
		more->AddItem(new BMenuItem("Deep", new BMessage(kDeep)));
		project->AddItem(more);
		project->AddItem(new BMenuItem("Quit", new BMessage(kQuit), 'Q'));
		bar->AddItem(project);
		BMenu* help = new BMenu("Help");
		help->AddItem(
			new BMenuItem("Documentation", new BMessage(kDocumentation), 'H'));
		help->AddItem(new BMenuItem("Home", new BMessage(kHome)));
		bar->AddItem(help);
		field =
			new BTextControl(BRect(10, 40, 309, 60), "field", "Name", "", NULL);
		window.Add(bar);
		window.Add(field);
		window.Show();
		window.Locked([&] {
			project->SetTargetForItems(recorder);
			more->SetTargetForItems(recorder);
		});
	}

	void
	TearDown() override
	{
		window.Close();
		recorder->Stop();
	}

	// The centre of the bar's title at index, in the bar's coordinates.
	BPoint
	Title(int32 index)
	{
		return window.Locked<BPoint>([&] {
			float w;
			float h;
			bar->GetPreferredSize(&w, &h);
			BRect frame = bar->ItemAt(index)->Frame();
			return BPoint(
				(frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2);
		});
	}

	BMenu*
	Menu(int32 index)
	{
		return window.Locked<BMenu*>([&] { return bar->SubmenuAt(index); });
	}

	Recorder* recorder = nullptr;
	BMenuBar* bar = nullptr;
	BTextControl* field = nullptr;
	TestWindow window;
};

} // namespace


TEST_F(MenuBarTest, ClickOpensAndThePointerChooses)
{
	window.Click(bar, Title(0));
	BWindow* popUp = kstest::WaitForMenu(Menu(0));
	ASSERT_NE(popUp, nullptr);
	EXPECT_EQ(window.MenusBeginning(), 1);
	EXPECT_EQ(window.MenusEnded(), 0);

	// A click on the separator or the disabled item keeps the menu open.
	kstest::ClickItem(Menu(0), 1);
	kstest::ClickItem(Menu(0), 3);
	EXPECT_EQ(kstest::WaitForMenu(Menu(0)), popUp);
	EXPECT_EQ(recorder->Count(kDisabled), 0u);

	kstest::ClickItem(Menu(0), 2);
	ASSERT_TRUE(recorder->WaitFor(kDefault));
	BMessage chosen = recorder->Last(kDefault);
	int32 index = -1;
	EXPECT_EQ(chosen.FindInt32("index", &index), B_OK);
	EXPECT_EQ(index, 2);
	void* source = nullptr;
	EXPECT_EQ(chosen.FindPointer("source", &source), B_OK);
	EXPECT_EQ(
		source, window.Locked<BMenuItem*>([&] { return Menu(0)->ItemAt(2); }));
	EXPECT_TRUE(kstest::WaitForMenuClosed(Menu(0)));
	EXPECT_TRUE(kstest::WaitFor([&] { return window.MenusEnded() == 1; }));
}


TEST_F(MenuBarTest, PressDragReleaseAcrossTitlesAndSubmenus)
{
	// Press on Project, slide to Help (its menu replaces Project's), back,
	// down into More, over to Deep and release there.
	window.Press(bar, Title(0));
	ASSERT_NE(kstest::WaitForMenu(Menu(0)), nullptr);
	window.Move(bar, Title(1));
	ASSERT_NE(kstest::WaitForMenu(Menu(1)), nullptr);
	EXPECT_TRUE(kstest::WaitForMenuClosed(Menu(0)));
	window.Move(bar, Title(0));
	ASSERT_NE(kstest::WaitForMenu(Menu(0)), nullptr);
	kstest::MoveToItem(Menu(0), 4);
	BMenu* more = window.Locked<BMenu*>([&] { return Menu(0)->SubmenuAt(4); });
	ASSERT_NE(kstest::WaitForMenu(more), nullptr);
	kstest::MoveToItem(more, 0);
	kstest::ReleaseOnItem(more, 0);
	ASSERT_TRUE(recorder->WaitFor(kDeep));
	EXPECT_TRUE(kstest::WaitForMenuClosed(more));
	EXPECT_TRUE(kstest::WaitForMenuClosed(Menu(0)));
	// One opening of the bar, however many menus it showed.
	EXPECT_TRUE(kstest::WaitFor([&] { return window.MenusEnded() == 1; }));
	EXPECT_EQ(window.MenusBeginning(), 1);
}


TEST_F(MenuBarTest, KeysMoveAndChoose)
{
	window.Click(bar, Title(0));
	ASSERT_NE(kstest::WaitForMenu(Menu(0)), nullptr);
	// Down skips the separator and the disabled item: Save, Default, More.
	window.Key(kDown);
	window.Key(kDown);
	window.Key(kDown);
	EXPECT_EQ(kstest::Highlighted(Menu(0)), 4);
	window.Key(kUp);
	window.Key(kEnter);
	ASSERT_TRUE(recorder->WaitFor(kDefault));
	EXPECT_TRUE(kstest::WaitForMenuClosed(Menu(0)));

	// Right opens the submenu at the highlighted item; Escape closes one
	// level, then the menu, choosing nothing.
	window.Click(bar, Title(0));
	ASSERT_NE(kstest::WaitForMenu(Menu(0)), nullptr);
	window.Key(kUp);
	window.Key(kUp);
	EXPECT_EQ(kstest::Highlighted(Menu(0)), 4);
	window.Key(kRight);
	BMenu* more = window.Locked<BMenu*>([&] { return Menu(0)->SubmenuAt(4); });
	ASSERT_NE(kstest::WaitForMenu(more), nullptr);
	window.Key(kEscape);
	EXPECT_TRUE(kstest::WaitForMenuClosed(more));
	EXPECT_NE(kstest::WaitForMenu(Menu(0)), nullptr);
	window.Key(kEscape);
	EXPECT_TRUE(kstest::WaitForMenuClosed(Menu(0)));
	EXPECT_TRUE(kstest::WaitFor([&] { return window.MenusEnded() == 2; }));
	window.Sync();
	EXPECT_EQ(recorder->Count(kDeep), 0u);
	EXPECT_EQ(recorder->Count(kDefault), 1u);

	// The keys went to the menu, not to the focused field.
	EXPECT_EQ(window.Locked<std::string>([&] { return field->Text(); }), "");
}


TEST_F(MenuBarTest, ClickOutsideClosesWithoutChoosing)
{
	window.Click(bar, Title(1));
	ASSERT_NE(kstest::WaitForMenu(Menu(1)), nullptr);
	// The click that closes the menu does not reach the field under it.
	BView* input = window.Locked<BView*>([&] { return field->TextView(); });
	window.Click(input, BPoint(5, 5));
	EXPECT_TRUE(kstest::WaitForMenuClosed(Menu(1)));
	window.Sync();
	EXPECT_NE(
		window.Locked<BView*>([&] { return window.Window()->CurrentFocus(); }),
		input);
	EXPECT_EQ(window.ReceivedCount(kDocumentation), 0u);
}


TEST_F(MenuBarTest, ShortcutsInvokeFromAnywhere)
{
	window.Locked([&] { field->TextView()->MakeFocus(true); });
	// Command is Alt on a PC keyboard; the item's letter in any case.
	window.Key("q", B_COMMAND_KEY);
	ASSERT_TRUE(recorder->WaitFor(kQuit));
	// Untargeted, the Help item's message goes to the window.
	window.Key("h", B_COMMAND_KEY);
	ASSERT_TRUE(window.Received(kDocumentation));
	// A shortcut with other modifiers is another one; a disabled item's
	// shortcut does nothing.
	window.Key("q", B_COMMAND_KEY | B_SHIFT_KEY);
	window.Locked([&] { Menu(0)->FindItem(kQuit)->SetEnabled(false); });
	window.Key("q", B_COMMAND_KEY);
	window.Sync();
	EXPECT_EQ(recorder->Count(kQuit), 1u);
	EXPECT_EQ(window.Locked<std::string>([&] { return field->Text(); }), "");
	// The window's hooks ran around each lookup.
	EXPECT_GE(window.MenusEnded(), 4);
	EXPECT_EQ(window.MenusBeginning(), window.MenusEnded());
}


TEST_F(MenuBarTest, ABarLeavingItsWindowClosesItsMenus)
{
	window.Click(bar, Title(0));
	BMenu* menu = Menu(0);
	ASSERT_NE(kstest::WaitForMenu(menu), nullptr);
	window.Locked([&] {
		bar->RemoveSelf();
		delete bar;
	});
	bar = nullptr;
	EXPECT_FALSE(BPrivate::get_open_menu(menu, NULL, NULL, NULL));
	EXPECT_EQ(window.MenusEnded(), 1);

	// The window takes the user's input again.
	BView* input = window.Locked<BView*>([&] { return field->TextView(); });
	window.Click(input, BPoint(5, 5));
	window.Type("ok");
	EXPECT_EQ(window.Locked<std::string>([&] { return field->Text(); }), "ok");
}


TEST_F(MenuBarTest, PreferredSizeIsTheItemsExtent)
{
	BRect last = window.Locked<BRect>([&] {
		float w;
		float h;
		bar->GetPreferredSize(&w, &h);
		return bar->ItemAt(1)->Frame();
	});
	float width;
	float height;
	window.Locked([&] { bar->GetPreferredSize(&width, &height); });
	EXPECT_GT(width, last.right);
	EXPECT_LT(width, last.right + 8);
	// One row high, whatever the bar's frame was.
	EXPECT_LT(height, 40);
	EXPECT_GT(height, last.Height());
	// A longer title widens the bar.
	window.Locked([&] { bar->ItemAt(1)->SetLabel("Help and more help"); });
	float wider;
	window.Locked([&] { bar->GetPreferredSize(&wider, NULL); });
	EXPECT_GT(wider, width);
}


class PopUpTest : public ::testing::Test {
protected:
	void
	SetUp() override
	{
		recorder = new Recorder;
		menu = new BPopUpMenu("pop", false, false);
		for (const char* label : {"Open this link", "Copy the link", "Other"})
			menu->AddItem(new BMenuItem(label, new BMessage('item')));
		menu->SetTargetForItems(recorder);
	}

	void
	TearDown() override
	{
		recorder->Stop();
	}

	// Go in a thread of its own, as a window would call it.
	std::future<BMenuItem*>
	GoAsync(bool delivers, bool openAnyway)
	{
		return std::async(std::launch::async, [this, delivers, openAnyway] {
			return menu->Go(BPoint(200, 200), delivers, openAnyway);
		});
	}

	Recorder* recorder = nullptr;
	BPopUpMenu* menu = nullptr;
};


TEST_F(PopUpTest, SynchronousGoReturnsTheChoice)
{
	auto result = GoAsync(false, true);
	ASSERT_NE(kstest::WaitForMenu(menu), nullptr);
	// Opened at the point asked for.
	EXPECT_EQ(kstest::MenuFrame(menu).LeftTop(), BPoint(200, 200));
	kstest::ClickItem(menu, 1);
	ASSERT_EQ(
		result.wait_for(std::chrono::seconds(5)), std::future_status::ready);
	EXPECT_EQ(result.get(), menu->ItemAt(1));
	// Not delivering: nothing was sent.
	kstest::WaitFor([] { return false; }, std::chrono::milliseconds(50));
	EXPECT_EQ(recorder->Count('item'), 0u);

	// Delivering: the item's message goes out too.
	auto delivered = GoAsync(true, true);
	ASSERT_NE(kstest::WaitForMenu(menu), nullptr);
	kstest::ClickItem(menu, 2);
	ASSERT_EQ(
		delivered.wait_for(std::chrono::seconds(5)), std::future_status::ready);
	EXPECT_EQ(delivered.get(), menu->ItemAt(2));
	EXPECT_TRUE(recorder->WaitFor('item'));
	delete menu;
}


// A menu that opens under the pointer on a press: letting go where it was
// pressed, without a move, ends the click that opened it and chooses
// nothing; the menu stays open for a click on an item.
TEST_F(PopUpTest, ReleaseOfTheOpeningClickChoosesNothing)
{
	kstest::Host()->MovePointer(BPoint(230, 230));
	kstest::Host()->PressButtons(B_PRIMARY_MOUSE_BUTTON);
	auto result = GoAsync(true, false);
	ASSERT_NE(kstest::WaitForMenu(menu), nullptr);
	kstest::ReleaseOnItem(menu, 1);
	EXPECT_NE(result.wait_for(std::chrono::milliseconds(200)),
		std::future_status::ready)
		<< "the release chose an item";
	EXPECT_NE(kstest::WaitForMenu(menu), nullptr);

	kstest::ClickItem(menu, 2);
	ASSERT_EQ(
		result.wait_for(std::chrono::seconds(5)), std::future_status::ready);
	EXPECT_EQ(result.get(), menu->ItemAt(2));
	delete menu;
}


TEST_F(PopUpTest, EscapeAndClickOutsideReturnNull)
{
	auto escaped = GoAsync(true, true);
	ASSERT_NE(kstest::WaitForMenu(menu), nullptr);
	kstest::KeyToMenus(kEscape);
	ASSERT_EQ(
		escaped.wait_for(std::chrono::seconds(5)), std::future_status::ready);
	EXPECT_EQ(escaped.get(), nullptr);

	auto outside = GoAsync(true, true);
	ASSERT_NE(kstest::WaitForMenu(menu), nullptr);
	kstest::ClickScreen(BPoint(20, 20));
	ASSERT_EQ(
		outside.wait_for(std::chrono::seconds(5)), std::future_status::ready);
	EXPECT_EQ(outside.get(), nullptr);
	EXPECT_TRUE(kstest::WaitForMenuClosed(menu));
	EXPECT_EQ(recorder->Count('item'), 0u);
	delete menu;
}


TEST_F(PopUpTest, AsynchronousGoDeliversAndDestroysItself)
{
	// Marks the menu's deletion through its last item's destructor.
	static std::atomic<bool> gone{false};
	struct LastItem : BMenuItem {
		LastItem()
			: BMenuItem("Last", new BMessage('last'))
		{
		}
		~LastItem() override { gone = true; }
	};
	gone = false;
	LastItem* last = new LastItem;
	menu->AddItem(last);
	last->SetTarget(recorder);
	menu->SetAsyncAutoDestruct(true);
	EXPECT_EQ(menu->Go(BPoint(150, 150), true, true, true), nullptr);
	ASSERT_NE(kstest::WaitForMenu(menu), nullptr);
	kstest::ClickItem(menu, 3);
	EXPECT_TRUE(recorder->WaitFor('last'));
	EXPECT_TRUE(kstest::WaitFor([] { return gone.load(); }));
}


TEST_F(PopUpTest, RadioModeMarksTheChoice)
{
	menu->SetRadioMode(true);
	menu->ItemAt(0)->SetMarked(true);
	auto result = GoAsync(false, true);
	ASSERT_NE(kstest::WaitForMenu(menu), nullptr);
	kstest::ClickItem(menu, 2);
	ASSERT_EQ(
		result.wait_for(std::chrono::seconds(5)), std::future_status::ready);
	EXPECT_TRUE(menu->ItemAt(2)->IsMarked());
	EXPECT_FALSE(menu->ItemAt(0)->IsMarked());
	EXPECT_EQ(menu->FindMarked(), menu->ItemAt(2));
	delete menu;
}


TEST(BMenuField, ShowsTheMarkedItemAndOpensOnClick)
{
	Recorder* recorder = new Recorder;
	TestWindow window;
	BPopUpMenu* menu = new BPopUpMenu("none");
	for (const char* label : {"Never", "Automatic", "With tip"})
		menu->AddItem(new BMenuItem(label, new BMessage('mode')));
	menu->ItemAt(1)->SetMarked(true);
	BMenuField* field =
		new BMenuField(BRect(10, 10, 309, 30), "field", "Switch mode", menu);
	window.Add(field);
	window.Show();
	window.Locked([&] {
		menu->SetTargetForItems(recorder);
		field->SetDivider(100);
	});
	EXPECT_STREQ(
		window.Locked<const char*>([&] { return field->MenuItem()->Label(); }),
		"Automatic");
	EXPECT_EQ(window.Locked<BMenu*>([&] { return field->Menu(); }), menu);
	BMenuBar* bar = window.Locked<BMenuBar*>([&] { return field->MenuBar(); });
	EXPECT_EQ(window.Locked<float>([&] { return bar->Frame().left; }), 101);

	window.Click(bar, BPoint(10, 5));
	ASSERT_NE(kstest::WaitForMenu(menu), nullptr);
	kstest::ClickItem(menu, 2);
	ASSERT_TRUE(recorder->WaitFor('mode'));
	EXPECT_TRUE(kstest::WaitFor([&] {
		return window.Locked<bool>([&] {
			return strcmp(field->MenuItem()->Label(), "With tip") == 0;
		});
	}));
	EXPECT_EQ(window.Locked<BMenuItem*>([&] { return menu->FindMarked(); }),
		window.Locked<BMenuItem*>([&] { return menu->ItemAt(2); }));
	EXPECT_FALSE(
		window.Locked<bool>([&] { return menu->ItemAt(1)->IsMarked(); }));

	// From the keyboard: space opens the menu of the focused field, the
	// arrows and Enter choose.
	window.Locked([&] { field->MakeFocus(true); });
	window.Key(" ");
	ASSERT_NE(kstest::WaitForMenu(menu), nullptr);
	window.Key(kDown);
	window.Key(kEnter);
	ASSERT_TRUE(recorder->WaitFor('mode', 2));
	EXPECT_TRUE(kstest::WaitForMenuClosed(menu));
	EXPECT_STREQ(
		window.Locked<const char*>([&] { return field->MenuItem()->Label(); }),
		"Never");

	// A disabled field opens nothing.
	window.Locked([&] { field->SetEnabled(false); });
	window.Click(bar, BPoint(10, 5));
	window.Sync();
	EXPECT_TRUE(kstest::WaitForMenuClosed(menu));
	window.Close();
	recorder->Stop();
}


TEST(BMenuField, WideFieldLeavesClicksToTheViewsBesideIt)
{
	// Laid out fields keep a frame far wider than what they show; the view
	// seen to the right of the bar still gets the click.
	TestWindow window;
	BPopUpMenu* menu = new BPopUpMenu("none");
	menu->AddItem(new BMenuItem("1", NULL));
	menu->ItemAt(0)->SetMarked(true);
	BMenuField* field =
		new BMenuField(BRect(10, 10, 1010, 30), "workspace", "Workspace", menu);
	field->SetDivider(80);
	BTextControl* name =
		new BTextControl(BRect(200, 10, 450, 30), "name", "Name", "", NULL);
	window.Add(field);
	window.Add(name);
	window.Show();
	BView* input = window.Locked<BView*>([&] { return name->TextView(); });

	window.Click(input, BPoint(10, 5));
	EXPECT_EQ(
		window.Locked<BView*>([&] { return window.Window()->CurrentFocus(); }),
		input);
	window.Type("3");
	EXPECT_EQ(window.Locked<std::string>([&] { return name->Text(); }), "3");
	EXPECT_FALSE(BPrivate::get_open_menu(menu, NULL, NULL, NULL));
}
