/*
 * Layout windows: the size taken from the content and its limits, the
 * remembered frame, layout on resize, the quit request after the last
 * window, and centring over a parent.
 */
#include "IWindow.h"

#include <gtest/gtest.h>

#include <math.h>

#include <Application.h>
#include <Autolock.h>
#include <Messenger.h>
#include <OS.h>
#include <Path.h>
#include <TextView.h>

#include "app/RunnerClock.h"
#include "IBox.h"
#include "IHGroup.h"
#include "IVGroup.h"
#include "IWindowPrefs.h"
#include "LayoutTestSupport.h"
#include "WindowList.h"

using kstest::Probe;

KSTEST_VIEW_APP();


namespace {

// A layout window whose root is one probe; counts its passes.
class ProbeWindow : public IWindow {
public:
	ProbeWindow(const char* key, BRect frame, float minWidth, float maxWidth,
		float minHeight, float maxHeight, BWindow* parent = NULL)
		: IWindow(parent, key, "Probe", frame, B_TITLED_WINDOW_LOOK,
			B_NORMAL_WINDOW_FEEL, 0),
		  root(new Probe(1, minWidth, maxWidth, minHeight, maxHeight))
	{
		AddChild(root);
	}

	virtual void
	CalcLayout() override
	{
		calcLayouts++;
		IWindow::CalcLayout();
	}

	virtual void
	Layout() override
	{
		layouts++;
		IWindow::Layout();
	}

	BRect
	Limits()
	{
		float minWidth;
		float maxWidth;
		float minHeight;
		float maxHeight;
		GetSizeLimits(&minWidth, &maxWidth, &minHeight, &maxHeight);
		return BRect(minWidth, minHeight, maxWidth, maxHeight);
	}

	Probe* root;
	std::atomic<int> calcLayouts{0};
	std::atomic<int> layouts{0};
};


// Every test gets a fresh frame store and registry, as the application
// makes them.
class IWindowTest : public testing::Test {
protected:
	virtual void
	SetUp() override
	{
		framesFile = folder / "KestraneWindows";
		gWindowFrames = new IWindowPrefs(BPath(framesFile.c_str()));
		gWindowList = new WindowList;
		SyncWithApplication();
		quitRequests = kstest::ViewTestEnvironment::app->quitRequests;
	}

	virtual void
	TearDown() override
	{
		SyncWithApplication();
		delete gWindowList;
		gWindowList = NULL;
		delete gWindowFrames;
		gWindowFrames = NULL;
	}

	void
	Close(BWindow* window)
	{
		// Quit from another thread returns once the window is gone.
		if (window->Lock())
			window->Quit();
	}

	// Returns once the application has handled everything sent to it
	// before, quit requests of closed windows included.
	void
	SyncWithApplication()
	{
		BMessage ping('ping');
		BMessage reply;
		BMessenger(be_app).SendMessage(&ping, &reply);
	}

	int
	QuitRequestsSinceSetUp()
	{
		return kstest::ViewTestEnvironment::app->quitRequests - quitRequests;
	}

	kstest::TempDir folder{"iwindow"};
	std::string framesFile;
	int quitRequests = 0;
};

} // namespace


TEST_F(IWindowTest, FirstRunTakesTheContentsMinimumAtTheDefaultCorner)
{
	ProbeWindow* window = new ProbeWindow("Settings", BRect(200, 100, 360, 200),
		400, kLayoutUnlimited, 300, kLayoutUnlimited);
	window->Show();

	BAutolock lock(window);
	EXPECT_EQ(window->Frame(), BRect(200, 100, 599, 399));
	EXPECT_EQ(window->Limits(), BRect(399, 299, 999999, 999999));
	// The root fills the window.
	EXPECT_EQ(window->root->LastFrame(), BRect(0, 0, 399, 299));
	lock.Unlock();
	Close(window);
}


TEST_F(IWindowTest, RememberedFrameIsKeptWithinTheContentsLimits)
{
	struct Case {
		const char* what;
		BRect stored;
		float minWidth;
		float maxWidth;
		float minHeight;
		float maxHeight;
		BRect expected;
	};
	const Case cases[] = {
		{"within the limits: exactly as stored", BRect(50, 60, 549, 459), 300,
			kLayoutUnlimited, 200, kLayoutUnlimited, BRect(50, 60, 549, 459)},
		{"too small: enlarged at the same corner", BRect(50, 60, 349, 259), 400,
			kLayoutUnlimited, 250, kLayoutUnlimited, BRect(50, 60, 449, 309)},
		{"too large: reduced to the maximum", BRect(50, 60, 549, 459), 100, 200,
			100, 150, BRect(50, 60, 249, 209)},
		{"off the screen: the position is kept",
			BRect(-3000, 5000, -2601, 5299), 100, kLayoutUnlimited, 100,
			kLayoutUnlimited, BRect(-3000, 5000, -2601, 5299)},
		// A window is whole pixels: never less than the content's minimum,
		// never more than its maximum, unless the two share a pixel.
		{"fractional minimum: rounded up", BRect(50, 60, 149, 159), 120.3f,
			kLayoutUnlimited, 110.5f, kLayoutUnlimited,
			BRect(50, 60, 170, 170)},
		{"fractional maximum: rounded down", BRect(50, 60, 549, 459), 100,
			200.6f, 100, 150.2f, BRect(50, 60, 249, 209)},
		{"minimum and maximum in one pixel", BRect(50, 60, 549, 459), 150.5f,
			150.5f, 80.2f, 80.7f, BRect(50, 60, 200, 140)},
		// Frames no window can have, as a damaged or hostile frames file
		// holds them (the screen is 1280 x 1024 pixels).
		{"larger than the screen: made to fit it", BRect(10, 20, 1e9, 1e9), 100,
			kLayoutUnlimited, 100, kLayoutUnlimited, BRect(10, 20, 1289, 1043)},
		{"larger than the screen and the content: the content's minimum",
			BRect(10, 20, 3009, 119), 2000, kLayoutUnlimited, 100,
			kLayoutUnlimited, BRect(10, 20, 2009, 119)},
		{"not a number: the built-in frame", BRect(NAN, 60, 549, 459), 100,
			kLayoutUnlimited, 100, kLayoutUnlimited, BRect(200, 100, 360, 200)},
		{"infinite: the built-in frame", BRect(0, 0, INFINITY, 459), 100,
			kLayoutUnlimited, 100, kLayoutUnlimited, BRect(200, 100, 360, 200)},
		{"of a negative size: the built-in frame", BRect(500, 500, 100, 100),
			100, kLayoutUnlimited, 100, kLayoutUnlimited,
			BRect(200, 100, 360, 200)},
		{"beyond any screen's reach: brought within it",
			BRect(-1e30, 1e9, -1e30, 1e9), 100, kLayoutUnlimited, 100,
			kLayoutUnlimited, BRect(-16384, 16384, -16285, 16483)},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		gWindowFrames->StoreRect("About", c.stored);
		ProbeWindow* window =
			new ProbeWindow("About", BRect(200, 100, 360, 200), c.minWidth,
				c.maxWidth, c.minHeight, c.maxHeight);
		window->Show();
		{
			BAutolock lock(window);
			EXPECT_EQ(window->Frame(), c.expected);
			// The limits hold the window's own size wherever the content
			// allows only one.
			BRect limits = window->Limits();
			EXPECT_GE(limits.left + 1, c.minWidth);
			EXPECT_GE(limits.top + 1, c.minHeight);
			EXPECT_EQ(limits.left, ceilf(limits.left));
			EXPECT_EQ(limits.right, ceilf(limits.right));
			EXPECT_GE(limits.right, limits.left);
			EXPECT_GE(limits.bottom, limits.top);
			EXPECT_TRUE(
				limits.right + 1 <= c.maxWidth || limits.right == limits.left);
			EXPECT_TRUE(limits.bottom + 1 <= c.maxHeight
				|| limits.bottom == limits.top);
		}
		Close(window);
		// The frame stored back for the next run is the one it had.
		EXPECT_EQ(gWindowFrames->GetRect("About", BRect()), c.expected);
	}
}


TEST_F(IWindowTest, QuitRemembersTheFrameForTheNextWindowOfTheKey)
{
	ProbeWindow* window = new ProbeWindow("About", BRect(10, 20, 109, 119), 100,
		kLayoutUnlimited, 100, kLayoutUnlimited);
	window->Show();
	{
		BAutolock lock(window);
		window->MoveTo(70, 80);
		window->ResizeTo(249, 149);
	}
	Close(window);
	EXPECT_EQ(
		gWindowFrames->GetRect("About", BRect()), BRect(70, 80, 319, 229));

	ProbeWindow* again = new ProbeWindow("About", BRect(10, 20, 109, 119), 100,
		kLayoutUnlimited, 100, kLayoutUnlimited);
	again->Show();
	{
		BAutolock lock(again);
		EXPECT_EQ(again->Frame(), BRect(70, 80, 319, 229));
	}
	Close(again);
}


TEST_F(IWindowTest, ResizingLaysOutAgainWithoutMeasuring)
{
	ProbeWindow* window = new ProbeWindow("Settings", BRect(200, 100, 360, 200),
		100, kLayoutUnlimited, 100, kLayoutUnlimited);
	window->Show();
	host::HeadlessHost* headless = host::HeadlessHost::Current();
	ASSERT_TRUE(headless->Settle());
	host::HeadlessHost::WindowInfo info;
	ASSERT_TRUE(headless->FindWindow("Probe", &info));
	int measured = window->root->calcCount;
	int layouts;
	{
		BAutolock lock(window);
		EXPECT_EQ(window->calcLayouts, 1);
		layouts = window->layouts;
	}

	// Two resizes by the user: one frame pass each, no preference pass.
	headless->UserResize(info.id, 299, 199);
	ASSERT_TRUE(headless->Settle());
	headless->UserResize(info.id, 249, 149);
	ASSERT_TRUE(headless->Settle());

	BAutolock lock(window);
	EXPECT_EQ(window->layouts, layouts + 2);
	EXPECT_EQ(window->root->LastFrame(), BRect(0, 0, 249, 149));
	EXPECT_EQ(window->calcLayouts, 1);
	EXPECT_EQ(window->root->calcCount, measured);
	lock.Unlock();
	Close(window);
}


TEST_F(IWindowTest, TheLastWindowToGoAsksTheApplicationToQuit)
{
	ProbeWindow* first = new ProbeWindow("Settings", BRect(0, 0, 99, 99), 10,
		kLayoutUnlimited, 10, kLayoutUnlimited);
	ProbeWindow* second = new ProbeWindow("About", BRect(0, 0, 99, 99), 10,
		kLayoutUnlimited, 10, kLayoutUnlimited);
	first->Show();
	second->Show();
	EXPECT_EQ(gWindowList->WindowAt(0), first);
	EXPECT_EQ(gWindowList->WindowAt(1), second);

	Close(first);
	EXPECT_EQ(gWindowList->WindowAt(0), second);
	// Give a wrong request time to arrive.
	snooze(100000);
	EXPECT_EQ(QuitRequestsSinceSetUp(), 0);

	Close(second);
	EXPECT_TRUE(kstest::WaitFor([&] { return QuitRequestsSinceSetUp() == 1; }));
	EXPECT_EQ(gWindowList->WindowAt(0), nullptr);
}


TEST_F(IWindowTest, AChildWindowIsCentredOverItsParent)
{
	// Centred at P.left + (P.width - F.width) * 0.5 and likewise down, where
	// widths are Width(): 100 + (499 - 199) * 0.5 = 250, and for one pixel
	// more 249.5, which the window, at whole pixels, takes half up.
	struct Case {
		float width;
		float height;
		BRect expected;
	};
	const Case cases[] = {
		{200, 100, BRect(250, 250, 449, 349)},
		{201, 101, BRect(250, 250, 450, 350)},
	};
	BWindow* parent = new BWindow(BRect(100, 100, 599, 499), "parent",
		B_TITLED_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL, 0, B_CURRENT_WORKSPACE);
	parent->Show();
	for (const Case& c : cases) {
		SCOPED_TRACE(c.width);
		// The stored position is overridden by the centring.
		gWindowFrames->StoreRect("About", BRect(900, 900, 1099, 999));
		ProbeWindow* child = new ProbeWindow("About", BRect(0, 0, 99, 99),
			c.width, kLayoutUnlimited, c.height, kLayoutUnlimited, parent);
		child->Show();
		{
			BAutolock lock(child);
			EXPECT_EQ(child->Frame(), c.expected);
		}
		Close(child);
	}
	Close(parent);
}


namespace {

// A window of probes, 200 pixels wide, top to bottom:
//   y   0..39   a probe with help
//   y  40..79   a box without help around a probe without help
//   y  80..139  a row (spacing 20) with help, 120 wide at x 40, holding one
//               probe at row x 10..109, y 10..49
//   y 140..179  a column with help, holding a probe added after SetHelp
//   y 180..219  a probe with a two-line help text
class HelpWindow : public IWindow {
public:
	// key must outlive the window; each key remembers its own frame.
	HelpWindow(BPoint leftTop, const char* key)
		: IWindow(key, "Help",
			BRect(leftTop.x, leftTop.y, leftTop.x + 99, leftTop.y + 99),
			B_TITLED_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL, 0)
	{
		IVGroup* root = new IVGroup(0, 1);
		Probe* withHelp = new Probe(1, 200, 200, 40, 40);
		withHelp->SetHelp("Help on the probe");
		root->AddChild(withHelp);

		IBox* box = new IBox(NULL, B_PLAIN_BORDER, 1);
		box->AddChild(new Probe(1, 192, 192, 32, 32));
		root->AddChild(box);

		IHGroup* row = new IHGroup(20, 1);
		row->AddChild(new Probe(1, 100, 100, 40, 40));
		row->SetHelp("Row help");
		root->AddChild(row);

		IVGroup* column = new IVGroup(0, 1);
		column->SetHelp("Column help");
		column->AddChild(new Probe(1, 200, 200, 40, 40));
		root->AddChild(column);

		Probe* twoLines = new Probe(1, 200, 200, 40, 40);
		twoLines->SetHelp("Short\nA much longer second line");
		root->AddChild(twoLines);

		AddChild(root);
	}

	bool
	Showing()
	{
		BAutolock lock(this);
		return helpShown;
	}
};


// Help pulses sent by hand, one at a time: the window's own runner is
// stopped (as while a menu is open), so every test counts exactly.
class HelpTest : public IWindowTest {
protected:
	virtual void
	SetUp() override
	{
		IWindowTest::SetUp();
		headless = host::HeadlessHost::Current();
		ASSERT_NE(headless, nullptr);
	}

	virtual void
	TearDown() override
	{
		if (window != NULL)
			Close(window);
		window = NULL;
		// The tips close themselves on the next movements.
		headless->MovePointer(BPoint(5, 5));
		EXPECT_TRUE(headless->Settle());
		headless->MovePointer(BPoint(6, 6));
		EXPECT_TRUE(kstest::WaitFor([&] { return Tips().empty(); }));
		IWindowTest::TearDown();
	}

	void
	Open(BPoint leftTop, const char* key = "Help")
	{
		window = new HelpWindow(leftTop, key);
		window->Show();
		ASSERT_TRUE(headless->Settle());
		BAutolock lock(window);
		window->MenusBeginning();
	}

	void
	Pulse()
	{
		BMessage pulse(kHelpPulse);
		BMessage reply;
		BMessenger(window).SendMessage(&pulse, &reply);
	}

	// Moves the pointer to a point of the window (window coordinates) and
	// lets the window see the movement. An open tip handles the movement
	// before the next one: a window may fold pointer movements queued
	// together into the last.
	void
	MoveTo(BPoint where)
	{
		BPoint screen;
		{
			BAutolock lock(window);
			screen = window->ConvertToScreen(where);
		}
		headless->MovePointer(screen);
		EXPECT_TRUE(headless->Settle());
		Pulse();
	}

	void
	StillPulses(int count)
	{
		for (int i = 0; i < count; i++)
			Pulse();
	}

	// The shown tool-tip windows.
	std::vector<host::HeadlessHost::WindowInfo>
	Tips()
	{
		std::vector<host::HeadlessHost::WindowInfo> tips;
		for (const auto& info : headless->Windows()) {
			if (info.shown && info.popUp)
				tips.push_back(info);
		}
		return tips;
	}

	// The text of the one shown tip, "" without one.
	std::string
	TipText()
	{
		for (int32 i = 0; i < be_app->CountWindows(); i++) {
			BWindow* candidate = be_app->WindowAt(i);
			if (candidate == NULL
				|| candidate->Look() != B_BORDERED_WINDOW_LOOK)
				continue;
			BAutolock lock(candidate);
			if (candidate->IsHidden())
				continue;
			if (BTextView* tip =
					dynamic_cast<BTextView*>(candidate->ChildAt(0)))
				return tip->Text();
		}
		return "";
	}

	host::HeadlessHost* headless = NULL;
	HelpWindow* window = NULL;
};

} // namespace


TEST_F(HelpTest, TipOpensOnTheSixthStillPulseOncePerRest)
{
	Open(BPoint(300, 300));
	// The first pulse after Show always counts as a movement.
	MoveTo(BPoint(50, 20));
	StillPulses(5);
	EXPECT_TRUE(Tips().empty());

	StillPulses(1);
	ASSERT_EQ(Tips().size(), 1u);
	EXPECT_EQ(TipText(), "Help on the probe");

	// Resting on: no second tip.
	StillPulses(20);
	EXPECT_EQ(Tips().size(), 1u);

	// The window lets go of the tip at the first movement; the tip notes
	// that movement and closes itself on the next. The window's counting
	// starts again.
	MoveTo(BPoint(60, 20));
	ASSERT_TRUE(headless->Settle());
	EXPECT_FALSE(window->Showing());
	EXPECT_EQ(Tips().size(), 1u);
	MoveTo(BPoint(61, 20));
	EXPECT_TRUE(kstest::WaitFor([&] { return Tips().empty(); }));
	StillPulses(6);
	EXPECT_EQ(Tips().size(), 1u);
}


TEST_F(HelpTest, NoTipWhileAButtonIsHeld)
{
	Open(BPoint(300, 300));
	MoveTo(BPoint(50, 20));
	StillPulses(3);
	headless->PressButtons(B_PRIMARY_MOUSE_BUTTON);
	StillPulses(10);
	EXPECT_TRUE(Tips().empty());

	// Released, the rest counts from the beginning.
	headless->ReleaseButtons(B_PRIMARY_MOUSE_BUTTON);
	StillPulses(5);
	EXPECT_TRUE(Tips().empty());
	StillPulses(1);
	EXPECT_EQ(Tips().size(), 1u);

	// A press at rest ends the window's tip; the tip itself stays until the
	// pointer moves.
	headless->PressButtons(B_PRIMARY_MOUSE_BUTTON);
	Pulse();
	ASSERT_TRUE(headless->Settle());
	EXPECT_FALSE(window->Showing());
	EXPECT_EQ(Tips().size(), 1u);
	headless->ReleaseButtons(B_PRIMARY_MOUSE_BUTTON);
	MoveTo(BPoint(51, 20));
	MoveTo(BPoint(52, 20));
	EXPECT_TRUE(kstest::WaitFor([&] { return Tips().empty(); }));
}


TEST_F(HelpTest, TheNearestViewWithHelpSpeaks)
{
	struct Case {
		const char* what;
		BPoint where;
		const char* text;
	};
	const Case cases[] = {
		{"a child of a row with help", BPoint(100, 110), "Row help"},
		{"the empty edge of that row", BPoint(45, 110), "Row help"},
		{"a child added after the column's SetHelp", BPoint(50, 160),
			"Column help"},
		{"no help anywhere up to the root", BPoint(50, 60), ""},
	};
	Open(BPoint(300, 300));
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		// Three movements close the last case's tip: it marks its first
		// point unset with an x of -1, so a first movement that lands one
		// pixel left of the tip counts as none.
		MoveTo(c.where);
		MoveTo(c.where + BPoint(1, 0));
		MoveTo(c.where + BPoint(2, 0));
		EXPECT_TRUE(kstest::WaitFor([&] { return Tips().empty(); }));
		StillPulses(12);
		EXPECT_EQ(Tips().size(), c.text[0] != '\0' ? 1u : 0u);
		EXPECT_EQ(TipText(), c.text);
	}
}


TEST_F(HelpTest, TwoLineTipIsSizedToItsLongerLine)
{
	Open(BPoint(300, 300));
	MoveTo(BPoint(50, 200));
	StillPulses(6);
	ASSERT_EQ(Tips().size(), 1u);
	EXPECT_EQ(TipText(), "Short\nA much longer second line");

	BTextView measure(
		BRect(0, 0, 50, 50), "measure", BRect(2, 2, 48, 48), B_FOLLOW_NONE, 0);
	measure.SetWordWrap(false);
	measure.SetText("Short\nA much longer second line");
	ASSERT_EQ(measure.CountLines(), 2);
	float width = truncf(fmaxf(measure.LineWidth(0), measure.LineWidth(1)));
	float height = measure.TextHeight(0, 1) + 4;

	BRect frame = Tips()[0].frame;
	EXPECT_EQ(frame.Width(), width + 4);
	EXPECT_EQ(frame.Height(), height);
}


TEST_F(HelpTest, TipHasAOnePixelBorder)
{
	Open(BPoint(300, 300));
	MoveTo(BPoint(50, 20));
	StillPulses(6);
	std::vector<host::HeadlessHost::WindowInfo> tips = Tips();
	ASSERT_EQ(tips.size(), 1u);
	ASSERT_TRUE(headless->Settle());
	int32 id = tips[0].id;
	int32 right = (int32)tips[0].frame.Width();
	int32 bottom = (int32)tips[0].frame.Height();

	auto isBlack = [](rgb_color c) {
		return c.red == 0 && c.green == 0 && c.blue == 0;
	};
	auto isTip = [](rgb_color c) {
		return c.red == 240 && c.green == 240 && c.blue == 100;
	};
	// The ring of edge pixels is the border; the one inside it is the tip's
	// own colour, all the way round.
	for (int32 x = 0; x <= right; x++) {
		EXPECT_TRUE(isBlack(headless->Pixel(id, x, 0))) << x;
		EXPECT_TRUE(isBlack(headless->Pixel(id, x, bottom))) << x;
		if (x >= 1 && x < right) {
			EXPECT_TRUE(isTip(headless->Pixel(id, x, 1))) << x;
			EXPECT_TRUE(isTip(headless->Pixel(id, x, bottom - 1))) << x;
		}
	}
	for (int32 y = 0; y <= bottom; y++) {
		EXPECT_TRUE(isBlack(headless->Pixel(id, 0, y))) << y;
		EXPECT_TRUE(isBlack(headless->Pixel(id, right, y))) << y;
		if (y >= 1 && y < bottom) {
			EXPECT_TRUE(isTip(headless->Pixel(id, 1, y))) << y;
			EXPECT_TRUE(isTip(headless->Pixel(id, right - 1, y))) << y;
		}
	}
}


TEST_F(HelpTest, TipIsPlacedAboveThePointerAndKeptOnTheScreen)
{
	// The screen is 1280 x 1024: S = (0, 0, 1279, 1023).
	struct Case {
		const char* what;
		BPoint windowAt;
		BPoint pointer;
	};
	const Case cases[] = {
		{"in the middle: above the pointer", BPoint(300, 300), BPoint(50, 20)},
		{"at the top: 20 pixels below", BPoint(300, 0), BPoint(50, 2)},
		{"at the right edge: shifted left", BPoint(1080, 300), BPoint(195, 20)},
		{"past the bottom: moved up again", BPoint(300, 1000), BPoint(50, 30)},
	};
	// The tip's size, measured apart from it: its line's width cut to whole
	// pixels, the text's height, and the frame around them.
	BTextView measure(
		BRect(0, 0, 50, 50), "measure", BRect(2, 2, 48, 48), B_FOLLOW_NONE, 0);
	measure.SetWordWrap(false);
	measure.SetText("Help on the probe");
	float w = truncf(measure.LineWidth(0));
	float h = measure.TextHeight(0, 0) + 4;
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		Open(c.windowAt, c.what);
		MoveTo(c.pointer);
		StillPulses(6);
		std::vector<host::HeadlessHost::WindowInfo> tips = Tips();
		ASSERT_EQ(tips.size(), 1u);
		BRect tip = tips[0].frame;
		EXPECT_EQ(tip.Width(), w + 4);
		EXPECT_EQ(tip.Height(), h);
		BPoint p = c.windowAt + c.pointer;

		float x = p.x;
		float y = p.y - h - 4;
		if (y < 0)
			y += h + 4 + 20;
		if (y + h > 1023 - 3)
			y -= h + 16 + 8;
		if (x + w + 4 > 1279)
			x = 1279 - w - 4;
		EXPECT_EQ(tip.LeftTop(), BPoint(x, y));

		Close(window);
		window = NULL;
		headless->MovePointer(BPoint(5, 5));
		EXPECT_TRUE(headless->Settle());
		headless->MovePointer(BPoint(6, 6));
		EXPECT_TRUE(kstest::WaitFor([&] { return Tips().empty(); }));
	}
}


TEST_F(HelpTest, TheWindowsOwnPulseOpensATipAfterAMenuCloses)
{
	Open(BPoint(300, 300));
	MoveTo(BPoint(50, 20));
	// No pulse runs while the menu is open.
	snooze(1500000);
	EXPECT_TRUE(Tips().empty());

	{
		BAutolock lock(window);
		window->MenusEnded();
	}
	// 0.2 s a pulse: a little over a second at rest.
	EXPECT_TRUE(kstest::WaitFor(
		[&] { return Tips().size() == 1; }, std::chrono::milliseconds(5000)));
	EXPECT_EQ(TipText(), "Help on the probe");
}


// The window's own pulse on a clock that moves only when told: the tip
// opens 1.2 to 1.4 s after the pointer comes to rest, however the rest
// falls between two pulses, and not a step earlier.
TEST_F(HelpTest, TipOpensOneAndAFifthToOneAndTwoFifthsSecondsIntoTheRest)
{
	struct ManualClock {
		ManualClock() { BPrivate::RunnerClock::MakeManual(1000000000); }
		~ManualClock() { BPrivate::RunnerClock::MakeReal(); }
	} clock;
	const bigtime_t kStep = 10000;

	Open(BPoint(300, 300));
	bigtime_t start = BPrivate::RunnerClock::Now();
	{
		BAutolock lock(window);
		window->MenusEnded();
	}
	auto step = [&] {
		BPrivate::RunnerClock::Advance(kStep);
		// The pulses that fell due are in the window's queue: once it
		// answers this, it has handled them.
		BMessage sync('sync');
		BMessage reply;
		BMessenger(window).SendMessage(&sync, &reply);
		return BPrivate::RunnerClock::Now() - start;
	};

	// Pulses come at 0.2, 0.4, 0.6 s... after the start. The pointer comes
	// to rest just after the pulse at 0.4 s, then just before the one at
	// 1.0 s of a later round.
	for (bigtime_t restAt : {410000, 2590000}) {
		SCOPED_TRACE(restAt);
		bigtime_t now = BPrivate::RunnerClock::Now() - start;
		while (now < restAt)
			now = step();
		BPoint screen;
		{
			BAutolock lock(window);
			screen = window->ConvertToScreen(BPoint(50, 20 + restAt / 1000000));
		}
		headless->MovePointer(screen);
		ASSERT_TRUE(headless->Settle());

		bigtime_t opened = -1;
		while (now < restAt + 2000000 && opened < 0) {
			now = step();
			if (window->Showing())
				opened = now;
		}
		ASSERT_GE(opened, 0) << "no tip";
		EXPECT_GE(opened - restAt, 1200000);
		EXPECT_LE(opened - restAt, 1400000);
		EXPECT_TRUE(kstest::WaitFor([&] { return Tips().size() == 1; }));

		// Closed by the next two movements; the clock goes on.
		MoveTo(BPoint(70, 30));
		MoveTo(BPoint(71, 30));
		EXPECT_TRUE(kstest::WaitFor([&] { return Tips().empty(); }));
	}
}


TEST_F(HelpTest, AKeyPressClosesTheTip)
{
	Open(BPoint(300, 300));
	MoveTo(BPoint(50, 20));
	StillPulses(6);
	ASSERT_EQ(Tips().size(), 1u);
	// Space, key number 0x5e.
	headless->PressKey(0x5e);
	EXPECT_TRUE(kstest::WaitFor([&] { return Tips().empty(); }));
}


TEST_F(HelpTest, TipClosingItselfRacesItsOwnerQuitting)
{
	// The tip lets go of the owner in its own thread while the owner drops
	// the tip in its thread; neither may touch the other once it is gone,
	// whichever comes first.
	for (int round = 0; round < 20; round++) {
		SCOPED_TRACE(round);
		Open(BPoint(300, 300));
		MoveTo(BPoint(50, 20));
		StillPulses(6);
		ASSERT_EQ(Tips().size(), 1u);
		// The tip's first movement only tells it where the pointer is.
		headless->MovePointer(BPoint(351, 321));
		ASSERT_TRUE(headless->Settle());

		std::thread mover([&] {
			if (round % 2 == 0)
				snooze(round * 50);
			headless->MovePointer(BPoint(360, 330));
		});
		if (round % 2 == 1)
			snooze(round * 50);
		Close(window);
		window = NULL;
		mover.join();

		EXPECT_TRUE(kstest::WaitFor([&] { return Tips().empty(); }));
	}
}
