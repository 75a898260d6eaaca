/*
 * Hot key capture: the naming of keys and modifiers, keys captured instead
 * of typed while the field has the focus, and Clear.
 */
#include "IHotKeyControl.h"

#include <gtest/gtest.h>

#include <string.h>

#include <Autolock.h>
#include <Button.h>
#include <InterfaceDefs.h>
#include <TextView.h>

#include "ITextControl.h"
#include "IVGroup.h"
#include "LayoutTestSupport.h"

KSTEST_VIEW_APP();


namespace {

BMessage
KeyMessage(
	uint32 what, int32 modifiers, int32 key, int32 rawChar, const char* bytes)
{
	BMessage message(what);
	message.AddInt32("modifiers", modifiers);
	message.AddInt32("key", key);
	if (what == B_KEY_DOWN) {
		message.AddInt32("raw_char", rawChar);
		message.AddString("bytes", bytes);
	}
	return message;
}

} // namespace


TEST(IHotKeyControl, NamesModifiersInAFixedOrderThenTheKey)
{
	struct Case {
		int32 modifiers;
		int32 key;
		int32 rawChar;
		const char* name;
	};
	const Case cases[] = {
		{B_COMMAND_KEY | B_SHIFT_KEY, 0x3c, 'a', "shift command a"},
		{B_OPTION_KEY | B_CONTROL_KEY | B_COMMAND_KEY | B_SHIFT_KEY, 0x3c, 'a',
			"shift command control option a"},
		{B_CONTROL_KEY, 0x06, B_FUNCTION_KEY, "control f5"},
		{0, 0x02, B_FUNCTION_KEY, "f1"},
		{0, 0x0d, B_FUNCTION_KEY, "f12"},
		{0, 0x01, B_ESCAPE, "escape"},
		{0, 0x26, B_TAB, "tab"},
		{0, 0x5e, ' ', "space"},
		{0, 0x21, B_PAGE_UP, "page up"},
		{0, 0x47, B_ENTER, "enter"},
		{0, 0x63, B_RIGHT_ARROW, "right"},
		{B_SHIFT_KEY, 0, 0, "shift "},
		{0, 0x10, 0, "special key"},
		{B_CONTROL_KEY, 0x10, 0, "control special key"},
		// Lock keys and the side bits are recorded but not named.
		{B_CAPS_LOCK | B_NUM_LOCK, 0x3c, 'a', "a"},
		{B_SHIFT_KEY | B_LEFT_SHIFT_KEY, 0x12, '1', "shift 1"},
		// Characters beyond ASCII (the layout's ü, š keys) in UTF-8; none
		// for what is no character.
		{0, 0x32, 0xfc, "\xc3\xbc"},
		{B_SHIFT_KEY, 0x3c, 0x161, "shift \xc5\xa1"},
		{0, 0x3c, 0x20ac, "\xe2\x82\xac"},
		{0, 0x3c, 0xd800, ""},
		{0, 0x3c, -5, ""},
		{0, 0, 0, ""},
	};
	IHotKeyControl control("Hotkey", IHotKey());
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		control.SetHotKey(IHotKey(c.modifiers, c.key, c.rawChar));
		EXPECT_STREQ(control.textControl->Text(), c.name);
		IHotKey stored = control.HotKey();
		EXPECT_EQ(stored.modifiers, c.modifiers);
		EXPECT_EQ(stored.key, c.key);
		EXPECT_EQ(stored.rawChar, c.rawChar);
	}
}


TEST(IHotKeyControl, ConstructedHotKeyIsNotShownUntilSet)
{
	IHotKeyControl control("Next", IHotKey(B_COMMAND_KEY, 0x3c, 'a'));
	EXPECT_STREQ(control.textControl->Text(), "");
	EXPECT_EQ(control.HotKey().key, 0x3c);
	EXPECT_FALSE(control.textControl->TextView()->IsEditable());
}


class IHotKeyControlInWindow : public testing::Test {
protected:
	virtual void
	SetUp() override
	{
		IVGroup* root = new IVGroup(0, 1);
		control = new IHotKeyControl("Next", IHotKey());
		root->AddChild(control);
		window = kstest::ShowInWindow(root);
		text = control->textControl->TextView();
		BAutolock lock(window);
		text->MakeFocus(true);
	}

	virtual void
	TearDown() override
	{
		kstest::CloseWindow(window);
	}

	// Sends a key to the focused text view and waits until it was captured.
	void
	Press(const BMessage& key)
	{
		int32 code = -1;
		key.FindInt32("key", &code);
		BMessage copy(key);
		window->PostMessage(&copy, text);
		EXPECT_TRUE(kstest::WaitFor([&] {
			BAutolock lock(window);
			return control->HotKey().key == code;
		}));
	}

	std::string
	Shown()
	{
		BAutolock lock(window);
		return control->textControl->Text();
	}

	BWindow* window;
	IHotKeyControl* control;
	BTextView* text;
};


TEST_F(IHotKeyControlInWindow, CapturesKeysInsteadOfTypingThem)
{
	Press(KeyMessage(B_KEY_DOWN,
		B_SHIFT_KEY | B_COMMAND_KEY | B_LEFT_SHIFT_KEY | B_LEFT_COMMAND_KEY,
		0x3c, 'a', "A"));
	EXPECT_EQ(Shown(), "shift command a");
	EXPECT_EQ(control->HotKey().modifiers,
		B_SHIFT_KEY | B_COMMAND_KEY | B_LEFT_SHIFT_KEY | B_LEFT_COMMAND_KEY);

	// A later press wins; tab with a modifier is captured and the focus
	// stays.
	Press(KeyMessage(B_KEY_DOWN, B_CONTROL_KEY, 0x26, B_TAB, "\t"));
	EXPECT_EQ(Shown(), "control tab");
	{
		BAutolock lock(window);
		EXPECT_EQ(window->CurrentFocus(), text);
	}
	// Plain tab leaves the field for the next control and keeps the hot
	// key: the keyboard alone reaches the rest of a form.
	BMessage tab = KeyMessage(B_KEY_DOWN, 0, 0x26, B_TAB, "\t");
	window->PostMessage(&tab, text);
	EXPECT_TRUE(kstest::WaitFor([&] {
		BAutolock lock(window);
		return window->CurrentFocus() == control->ChildAt(1);
	}));
	EXPECT_EQ(Shown(), "control tab");

	// Keys without a character arrive unmapped.
	Press(KeyMessage(B_UNMODIFIED_KEY_DOWN, B_CONTROL_KEY, 0x10, 0, NULL));
	EXPECT_EQ(Shown(), "control special key");
	EXPECT_EQ(control->HotKey().rawChar, 0);
}


TEST_F(IHotKeyControlInWindow, ClearEmptiesTheHotKey)
{
	Press(KeyMessage(B_KEY_DOWN, B_CONTROL_KEY, 0x06, B_FUNCTION_KEY, "\x10"));
	EXPECT_EQ(Shown(), "control f5");

	BButton* clear = dynamic_cast<BButton*>(control->ChildAt(1));
	ASSERT_NE(clear, nullptr);
	{
		BAutolock lock(window);
		clear->Invoke();
	}
	EXPECT_TRUE(kstest::WaitFor([&] { return Shown().empty(); }));
	BAutolock lock(window);
	IHotKey empty = control->HotKey();
	EXPECT_EQ(empty.modifiers, 0);
	EXPECT_EQ(empty.key, 0);
	EXPECT_EQ(empty.rawChar, 0);
}


TEST_F(IHotKeyControlInWindow, SetEnabledReachesBothChildren)
{
	BAutolock lock(window);
	control->SetEnabled(false);
	EXPECT_FALSE(control->textControl->IsEnabled());
	BButton* clear = dynamic_cast<BButton*>(control->ChildAt(1));
	ASSERT_NE(clear, nullptr);
	EXPECT_FALSE(clear->IsEnabled());
}
