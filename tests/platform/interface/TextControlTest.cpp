/*
 * Text views and text fields on the headless host: typing, editing keys,
 * selecting with the mouse and with Shift, the clipboard, key filters, the
 * invocation on Enter and on leaving the field, and the metrics a tool tip
 * relies on.
 */
#include <TextControl.h>

#include <gtest/gtest.h>

#include <math.h>

#include <string>
#include <vector>

#include <Button.h>
#include <Clipboard.h>
#include <Cursor.h>
#include <Font.h>
#include <MessageFilter.h>
#include <TextView.h>

#include "ControlsTestSupport.h"
#include "host/HeadlessHost.h"
#include "host/Host.h"

using kstest::Recorder;
using kstest::TestWindow;

KSTEST_CONTROLS_APP();


namespace {

const uint32 kCommitted = 'cmtd';
const uint32 kEdited = 'edtd';


class TextControlTest : public ::testing::Test {
protected:
	void
	SetUp() override
	{
		recorder = new Recorder;
		field = new BTextControl(BRect(10, 10, 309, 30), "field", "Name", "",
			new BMessage(kCommitted));
		other = new BTextControl(
			BRect(10, 50, 309, 70), "other", "Other", "", NULL);
		window.Add(field);
		window.Add(other);
		window.Show();
		window.Locked([&] {
			field->SetTarget(recorder);
			field->SetModificationMessage(new BMessage(kEdited));
			field->TextView()->MakeFocus(true);
		});
	}

	void
	TearDown() override
	{
		window.Close();
		recorder->Stop();
	}

	std::string
	Text()
	{
		return window.Locked<std::string>([&] { return field->Text(); });
	}

	std::pair<int32, int32>
	Selection()
	{
		return window.Locked<std::pair<int32, int32>>([&] {
			int32 start;
			int32 end;
			field->TextView()->GetSelection(&start, &end);
			return std::make_pair(start, end);
		});
	}

	// Where the caret goes for offset, in the input view's coordinates.
	BPoint
	PointAt(int32 offset)
	{
		return window.Locked<BPoint>([&] {
			float height;
			BPoint point = field->TextView()->PointAt(offset, &height);
			return point + BPoint(1, height / 2);
		});
	}

	Recorder* recorder = nullptr;
	BTextControl* field = nullptr;
	BTextControl* other = nullptr;
	TestWindow window;
};


filter_result
skip_digits(BMessage* message, BHandler**, BMessageFilter*)
{
	const char* bytes = NULL;
	if (message->FindString("bytes", &bytes) == B_OK && bytes[0] >= '0'
		&& bytes[0] <= '9')
		return B_SKIP_MESSAGE;
	return B_DISPATCH_MESSAGE;
}

} // namespace


TEST_F(TextControlTest, TypingAndEditingKeys)
{
	window.Type("hello world");
	EXPECT_EQ(Text(), "hello world");
	EXPECT_EQ(Selection(), std::make_pair(11, 11));

	struct Step {
		const char* keys;
		uint32 modifiers;
		const char* text;
		int32 start;
		int32 end;
	};
	const char left[] = {B_LEFT_ARROW, 0};
	const char right[] = {B_RIGHT_ARROW, 0};
	const char home[] = {B_HOME, 0};
	const char end[] = {B_END, 0};
	const char backspace[] = {B_BACKSPACE, 0};
	const char del[] = {B_DELETE, 0};
	const Step steps[] = {
		{left, 0, "hello world", 10, 10},
		{backspace, 0, "hello word", 9, 9},
		{"l", 0, "hello world", 10, 10},
		{home, 0, "hello world", 0, 0},
		{del, 0, "ello world", 0, 0},
		{"H", 0, "Hello world", 1, 1},
		{end, 0, "Hello world", 11, 11},
		// Shift extends from the fixed end; a plain arrow collapses.
		{left, B_SHIFT_KEY, "Hello world", 10, 11},
		{left, B_SHIFT_KEY, "Hello world", 9, 11},
		{right, 0, "Hello world", 11, 11},
		{home, B_SHIFT_KEY, "Hello world", 0, 11},
		{"X", 0, "X", 1, 1},
		// Backspace at the start and delete at the end change nothing.
		{home, 0, "X", 0, 0},
		{backspace, 0, "X", 0, 0},
		{end, 0, "X", 1, 1},
		{del, 0, "X", 1, 1},
	};
	for (const Step& step : steps) {
		SCOPED_TRACE(step.text);
		window.Key(step.keys, step.modifiers);
		EXPECT_EQ(Text(), step.text);
		EXPECT_EQ(Selection(), std::make_pair(step.start, step.end));
	}
}


TEST_F(TextControlTest, MultiByteCharactersMoveAsOne)
{
	// The keyboard types no accents; the text comes from the program.
	window.Locked([&] {
		field->SetText("a\xc3\xa9z");
		field->TextView()->Select(4, 4);
	});
	const char left[] = {B_LEFT_ARROW, 0};
	const char backspace[] = {B_BACKSPACE, 0};
	window.Key(left);
	EXPECT_EQ(Selection(), std::make_pair(3, 3));
	window.Key(backspace);
	EXPECT_EQ(Text(), "az");
	EXPECT_EQ(Selection(), std::make_pair(1, 1));
}


// The caret steps over what reads as one character: a letter with its
// combining accent, a flag of two regional indicators; Control or Option
// with an arrow moves by words. Backspace takes a whole cluster, except in
// scripts typed a code point at a time (a Devanagari vowel sign).
TEST_F(TextControlTest, CaretMovesByClustersAndWords)
{
	const char left[] = {B_LEFT_ARROW, 0};
	const char right[] = {B_RIGHT_ARROW, 0};
	const char backspace[] = {B_BACKSPACE, 0};
	struct Step {
		const char* keys;
		uint32 modifiers;
		const char* text;
		int32 start;
		int32 end;
	};
	struct {
		const char* text;
		std::vector<Step> steps;
	} cases[] = {
		{"ae\xcc\x81\xf0\x9f\x87\xa9\xf0\x9f\x87\xaaz",
			{
				{left, 0, nullptr, 12, 12},
				{left, 0, nullptr, 4, 4},
				{left, 0, nullptr, 1, 1},
				{right, 0, nullptr, 4, 4},
				{right, B_SHIFT_KEY, nullptr, 4, 12},
				{right, 0, nullptr, 12, 12},
				{backspace, 0, "ae\xcc\x81z", 4, 4},
				{backspace, 0, "az", 1, 1},
			}},
		{"one two, three",
			{
				{left, B_CONTROL_KEY, nullptr, 9, 9},
				{left, B_CONTROL_KEY, nullptr, 4, 4},
				{right, B_CONTROL_KEY, nullptr, 7, 7},
				{right, B_OPTION_KEY, nullptr, 14, 14},
				{left, B_OPTION_KEY, nullptr, 9, 9},
				{left, B_CONTROL_KEY | B_SHIFT_KEY, nullptr, 4, 9},
			}},
		{"\xe0\xa4\x95\xe0\xa4\xbf",
			{
				{left, 0, nullptr, 0, 0},
				{right, 0, nullptr, 6, 6},
				{backspace, 0, "\xe0\xa4\x95", 3, 3},
			}},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.text);
		window.Locked([&] {
			field->SetText(c.text);
			int32 length = field->TextView()->TextLength();
			field->TextView()->Select(length, length);
		});
		for (const Step& step : c.steps) {
			SCOPED_TRACE(testing::Message() << step.start << "-" << step.end
											<< " modifiers " << step.modifiers);
			window.Key(step.keys, step.modifiers);
			EXPECT_EQ(Text(), step.text != nullptr ? step.text : c.text);
			EXPECT_EQ(Selection(), std::make_pair(step.start, step.end));
		}
	}
}


// What the input method is composing shows at the caret, pushing the rest
// of the line on, but is not text: it goes when the input method says so
// and when the field loses the focus.
TEST_F(TextControlTest, ComposingTextShowsAtTheCaretOutsideTheText)
{
	window.Locked([&] {
		field->SetText("ab");
		field->TextView()->Select(1, 1);
	});
	auto ink = [&] {
		return window.CountPixels(field->TextView(), [](rgb_color pixel) {
			return pixel.red < 96 && pixel.green < 96 && pixel.blue < 96;
		});
	};
	auto compose = [&](const char* text) {
		BMessage message(host::kMsgHostPreedit);
		message.AddString("text", text);
		message.AddInt32("cursor", (int32)strlen(text));
		field->Window()->PostMessage(&message);
		window.Sync();
	};
	int plain = ink();
	ASSERT_GT(plain, 0);

	compose("mmm");
	EXPECT_GT(ink(), plain);
	EXPECT_EQ(Text(), "ab");
	EXPECT_EQ(Selection(), std::make_pair(1, 1));
	compose("");
	EXPECT_EQ(ink(), plain);

	compose("mmm");
	window.Locked([&] { other->MakeFocus(true); });
	window.Locked([&] { field->MakeFocus(true); });
	window.Locked([&] { field->TextView()->Select(1, 1); });
	EXPECT_EQ(ink(), plain);
	EXPECT_EQ(Text(), "ab");
}


// The input method places its candidate window at the caret: the host
// hears where it is when the focus comes, as it moves, and that the field
// takes no more text once it leaves.
TEST_F(TextControlTest, TheInputMethodIsToldWhereTheCaretIs)
{
	auto caretAt = [&](BTextControl* control, int32 offset) {
		return window.Locked<BRect>([&] {
			BTextView* view = control->TextView();
			float height;
			BPoint point = view->PointAt(offset, &height);
			return view->Window()->ConvertFromScreen(view->ConvertToScreen(
				BRect(point.x, point.y, point.x, point.y + height - 1)));
		});
	};
	auto told = [&] {
		host::HeadlessHost::TextInputInfo info;
		EXPECT_TRUE(kstest::Host()->GetTextInput(window.Id(), &info));
		return info;
	};
	window.Sync();
	host::HeadlessHost::TextInputInfo info = told();
	EXPECT_TRUE(info.enabled);
	EXPECT_EQ(info.caret, caretAt(field, 0));

	window.Type("ab");
	info = told();
	EXPECT_TRUE(info.enabled);
	EXPECT_EQ(info.caret, caretAt(field, 2));
	EXPECT_GT(info.caret.left, caretAt(field, 0).left);

	window.Locked([&] { other->TextView()->MakeFocus(true); });
	info = told();
	EXPECT_TRUE(info.enabled);
	EXPECT_EQ(info.caret, caretAt(other, 0));

	window.Locked([&] {
		other->RemoveSelf();
		delete other;
		other = nullptr;
	});
	info = told();
	EXPECT_FALSE(info.enabled);
}


TEST_F(TextControlTest, MouseSelects)
{
	window.Type("alpha beta gamma");
	BTextView* input =
		window.Locked<BTextView*>([&] { return field->TextView(); });

	// A click puts the caret; a drag selects; a double click takes a word.
	window.Click(input, PointAt(6));
	EXPECT_EQ(Selection(), std::make_pair(6, 6));
	window.Press(input, PointAt(2));
	window.Move(input, PointAt(8));
	window.Release(input, PointAt(8));
	EXPECT_EQ(Selection(), std::make_pair(2, 8));
	window.Click(input, PointAt(13), 2);
	EXPECT_EQ(Selection(), std::make_pair(11, 16));

	// Shift+click extends from the fixed end.
	window.Click(input, PointAt(2));
	window.Click(input, PointAt(10), 1, B_SHIFT_KEY);
	EXPECT_EQ(Selection(), std::make_pair(2, 10));
}


// What the user selects with the mouse is the desktop's primary selection;
// typing and focusing claim nothing. A middle click pastes the primary
// selection at the pointer.
TEST_F(TextControlTest, MouseSelectionIsPrimaryAndTheMiddleButtonPastesIt)
{
	kstest::Host()->SetPrimaryText("another program's");
	window.Type("alpha beta gamma");
	BTextView* input =
		window.Locked<BTextView*>([&] { return field->TextView(); });
	window.Key("a", B_COMMAND_KEY);
	EXPECT_EQ(kstest::Host()->PrimaryText(), "another program's");

	window.Press(input, PointAt(2));
	window.Move(input, PointAt(8));
	window.Release(input, PointAt(8));
	EXPECT_EQ(kstest::Host()->PrimaryText(), "pha be");
	window.Click(input, PointAt(13), 2);
	EXPECT_EQ(kstest::Host()->PrimaryText(), "gamma");

	kstest::Host()->SetPrimaryText("new ");
	kstest::Host()->Click(
		window.Screen(input, PointAt(6)), B_TERTIARY_MOUSE_BUTTON, 1);
	kstest::Settle();
	EXPECT_EQ(Text(), "alpha new beta gamma");
	EXPECT_EQ(Selection(), std::make_pair(10, 10));
	EXPECT_EQ(kstest::Host()->PrimaryText(), "new ");
}


TEST_F(TextControlTest, CutCopyPasteThroughTheClipboard)
{
	window.Type("one two three");
	const char left[] = {B_LEFT_ARROW, 0};
	for (int i = 0; i < 5; i++)
		window.Key(left, B_SHIFT_KEY);
	EXPECT_EQ(Selection(), std::make_pair(8, 13));

	window.Key("c", B_COMMAND_KEY);
	EXPECT_EQ(window.ClipboardText(), "three");
	EXPECT_EQ(Text(), "one two three");

	window.Key("x", B_COMMAND_KEY);
	EXPECT_EQ(Text(), "one two ");

	// The other field gets it pasted, and text from the host clipboard too;
	// a line break arrives as a space in a one-line field.
	window.Locked([&] { other->TextView()->MakeFocus(true); });
	window.Key("v", B_COMMAND_KEY);
	EXPECT_EQ(
		window.Locked<std::string>([&] { return other->Text(); }), "three");
	window.SetClipboardText(" and\nfour");
	window.Key("v", B_COMMAND_KEY);
	EXPECT_EQ(window.Locked<std::string>([&] { return other->Text(); }),
		"three and four");

	// Select all, then typing replaces everything.
	window.Key("a", B_COMMAND_KEY);
	window.Type("z");
	EXPECT_EQ(window.Locked<std::string>([&] { return other->Text(); }), "z");
}


// Keys typed faster than the window handles them act in the order they
// were typed, the edit shortcuts among them.
TEST_F(TextControlTest, EditShortcutsKeepTheirPlaceAmongQueuedKeys)
{
	struct Key {
		char key;
		uint32 modifiers;
	};
	struct Case {
		std::vector<Key> keys;
		const char* text;
		std::pair<int32, int32> selection;
	} cases[] = {
		{{{'a', 0}, {'b', 0}, {'a', B_COMMAND_KEY}, {'c', 0}}, "c", {1, 1}},
		{{{'a', 0}, {'b', 0}, {'a', B_COMMAND_KEY}, {'c', B_COMMAND_KEY},
			 {'z', 0}, {'v', B_COMMAND_KEY}, {'y', 0}},
			"zaby", {4, 4}},
		{{{'a', 0}, {'b', 0}, {'a', B_COMMAND_KEY}, {'x', B_COMMAND_KEY},
			 {'q', 0}},
			"q", {1, 1}},
	};
	for (const Case& c : cases) {
		window.Locked([&] { field->SetText(""); });
		// The window is busy (locked) while the keys arrive: they queue.
		window.Locked([&] {
			for (const Key& key : c.keys) {
				bool shifted = false;
				int32 code = kstest::KeyFor(key.key, &shifted);
				kstest::Host()->PressKey(
					code, key.modifiers | (shifted ? B_SHIFT_KEY : 0));
			}
		});
		EXPECT_EQ(Text(), c.text);
		EXPECT_EQ(Selection(), c.selection) << c.text;
	}
}


// A pasted text far longer than the field, on one line: where the pointer
// clicks is where the caret goes, at the text's end (where the field
// scrolls to), in its middle and at its start, and the text shows there.
TEST_F(TextControlTest, ALongPastedLineKeepsClicksAndDrawing)
{
	std::string text;
	for (int i = 0; text.size() < 30000; i++)
		text += "word" + std::to_string(i) + " ";
	window.SetClipboardText(text);
	window.Key("v", B_COMMAND_KEY);
	ASSERT_EQ(Text(), text);
	BTextView* input =
		window.Locked<BTextView*>([&] { return field->TextView(); });
	int32 length = (int32)text.size();

	struct Place {
		int32 caret;
		std::vector<int32> clicks;
	} places[] = {
		{length, {length - 1, length - 7, length - 12}},
		{length / 2, {length / 2 + 1, length / 2 + 6}},
		{0, {1, 5, 9}},
	};
	for (const Place& place : places) {
		window.Locked([&] {
			input->Select(place.caret, place.caret);
			input->ScrollToSelection();
		});
		kstest::Settle();
		// More than the caret's column alone.
		int32 caret = window.Locked<int32>(
			[&] { return (int32)input->Bounds().Height() + 1; });
		EXPECT_GT(window.CountPixels(input, kstest::IsDark), 2 * caret)
			<< "no text drawn around " << place.caret;
		for (int32 offset : place.clicks) {
			window.Click(input, PointAt(offset));
			EXPECT_EQ(Selection(), std::make_pair(offset, offset));
		}
	}
}


TEST_F(TextControlTest, KeyFilterSeesKeysFirst)
{
	window.Locked([&] {
		field->TextView()->AddFilter(
			new BMessageFilter(B_KEY_DOWN, skip_digits));
	});
	window.Type("a1b22c3");
	EXPECT_EQ(Text(), "abc");
	// Only the edits that happened count as modifications.
	EXPECT_TRUE(recorder->WaitFor(kEdited, 3));
	window.Sync();
	EXPECT_EQ(recorder->Count(kEdited), 3u);
}


TEST_F(TextControlTest, InvokesOnEnterAndWhenLeavingAfterAChange)
{
	const char enter[] = {B_ENTER, 0};
	// Enter without a change since the focus came: nothing.
	window.Key(enter);
	window.Type("Desk");
	window.Key(enter);
	ASSERT_TRUE(recorder->WaitFor(kCommitted, 1));
	BMessage first = recorder->Last(kCommitted);
	void* source = nullptr;
	EXPECT_EQ(first.FindPointer("source", &source), B_OK);
	EXPECT_EQ(source, field);
	// Enter again with the same text: nothing; leaving unchanged: nothing.
	window.Key(enter);
	window.Key("\t");
	window.Sync();
	EXPECT_EQ(recorder->Count(kCommitted), 1u);
	EXPECT_EQ(
		window.Locked<BView*>([&] { return window.Window()->CurrentFocus(); }),
		window.Locked<BView*>([&] { return other->TextView(); }));

	// Coming back by Tab selects all; typing then leaving commits.
	window.Key("\t", B_SHIFT_KEY);
	EXPECT_EQ(Selection(), std::make_pair(0, 4));
	window.Type("bar");
	window.Key("\t");
	ASSERT_TRUE(recorder->WaitFor(kCommitted, 2));
	EXPECT_EQ(Text(), "bar");
	// Each typed character was one modification.
	EXPECT_EQ(recorder->Count(kEdited), 7u);
}


TEST_F(TextControlTest, DisabledFieldIgnoresTheUser)
{
	window.Type("kept");
	window.Locked([&] { field->SetEnabled(false); });
	EXPECT_EQ(
		window.Locked<BView*>([&] { return window.Window()->CurrentFocus(); }),
		nullptr);
	BTextView* input =
		window.Locked<BTextView*>([&] { return field->TextView(); });
	window.Click(input, PointAt(1));
	window.Type("x");
	EXPECT_EQ(Text(), "kept");
	EXPECT_EQ(window.Locked<bool>([&] {
		return input->IsEditable() || input->IsSelectable()
			|| (input->Flags() & B_NAVIGABLE) != 0;
	}),
		false);
	// The text turned grey: nothing near black is left in the field.
	EXPECT_EQ(window.CountPixels(input, kstest::IsDark), 0);
}


TEST_F(TextControlTest, TheTextPointerShowsOverSelectableText)
{
	BTextView* input =
		window.Locked<BTextView*>([&] { return field->TextView(); });
	// The host's own text pointer, or the platform's I-beam shape.
	auto showsTextPointer = [] {
		int32 kind = kstest::Host()->CursorKind();
		if (kind == 1)
			return true;
		std::vector<uint8> shape = kstest::Host()->CursorData();
		return kind == 2 && shape.size() == 68
			&& memcmp(shape.data(), B_CURSOR_I_BEAM->Data(), 68) == 0;
	};
	window.Move(input, BPoint(20, 5));
	EXPECT_TRUE(showsTextPointer());
	// Off the text, and over text that cannot be selected, the standard
	// pointer.
	window.Move(input, BPoint(-60, 5));
	EXPECT_EQ(kstest::Host()->CursorKind(), 0);
	window.Locked([&] { field->SetEnabled(false); });
	window.Move(input, BPoint(20, 5));
	EXPECT_EQ(kstest::Host()->CursorKind(), 0);
}


TEST_F(TextControlTest, DividerPlacesTheField)
{
	window.Locked([&] { field->SetDivider(120); });
	BRect frame =
		window.Locked<BRect>([&] { return field->TextView()->Frame(); });
	EXPECT_EQ(window.Locked<float>([&] { return field->Divider(); }), 120);
	// The field starts past the divider, inside its two-pixel frame.
	EXPECT_EQ(frame.left, 122);
	EXPECT_EQ(frame.right, field->Bounds().right - 2);
	EXPECT_STREQ(
		window.Locked<const char*>([&] { return field->TextView()->Name(); }),
		"_input_");
}


TEST(BTextView, LinesHeightsAndWidths)
{
	BFont font(be_plain_font);
	font_height height;
	font.GetHeight(&height);
	float line = ceilf(height.ascent + height.descent + height.leading);
	BTextView view(BRect(0, 0, 99, 99), "text", BRect(0, 0, 99, 99),
		B_FOLLOW_NONE, B_WILL_DRAW);

	struct Case {
		const char* what;
		const char* text;
		bool wrap;
		int32 lines;
	};
	const Case cases[] = {
		{"empty", "", true, 1},
		{"one line", "short", true, 1},
		{"line breaks", "one\ntwo\nthree", false, 3},
		{"closing break", "one\n", false, 2},
		{"long without wrap", "a long line that cannot fit in a hundred pixels",
			false, 1},
		{"long with wrap", "a long line that cannot fit in a hundred pixels",
			true, 4},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		view.SetWordWrap(c.wrap);
		view.SetText(c.text);
		if (c.lines == 4)
			EXPECT_GE(view.CountLines(), 3);
		else
			EXPECT_EQ(view.CountLines(), c.lines);
		int32 count = view.CountLines();
		// Heights clamp their line numbers.
		EXPECT_EQ(view.TextHeight(0, 2000000), count * line);
		EXPECT_EQ(view.TextHeight(-5, 0), line);
		EXPECT_EQ(view.TextHeight(count, count + 3), 0);
		for (int32 i = 0; i < count; i++) {
			EXPECT_LE(view.LineWidth(i), c.wrap ? 100 : 1000);
		}
		EXPECT_EQ(view.LineWidth(count), 0);
	}

	// Widths are the sum of the line's characters, without the break.
	view.SetWordWrap(false);
	view.SetText("wide line\nw");
	EXPECT_FLOAT_EQ(view.LineWidth(0), font.StringWidth("wide line"));
	EXPECT_FLOAT_EQ(view.LineWidth(1), font.StringWidth("w"));

	// Past the end of a line wrapped inside a word of two-byte letters, a
	// click lands before the line's last letter, never inside it.
	view.SetWordWrap(true);
	view.SetText(
		"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"
		"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"
		"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9");
	ASSERT_GE(view.CountLines(), 2);
	int32 past = view.OffsetAt(BPoint(99, line / 2));
	EXPECT_EQ(past % 2, 0) << past;
	EXPECT_EQ(view.LineAt(past), 0);
	EXPECT_EQ(past, view.OffsetAt(1) - 2);

	// A wider text rectangle wraps again.
	view.SetWordWrap(true);
	view.SetText("a long line that cannot fit in a hundred pixels");
	int32 narrow = view.CountLines();
	view.SetTextRect(BRect(0, 0, 999, 10));
	EXPECT_LT(view.CountLines(), narrow);
	EXPECT_EQ(view.CountLines(), 1);
	EXPECT_EQ(view.TextRect(), BRect(0, 0, 999, 10));
}


TEST(BTextView, EditingCalls)
{
	BTextView view(BRect(0, 0, 99, 99), "text", BRect(0, 0, 99, 99),
		B_FOLLOW_NONE, B_WILL_DRAW);
	view.SetText("workspace");
	EXPECT_EQ(view.TextLength(), 9);
	EXPECT_EQ(view.ByteAt(0), 'w');
	EXPECT_EQ(view.ByteAt(8), 'e');
	EXPECT_EQ(view.ByteAt(9), 0);
	EXPECT_EQ(view.ByteAt(-1), 0);

	// Insert puts the text before the selection and replaces nothing.
	view.Select(4, 9);
	view.Insert("s: ");
	EXPECT_STREQ(view.Text(), "works: space");
	view.Delete(4, 7);
	EXPECT_STREQ(view.Text(), "workspace");
	view.Insert(100, "!", 1);
	EXPECT_STREQ(view.Text(), "workspace!");
	view.Select(0, 4);
	view.Delete();
	EXPECT_STREQ(view.Text(), "space!");
	int32 start;
	int32 end;
	view.GetSelection(&start, &end);
	EXPECT_EQ(start, 0);
	EXPECT_EQ(end, 0);

	// Out-of-range selections are clamped; an unselectable view has none.
	view.Select(-3, 50);
	view.GetSelection(&start, &end);
	EXPECT_EQ(start, 0);
	EXPECT_EQ(end, 6);
	view.MakeSelectable(false);
	view.SelectAll();
	view.GetSelection(&start, &end);
	EXPECT_EQ(start, end);

	// The byte limit never splits a character.
	view.SetText("");
	view.SetMaxBytes(2);
	view.Insert("a\xc3\xa9");
	EXPECT_STREQ(view.Text(), "a");
}
