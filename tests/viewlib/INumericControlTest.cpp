/*
 * Numeric fields: the range clamp, reading the text like strtol, and the
 * key filter that refuses every key that would leave the range and lets the
 * window's command shortcuts through.
 */
#include "INumericControl.h"

#include <gtest/gtest.h>

#include <string.h>

#include <Autolock.h>
#include <InterfaceDefs.h>
#include <Message.h>
#include <TextView.h>

#include "host/HeadlessHost.h"
#include "IVGroup.h"
#include "LayoutTestSupport.h"

KSTEST_VIEW_APP();


namespace {

BMessage
KeyDown(const char* bytes)
{
	BMessage message(B_KEY_DOWN);
	if (bytes != NULL) {
		message.AddString("bytes", bytes);
		message.AddInt32("raw_char", (uint8)bytes[0]);
	}
	message.AddInt32("key", 0);
	message.AddInt32("modifiers", 0);
	return message;
}

} // namespace


TEST(INumericControl, ClampsAgainstTheMaximumFirst)
{
	struct Case {
		int32 min;
		int32 max;
		int32 value;
		const char* shown;
	};
	const Case cases[] = {
		{0, 100, 250, "100"},
		{0, 100, -5, "0"},
		{0, 100, 42, "42"},
		{-10, 10, -3, "-3"},
		// With min above max the minimum wins.
		{5, 2, 0, "5"},
		{5, 2, 100, "5"},
		{INT32_MIN, INT32_MAX, INT32_MIN, "-2147483648"},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(
			testing::Message() << c.min << ".." << c.max << " <- " << c.value);
		INumericControl constructed("Delay", c.min, c.max, c.value);
		EXPECT_STREQ(constructed.Text(), c.shown);

		INumericControl set("Delay", c.min, c.max, (c.min + c.max) / 2);
		set.SetValue(c.value);
		EXPECT_STREQ(set.Text(), c.shown);
	}
}


TEST(INumericControl, ValueReadsTheTextLikeStrtol)
{
	struct Case {
		const char* text;
		int32 value;
	};
	const Case cases[] = {
		{"15", 15},
		{"  42", 42},
		{"+7", 7},
		{"-12", -12},
		{"12abc", 12},
		{"", 0},
		{"abc", 0},
		{"- 3", 0},
		// Saturates at the 32-bit limits, as a 32-bit strtol does.
		{"99999999999", INT32_MAX},
		{"-99999999999", INT32_MIN},
	};
	INumericControl field("Row size", 1, 32, 4);
	for (const Case& c : cases) {
		SCOPED_TRACE(c.text);
		field.SetText(c.text);
		// Not clamped: the text may hold anything pasted into it.
		EXPECT_EQ(field.Value(), c.value);
	}
}


TEST(INumericFilter, RefusesEveryKeyThatLeavesTheRange)
{
	struct Case {
		const char* what;
		int32 min;
		int32 max;
		const char* text;
		int32 selectionStart;
		int32 selectionEnd;
		const char* bytes;
		filter_result expected;
	};
	const Case cases[] = {
		{"0 is below 1", 1, 32, "", 0, 0, "0", B_SKIP_MESSAGE},
		{"4 fits", 1, 32, "", 0, 0, "4", B_DISPATCH_MESSAGE},
		{"40 is above 32", 1, 32, "4", 1, 1, "0", B_SKIP_MESSAGE},
		{"a first 5 is below 10", 10, 100, "", 0, 0, "5", B_SKIP_MESSAGE},
		{"5 before 0 gives 50", 10, 100, "0", 0, 0, "5", B_DISPATCH_MESSAGE},
		{"7 replaces the selected 15", 0, 100, "15", 0, 2, "7",
			B_DISPATCH_MESSAGE},
		{"9 replaces the 5 of 15: 19", 0, 18, "15", 1, 2, "9", B_SKIP_MESSAGE},
		{"0 in the middle: 105", 0, 999, "15", 1, 1, "0", B_DISPATCH_MESSAGE},
		{"1 in front: 115", 0, 100, "15", 0, 0, "1", B_SKIP_MESSAGE},
		{"backspace", 1, 32, "4", 1, 1, "\x08", B_DISPATCH_MESSAGE},
		{"tab", 1, 32, "4", 1, 1, "\x09", B_DISPATCH_MESSAGE},
		{"enter", 1, 32, "4", 1, 1, "\x0a", B_DISPATCH_MESSAGE},
		{"left", 1, 32, "4", 1, 1, "\x1c", B_DISPATCH_MESSAGE},
		{"right", 1, 32, "4", 1, 1, "\x1d", B_DISPATCH_MESSAGE},
		{"delete", 1, 32, "4", 1, 1, "\x7f", B_DISPATCH_MESSAGE},
		{"up", 0, 100, "4", 1, 1, "\x1e", B_SKIP_MESSAGE},
		{"home", 0, 100, "4", 1, 1, "\x01", B_SKIP_MESSAGE},
		{"escape", 0, 100, "4", 1, 1, "\x1b", B_SKIP_MESSAGE},
		{"minus", -100, 100, "", 0, 0, "-", B_SKIP_MESSAGE},
		{"plus", 0, 100, "", 0, 0, "+", B_SKIP_MESSAGE},
		{"space", 0, 100, "4", 1, 1, " ", B_SKIP_MESSAGE},
		{"letter", 0, 100, "4", 1, 1, "a", B_SKIP_MESSAGE},
		{"no bytes at all", 0, 100, "4", 1, 1, NULL, B_SKIP_MESSAGE},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		INumericControl field("Delay", c.min, c.max, c.min);
		field.SetText(c.text);
		field.TextView()->Select(c.selectionStart, c.selectionEnd);
		INumericFilter filter(&field);

		BMessage message = KeyDown(c.bytes);
		BHandler* target = field.TextView();
		int32 beeps = host::HeadlessHost::Current()->BeepCount();
		EXPECT_EQ(filter.Filter(&message, &target), c.expected);
		// A refused key beeps; the filter never edits the text itself.
		EXPECT_EQ(host::HeadlessHost::Current()->BeepCount() - beeps,
			c.expected == B_SKIP_MESSAGE ? 1 : 0);
		EXPECT_STREQ(field.Text(), c.text);
	}
}


TEST(INumericFilter, TypedKeysStayWithinTheRange)
{
	IVGroup* root = new IVGroup(0, 1);
	INumericControl* field = new INumericControl("Row size", 1, 32, 4);
	root->AddChild(field);
	BWindow* window = kstest::ShowInWindow(root);

	BTextView* text = field->TextView();
	{
		BAutolock lock(window);
		field->SetText("");
		text->MakeFocus(true);
	}
	// 0 is refused (below 1), 4 taken, 0 refused (40 is above 32), x
	// refused, backspace empties the field, 2 and 5 give 25.
	const char* keys[] = {"0", "4", "0", "x", "\x08", "2", "5"};
	for (const char* key : keys) {
		BMessage message = KeyDown(key);
		window->PostMessage(&message, text);
	}
	EXPECT_TRUE(kstest::WaitFor([&] {
		BAutolock lock(window);
		return strcmp(field->Text(), "25") == 0;
	}));
	kstest::CloseWindow(window);
}


// A key pressed with the command key is a shortcut of the window, not
// typing: it passes the filter without a beep, and the window carries it
// out while the numeric field has the focus.
TEST(INumericFilter, CommandShortcutsReachTheWindow)
{
	host::HeadlessHost* headless = host::HeadlessHost::Current();
	IVGroup* root = new IVGroup(0, 1);
	INumericControl* field = new INumericControl("Row size", 1, 32, 25);
	root->AddChild(field);
	BWindow* window = kstest::ShowInWindow(root, "numeric shortcuts");
	BTextView* text = field->TextView();
	{
		BAutolock lock(window);
		text->MakeFocus(true);
		text->Select(2, 2);
	}
	ASSERT_TRUE(headless->Settle());
	host::HeadlessHost::WindowInfo info;
	ASSERT_TRUE(headless->FindWindow("numeric shortcuts", &info));
	headless->UserActivate(info.id);
	ASSERT_TRUE(headless->Settle());
	int32 beeps = headless->BeepCount();

	// Command+A selects all, Command+C copies it; A alone is refused.
	headless->PressKey(0x3c, B_COMMAND_KEY);
	ASSERT_TRUE(headless->Settle());
	{
		BAutolock lock(window);
		int32 start = -1;
		int32 end = -1;
		text->GetSelection(&start, &end);
		EXPECT_EQ(start, 0);
		EXPECT_EQ(end, 2);
	}
	headless->PressKey(0x4e, B_COMMAND_KEY);
	ASSERT_TRUE(headless->Settle());
	EXPECT_TRUE(
		kstest::WaitFor([&] { return headless->ClipboardText() == "25"; }));
	EXPECT_EQ(headless->BeepCount(), beeps);

	headless->PressKey(0x3c);
	ASSERT_TRUE(headless->Settle());
	EXPECT_EQ(headless->BeepCount(), beeps + 1);
	EXPECT_STREQ(field->Text(), "25");
	kstest::CloseWindow(window);
}
