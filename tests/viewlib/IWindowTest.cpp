/*
 * Layout windows: the size taken from the content and its limits, the
 * remembered frame, layout on resize, the quit request after the last
 * window, and centring over a parent.
 */
#include "IWindow.h"

#include <gtest/gtest.h>

#include <Autolock.h>
#include <Messenger.h>
#include <OS.h>
#include <Path.h>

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
		}
		Close(window);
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
	EXPECT_EQ(window->calcLayouts, 1);
	int measured = window->root->calcCount;
	int layouts;
	{
		BAutolock lock(window);
		layouts = window->layouts;
		window->ResizeTo(299, 199);
	}

	EXPECT_TRUE(kstest::WaitFor([&] {
		BAutolock lock(window);
		return window->root->LastFrame() == BRect(0, 0, 299, 199);
	}));
	BAutolock lock(window);
	EXPECT_GT(window->layouts, layouts);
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
	BWindow* parent = new BWindow(BRect(100, 100, 599, 499), "parent",
		B_TITLED_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL, 0, B_CURRENT_WORKSPACE);
	parent->Show();
	// The stored position is overridden by the centring.
	gWindowFrames->StoreRect("About", BRect(900, 900, 1099, 999));
	ProbeWindow* child = new ProbeWindow("About", BRect(0, 0, 99, 99), 201,
		kLayoutUnlimited, 101, kLayoutUnlimited, parent);
	child->Show();
	{
		BAutolock lock(child);
		// (499 - 200) / 2 and (399 - 100) / 2, not rounded.
		EXPECT_EQ(child->Frame(), BRect(249.5f, 249.5f, 449.5f, 349.5f));
	}
	Close(child);
	Close(parent);
}
