/*
 * Buttons, check boxes, string views and boxes on the headless host: sizes
 * from the font, clicks and keys as a user makes them, the target of the
 * invocation, the default button, the disabled look and Tab navigation.
 */
#include <Button.h>

#include <gtest/gtest.h>

#include <math.h>

#include <Box.h>
#include <CheckBox.h>
#include <Font.h>
#include <StringView.h>
#include <TextControl.h>
#include <TextView.h>

#include "ControlsTestSupport.h"

using kstest::Recorder;
using kstest::TestWindow;

// Tests controls in two ways: the plain tests build views without a window and read their sizes,
// values and labels directly, while the fixture's tests put views into a shown window and act on
// them as a user would. There each test adds its views, shows the window and then injects clicks
// or keys, touching the views only under the window's lock. Messages go to a Recorder running in
// its own thread or to the window, so a test waits for an expected message before it looks at it.
// The message codes tell which control acted.
KSTEST_CONTROLS_APP();


namespace {

const uint32 kPressed = 'prsd';
const uint32 kToggled = 'tggl';

} // namespace


TEST(Controls, PreferredSizesFollowTheFont)
{
	BFont font(be_plain_font);
	for (float size : {12.0f, 20.0f}) {
		SCOPED_TRACE(size);
		font.SetSize(size);
		font_height height;
		// The metrics belong to the size just set, so they are read again in each round.
		font.GetHeight(&height);

		// A short label keeps the button at its least width, a long one
		// widens it; the default button grows by its frame.
		BButton shortButton(BRect(0, 0, 10, 10), "b", "OK", NULL);
		BButton longButton(BRect(0, 0, 10, 10), "b",
			"Install the replicant into the Deskbar", NULL);
		shortButton.SetFont(&font);
		longButton.SetFont(&font);
		float w;
		float h;
		shortButton.GetPreferredSize(&w, &h);
		// At both sizes "OK" is too short to push the button past 75, so its label does not show
		// in the width.
		EXPECT_EQ(w, 75);
		EXPECT_EQ(h, 12 + ceilf(height.ascent + height.descent));
		longButton.GetPreferredSize(&w, &h);
		EXPECT_EQ(w,
			20
				+ ceilf(font.StringWidth(
					"Install the replicant into the Deskbar")));
		// Proves that the long label is past the least width, so the check above measured the
		// label and not the minimum.
		EXPECT_GT(w, 75);
		// Kept because w and h are overwritten when the default button is measured; both must then
		// have grown by 6.
		float plainWidth = w;
		float plainHeight = h;
		longButton.MakeDefault(true);
		longButton.GetPreferredSize(&w, &h);
		EXPECT_EQ(w, plainWidth + 6);
		EXPECT_EQ(h, plainHeight + 6);

		BCheckBox box(BRect(0, 0, 10, 10), "c", "Always on top", NULL);
		box.SetFont(&font);
		box.GetPreferredSize(&w, &h);
		// One rounding covers both fractions: an ascent of 9.3 and a label 70.4 wide give 12 + 9.3
		// + 70.4 = 91.7, so 92, where rounding each part first would give 93.
		EXPECT_EQ(
			w, ceilf(12 + height.ascent + font.StringWidth("Always on top")));
		EXPECT_EQ(h, ceilf(6 + height.ascent + height.descent));

		BStringView text(BRect(0, 0, 10, 10), "s", "Workspace names");
		text.SetFont(&font);
		text.GetPreferredSize(&w, &h);
		EXPECT_EQ(w, ceilf(font.StringWidth("Workspace names") + 4));
		// Of the three kinds of view measured here, only this one counts the font's leading in its
		// height.
		EXPECT_EQ(
			h, ceilf(height.ascent + height.descent + height.leading + 2));
	}
}


TEST(Controls, ValueAndLabelBookkeeping)
{
	BCheckBox box(BRect(0, 0, 10, 10), "c", "Label", NULL);
	EXPECT_EQ(box.Value(), B_CONTROL_OFF);
	box.SetValue(B_CONTROL_ON);
	EXPECT_EQ(box.Value(), B_CONTROL_ON);
	box.SetLabel(NULL);
	EXPECT_EQ(box.Label(), nullptr);

	// Disabling takes the control out of the keyboard navigation and
	// enabling brings it back.
	EXPECT_NE(box.Flags() & B_NAVIGABLE, 0u);
	box.SetEnabled(false);
	EXPECT_FALSE(box.IsEnabled());
	EXPECT_EQ(box.Flags() & B_NAVIGABLE, 0u);
	box.SetEnabled(true);
	EXPECT_NE(box.Flags() & B_NAVIGABLE, 0u);

	BBox frame(BRect(0, 0, 50, 50));
	EXPECT_EQ(frame.Label(), nullptr);
	frame.SetLabel("Deskbar");
	EXPECT_STREQ(frame.Label(), "Deskbar");
	// Its own label given back (the box once freed it before copying).
	frame.SetLabel(frame.Label());
	EXPECT_STREQ(frame.Label(), "Deskbar");
	frame.SetLabel(NULL);
	EXPECT_EQ(frame.Label(), nullptr);
	EXPECT_EQ(frame.Border(), B_FANCY_BORDER);
}


// Gives each test a fresh window and Recorder. The window takes over the views added to it, so the
// tests create them with new and do not delete them.
class ControlsWindowTest : public ::testing::Test {
protected:
	void
	SetUp() override
	{
		recorder = new Recorder;
	}

	void
	TearDown() override
	{
		// The window goes first, so its controls are gone before the Recorder they report to. The
		// TestWindow destructor calls Close again, which returns at once because its pointer is
		// already null.
		window.Close();
		recorder->Stop();
	}

	// A bare pointer because the looper deletes itself after Stop; nothing may use it from then
	// on.
	Recorder* recorder = nullptr;
	TestWindow window;
};


TEST_F(ControlsWindowTest, ButtonInvokesOnReleaseInside)
{
	BButton* button = new BButton(
		BRect(20, 20, 119, 49), "button", "Save", new BMessage(kPressed));
	BButton* untargeted = new BButton(
		BRect(20, 60, 119, 89), "untargeted", "Revert", new BMessage(kPressed));
	window.Add(button);
	window.Add(untargeted);
	window.Show();
	window.Locked([&] { button->SetTarget(recorder); });

	// Press and release inside: one message naming the button.
	window.Click(button, BPoint(50, 15));
	// The Recorder's thread may still be behind the click, so the test waits, and the assertion
	// ends it before Last is asked for a message that never came.
	ASSERT_TRUE(recorder->WaitFor(kPressed));
	BMessage message = recorder->Last(kPressed);
	void* source = nullptr;
	EXPECT_EQ(message.FindPointer("source", &source), B_OK);
	EXPECT_EQ(source, button);
	int64 when = 0;
	EXPECT_EQ(message.FindInt64("when", &when), B_OK);
	EXPECT_GT(when, 0);

	// Dragged off before the release: no click. Disabled: no click.
	window.Press(button, BPoint(50, 15));
	// The button's top is at 20, so a local y of 80 is 100 in the window: below this button and
	// also below the second one, which ends at 89.
	window.Move(button, BPoint(50, 80));
	window.Release(button, BPoint(50, 80));
	window.Locked([&] { button->SetEnabled(false); });
	window.Click(button, BPoint(50, 15));
	window.Sync();
	// Nothing signals a message that does not come, so the count is read once everything has
	// settled; the 1 is from the first click.
	EXPECT_EQ(recorder->Count(kPressed), 1u);

	// Without a target the window gets the message.
	window.Click(untargeted, BPoint(50, 15));
	ASSERT_TRUE(window.Received(kPressed));
	// Both buttons send the same code, so the unchanged count shows that this message did not go
	// to the Recorder as well.
	EXPECT_EQ(recorder->Count(kPressed), 1u);
}


TEST_F(ControlsWindowTest, CheckBoxTogglesByClickAndSpace)
{
	BCheckBox* box = new BCheckBox(
		BRect(20, 20, 219, 44), "box", "Auto back", new BMessage(kToggled));
	window.Add(box);
	window.Show();
	window.Locked([&] { box->SetTarget(BMessenger(recorder)); });

	window.Click(box, BPoint(5, 10));
	ASSERT_TRUE(recorder->WaitFor(kToggled, 1));
	EXPECT_EQ(window.Locked<int32>([&] { return box->Value(); }), 1);

	// The space key acts on the view with the focus, so the box gets it before the key is sent.
	window.Locked([&] { box->MakeFocus(true); });
	window.Key(" ");
	// Messages add up over the test: the click made the first, the space key makes the second.
	ASSERT_TRUE(recorder->WaitFor(kToggled, 2));
	EXPECT_EQ(window.Locked<int32>([&] { return box->Value(); }), 0);
}


TEST_F(ControlsWindowTest, EnterPressesTheDefaultButton)
{
	BButton* other = new BButton(
		BRect(20, 20, 119, 49), "other", "Default", new BMessage('othr'));
	BButton* save = new BButton(
		BRect(130, 20, 229, 55), "save", "Save", new BMessage(kPressed));
	window.Add(other);
	window.Add(save);
	window.Show();
	window.Locked([&] {
		// Both buttons report to the same Recorder, so they carry different codes to show which
		// one was pressed.
		save->SetTarget(recorder);
		other->SetTarget(recorder);
		save->MakeDefault(true);
	});
	EXPECT_EQ(
		window.Locked<BView*>([&] { return window.Window()->DefaultButton(); }),
		save);

	window.Key("\n");
	ASSERT_TRUE(recorder->WaitFor(kPressed));
	EXPECT_EQ(recorder->Count('othr'), 0u);

	// A focused button answers Enter and space itself.
	window.Locked([&] { other->MakeFocus(true); });
	window.Key(" ");
	window.Key("\n");
	EXPECT_TRUE(recorder->WaitFor('othr', 2));
	// Had Enter also reached the default button, this count would be 2.
	EXPECT_EQ(recorder->Count(kPressed), 1u);
}


TEST_F(ControlsWindowTest, TabWalksTheNavigableViewsInOrder)
{
	BTextControl* name =
		new BTextControl(BRect(10, 10, 209, 30), "name", "Name", "", NULL);
	BCheckBox* disabled =
		new BCheckBox(BRect(10, 40, 209, 60), "disabled", "Disabled", NULL);
	BButton* button = new BButton(BRect(10, 70, 109, 99), "button", "Go", NULL);
	BStringView* label =
		new BStringView(BRect(10, 110, 109, 125), "label", "Not navigable");
	BCheckBox* last =
		new BCheckBox(BRect(10, 130, 209, 150), "last", "Last", NULL);
	window.Add(name);
	window.Add(disabled);
	window.Add(button);
	window.Add(label);
	window.Add(last);
	window.Show();
	window.Locked([&] { disabled->SetEnabled(false); });
	// The focus lands on the text view inside the text control, so the steps compare with that and
	// not with the control itself.
	BView* input = window.Locked<BView*>([&] { return name->TextView(); });

	struct Step {
		const char* key;
		uint32 modifiers;
		BView* focus;
	};
	// Each step starts from the focus the one before it left. Three Tabs pass over the disabled
	// box and the label, the fourth wraps from the last view to the first, and Shift-Tab wraps
	// back and goes on in reverse.
	const Step steps[] = {
		{"\t", 0, input},
		{"\t", 0, button},
		{"\t", 0, last},
		{"\t", 0, input},
		{"\t", B_SHIFT_KEY, last},
		{"\t", B_SHIFT_KEY, button},
	};
	for (const Step& step : steps) {
		// Names the view focused before the key is sent, so a failing step shows where it began.
		SCOPED_TRACE(window.Locked<const char*>([&] {
			BView* focus = window.Window()->CurrentFocus();
			return focus != NULL ? focus->Name() : "none";
		}));
		window.Key(step.key, step.modifiers);
		EXPECT_EQ(window.Locked<BView*>(
					  [&] { return window.Window()->CurrentFocus(); }),
			step.focus);
	}

	// The focused control shows it in the navigation blue.
	rgb_color blue = ui_color(B_KEYBOARD_NAVIGATION_COLOR);
	// The last step left the focus on the button, so the colour may appear there and not in the
	// last box; changing how the steps end changes these two checks.
	EXPECT_GT(window.CountPixels(button, blue), 0);
	EXPECT_EQ(window.CountPixels(last, blue), 0);
}


TEST_F(ControlsWindowTest, DisabledLabelsAreGreyed)
{
	BCheckBox* on = new BCheckBox(BRect(10, 10, 209, 34), "on", "Option", NULL);
	BCheckBox* off =
		new BCheckBox(BRect(10, 40, 209, 64), "off", "Option", NULL);
	window.Add(on);
	window.Add(off);
	window.Show();
	window.Locked([&] { off->SetEnabled(false); });
	window.Sync();

	// The same label: black when enabled, nothing near black when
	// disabled.
	EXPECT_GT(window.CountPixels(on, kstest::IsDark), 10);
	EXPECT_EQ(window.CountPixels(off, kstest::IsDark), 0);
}
