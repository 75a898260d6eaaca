/*
 * The alert: the index of the button the user presses, synchronously and
 * through an invoker, the default button on Enter, and the buttons laid
 * out by their width mode.
 */
#include <Alert.h>

#include <gtest/gtest.h>

#include <thread>

#include <Button.h>
#include <Invoker.h>
#include <TextView.h>

#include "ControlsTestSupport.h"

using kstest::Recorder;

KSTEST_CONTROLS_APP();


namespace {

// Waits until the window with that title shows, then acts as the user.
std::thread
WhenShown(const std::string& title, std::function<void()> action)
{
	return std::thread([title, action] {
		host::HeadlessHost::WindowInfo info;
		bool shown = kstest::WaitFor([&] {
			return kstest::Host()->FindWindow(title.c_str(), &info)
				&& info.shown;
		});
		EXPECT_TRUE(shown) << title;
		kstest::Settle();
		if (shown)
			action();
	});
}


BPoint
ButtonCentre(BAlert* alert, int32 index)
{
	BButton* button = alert->ButtonAt(index);
	BRect bounds = button->Bounds();
	return button->ConvertToScreen(
		BPoint(bounds.Width() / 2, bounds.Height() / 2));
}

} // namespace


TEST(BAlert, GoReturnsTheIndexOfTheButtonClicked)
{
	for (int32 index = 0; index < 3; index++) {
		SCOPED_TRACE(index);
		std::string title = "alert-" + std::to_string(index);
		BAlert* alert = new BAlert(title.c_str(),
			"The settings could not be saved. Try again?", "Cancel", "Later",
			"Try again", B_WIDTH_AS_USUAL, B_WARNING_ALERT);
		// A new window belongs to the thread that made it until Go shows
		// it.
		BPoint where = ButtonCentre(alert, index);
		std::thread user =
			WhenShown(title, [where] { kstest::ClickScreen(where); });
		EXPECT_EQ(alert->Go(), index);
		user.join();
	}
}


TEST(BAlert, EnterPressesTheLastButton)
{
	BAlert* alert =
		new BAlert("alert-enter", "Install Kestrane now?", "Cancel", "Install");
	EXPECT_TRUE(alert->ButtonAt(1)->IsDefault());
	EXPECT_FALSE(alert->ButtonAt(0)->IsDefault());
	EXPECT_EQ(alert->ButtonAt(2), nullptr);
	std::thread user = WhenShown("alert-enter", [] {
		const char enter[] = {B_ENTER, 0};
		kstest::PressKey(enter);
	});
	EXPECT_EQ(alert->Go(), 1);
	user.join();
}


// Escape dismisses an alert with one button; with a choice to make it
// presses nothing.
TEST(BAlert, EscapeDismissesAnAlertOfOneButton)
{
	BAlert* alert = new BAlert("alert-escape", "No application opens links.",
		"OK", nullptr, nullptr, B_WIDTH_AS_USUAL, B_WARNING_ALERT);
	std::thread user = WhenShown("alert-escape", [] {
		const char escape[] = {B_ESCAPE, 0};
		kstest::PressKey(escape);
	});
	EXPECT_EQ(alert->Go(), 0);
	user.join();

	alert = new BAlert(
		"alert-escape-two", "Install Kestrane now?", "Cancel", "Install");
	std::thread other = WhenShown("alert-escape-two", [alert] {
		const char escape[] = {B_ESCAPE, 0};
		kstest::PressKey(escape);
		kstest::Settle();
		kstest::ClickScreen(ButtonCentre(alert, 0));
	});
	EXPECT_EQ(alert->Go(), 0);
	other.join();
}


TEST(BAlert, GoWithAnInvokerSendsWhich)
{
	Recorder* recorder = new Recorder;
	BAlert* alert = new BAlert("alert-async", "No preferred application.", "Ok",
		NULL, NULL, B_WIDTH_AS_USUAL, B_STOP_ALERT);
	BPoint where = ButtonCentre(alert, 0);
	EXPECT_EQ(alert->Go(new BInvoker(new BMessage('answ'), recorder)), B_OK);
	kstest::WaitFor([] {
		host::HeadlessHost::WindowInfo info;
		return kstest::Host()->FindWindow("alert-async", &info) && info.shown;
	});
	kstest::Settle();
	kstest::ClickScreen(where);
	ASSERT_TRUE(recorder->WaitFor('answ'));
	int32 which = -1;
	EXPECT_EQ(recorder->Last('answ').FindInt32("which", &which), B_OK);
	EXPECT_EQ(which, 0);
	// The alert closed itself.
	EXPECT_TRUE(kstest::WaitFor([] {
		host::HeadlessHost::WindowInfo info;
		return !kstest::Host()->FindWindow("alert-async", &info) || !info.shown;
	}));
	recorder->Stop();
}


TEST(BAlert, ButtonsFollowTheirWidthMode)
{
	struct Case {
		button_width mode;
		bool sameWidth;
	};
	const Case cases[] = {
		{B_WIDTH_AS_USUAL, false},
		{B_WIDTH_FROM_WIDEST, true},
		{B_WIDTH_FROM_LABEL, false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.mode);
		BAlert* alert = new BAlert("alert-widths", "Text", "OK",
			"A much longer label", "Go", c.mode, B_INFO_ALERT);
		BRect frames[3];
		for (int32 i = 0; i < 3; i++)
			frames[i] = alert->ButtonAt(i)->Frame();
		// The default button's heavier frame is not part of the width.
		float widths[3] = {
			frames[0].Width(), frames[1].Width(), frames[2].Width() - 6};
		if (c.sameWidth) {
			EXPECT_EQ(widths[0], widths[1]);
			EXPECT_EQ(widths[2], widths[1]);
		} else {
			EXPECT_LT(widths[0], widths[1]);
		}
		if (c.mode == B_WIDTH_AS_USUAL) {
			EXPECT_GE(widths[0], 75);
		}
		if (c.mode == B_WIDTH_FROM_LABEL) {
			EXPECT_LT(widths[0], 75);
		}
		// Left to right in index order, the last at the right edge, all
		// below the text.
		EXPECT_LT(frames[0].right, frames[1].left);
		EXPECT_LT(frames[1].right, frames[2].left);
		BRect bounds = alert->Bounds();
		EXPECT_LE(frames[2].right, bounds.right);
		EXPECT_GT(frames[2].right, bounds.right - 12);
		BTextView* text = alert->TextView();
		EXPECT_FALSE(text->IsEditable());
		EXPECT_STREQ(text->Text(), "Text");
		EXPECT_LT(text->Frame().bottom, frames[0].top);
		alert->Quit();
	}
}
