/*
 * Buttons: translated labels, a height fixed by the platform's preferred
 * size, the target given only once the button is in a window, and the outer
 * ring painted in the parent's colour.
 */
#include "IButton.h"

#include <gtest/gtest.h>

#include <Autolock.h>

#include "host/HeadlessHost.h"
#include "IHGroup.h"
#include "IVGroup.h"
#include "LayoutTestSupport.h"

using kstest::Recorder;

KSTEST_VIEW_APP();


namespace {

const uint32 kPressed = 'prsd';


// A window that records the messages that reach it unhandled.
class RecordingWindow : public BWindow {
public:
	RecordingWindow()
		: BWindow(BRect(50, 50, 349, 249), "buttons", B_TITLED_WINDOW_LOOK,
			B_NORMAL_WINDOW_FEEL, 0, B_CURRENT_WORKSPACE)
	{
	}

	virtual void
	MessageReceived(BMessage* message) override
	{
		if (message->what == kPressed)
			pressed++;
		else
			BWindow::MessageReceived(message);
	}

	std::atomic<int> pressed{0};
};

} // namespace


TEST(IButton, LabelIsTranslatedAtEachPassAndSetLabelIsKept)
{
	kstest::ScopedTranslations translations(
		{{"Install", "Installieren"}, {"Uninstall", "Deinstallieren"}});

	IButton install("Install", NULL, NULL, 1);
	// Shown as written until the first pass.
	EXPECT_STREQ(install.Label(), "Install");
	install.CalcLayout();
	EXPECT_STREQ(install.Label(), "Installieren");

	// Relabelled before the window is shown: translated at once and at every
	// later pass.
	install.SetLabel("Uninstall");
	EXPECT_STREQ(install.Label(), "Deinstallieren");
	translations.Load({{"Uninstall", "Entfernen"}});
	install.CalcLayout();
	EXPECT_STREQ(install.Label(), "Entfernen");

	// An empty label is never replaced by the pass.
	IButton blank("", NULL, NULL, 1);
	blank.BButton::SetLabel("by hand");
	blank.CalcLayout();
	EXPECT_STREQ(blank.Label(), "by hand");
}


TEST(IButton, PreferredHeightIsFixedAndWidthStretches)
{
	IButton button("Default", NULL, NULL, 1);
	ILayoutPrefs prefs = button.CalcLayout();
	float width;
	float height;
	button.GetPreferredSize(&width, &height);

	EXPECT_EQ(prefs.minWidth, width);
	EXPECT_EQ(prefs.minHeight, height);
	EXPECT_EQ(prefs.maxHeight, height);
	EXPECT_EQ(prefs.maxWidth, kLayoutUnlimited);
	EXPECT_GT(height, 0);
	EXPECT_EQ(button.ViewColor(), B_TRANSPARENT_COLOR);
	EXPECT_EQ(button.Flags(),
		uint32(B_WILL_DRAW | B_NAVIGABLE | B_FRAME_EVENTS
			| B_FULL_UPDATE_ON_RESIZE));
}


TEST(IButton, WeightDecidesWhetherItTakesSpareWidth)
{
	IHGroup row(0, 1);
	IButton* fixed = new IButton("Select", NULL, NULL, 0);
	IButton* stretching = new IButton("Save", NULL, NULL, 1);
	row.AddChild(fixed);
	row.AddChild(stretching);
	row.CalcLayout();
	row.Layout(BRect(0, 0, 499, 29));

	EXPECT_EQ(fixed->Frame().Width() + 1, fixed->prefs.minWidth);
	EXPECT_EQ(stretching->Frame().Width() + 1, 500 - fixed->prefs.minWidth);
}


TEST(IButton, TargetTakesEffectAtTheFirstPass)
{
	RecordingWindow* window = new RecordingWindow;
	IVGroup* root = new IVGroup(0, 1);
	Recorder* target = new Recorder;
	IButton* button = new IButton("Save", new BMessage(kPressed), target, 1);
	root->AddChild(button);
	root->AddChild(target);
	window->AddChild(root);
	window->Show();

	// Before the pass the message goes where untargeted messages go: the
	// window.
	{
		BAutolock lock(window);
		button->Invoke();
	}
	EXPECT_TRUE(kstest::WaitFor([&] { return window->pressed == 1; }));
	EXPECT_EQ(target->Count(kPressed), 0u);

	{
		BAutolock lock(window);
		root->CalcLayout();
		button->Invoke();
	}
	EXPECT_TRUE(target->WaitFor(kPressed));
	EXPECT_EQ(window->pressed, 1);

	kstest::CloseWindow(window);
}


TEST(IButton, OuterRingTakesTheParentsColour)
{
	// The button's own background is transparent; its corners, which the
	// platform's face leaves alone, show the ring in the parent's colour
	// rather than whatever was painted there before.
	IVGroup* root = new IVGroup(8, 1);
	rgb_color red;
	red.set_to(200, 30, 30, 255);
	root->SetViewColor(red);
	IButton* button = new IButton("Save", NULL, NULL, 1);
	root->AddChild(button);
	BWindow* window = kstest::ShowInWindow(root, "ring");
	host::HeadlessHost* headless = host::HeadlessHost::Current();
	ASSERT_TRUE(headless->Settle());
	host::HeadlessHost::WindowInfo info;
	ASSERT_TRUE(headless->FindWindow("ring", &info));

	BRect frame;
	{
		BAutolock lock(window);
		frame = button->Frame();
	}
	for (BPoint corner : {frame.LeftTop(), frame.RightTop(), frame.LeftBottom(),
			 frame.RightBottom()}) {
		SCOPED_TRACE(testing::Message() << corner.x << ", " << corner.y);
		rgb_color pixel = headless->Pixel(info.id, corner.x, corner.y);
		EXPECT_EQ(pixel.red, red.red);
		EXPECT_EQ(pixel.green, red.green);
		EXPECT_EQ(pixel.blue, red.blue);
	}
	kstest::CloseWindow(window);
}
