/*
 * The window registry: one quit request to the application exactly when the
 * last registered window goes, lookups in order of registration, and one
 * quit request to every window from QuitAll.
 */
#include "WindowList.h"

#include <stdlib.h>

#include <string>
#include <thread>
#include <vector>

#include <AppDefs.h>
#include <Application.h>
#include <MessageQueue.h>
#include <Window.h>

#include <gtest/gtest.h>

namespace {

// Counts the messages of one code waiting in a looper's queue: the looper
// never runs, so everything sent to it stays there.
int32
CountQueued(BLooper* looper, uint32 what)
{
	int32 count = 0;
	while (looper->MessageQueue()->FindMessage(what, count) != NULL)
		count++;
	return count;
}


void
DropQueued(BLooper* looper)
{
	while (BMessage* message = looper->MessageQueue()->NextMessage())
		delete message;
}


// The registry never looks behind the pointers it is given, except for the
// titles; addresses of these stand in for windows where no title is needed.
int gStandIns[8];

BWindow*
StandIn(int index)
{
	return reinterpret_cast<BWindow*>(&gStandIns[index]);
}


class WindowListTest : public ::testing::Test {
protected:
	static void
	SetUpTestSuite()
	{
		setenv("KS_HOST", "headless", 1);
		application = new BApplication("application/x-vnd.test-windowlist");
	}

	static void
	TearDownTestSuite()
	{
		DropQueued(application);
		delete application;
		application = NULL;
	}

	void
	SetUp() override
	{
		DropQueued(application);
	}

	int32
	QuitRequests()
	{
		return CountQueued(be_app, B_QUIT_REQUESTED);
	}

	static BApplication* application;
	WindowList list;
};

BApplication* WindowListTest::application = NULL;


TEST_F(WindowListTest, OnlyTheLastRemovalAsksTheApplicationToQuit)
{
	list.AddWindow(StandIn(0));
	list.AddWindow(StandIn(1));

	list.RemoveWindow(StandIn(0));
	EXPECT_EQ(QuitRequests(), 0);
	list.RemoveWindow(StandIn(1));
	EXPECT_EQ(QuitRequests(), 1);
	EXPECT_EQ(list.CountNames(B_POINTER_TYPE), 0);

	// Removing what is not there, from an empty registry or not, sends
	// nothing.
	list.RemoveWindow(StandIn(1));
	list.RemoveWindow(StandIn(5));
	EXPECT_EQ(QuitRequests(), 1);
	list.AddWindow(StandIn(2));
	list.RemoveWindow(StandIn(5));
	EXPECT_EQ(QuitRequests(), 1);
	EXPECT_EQ(list.WindowAt(0), StandIn(2));

	// Every transition to empty sends one more.
	list.RemoveWindow(StandIn(2));
	EXPECT_EQ(QuitRequests(), 2);
}


TEST_F(WindowListTest, WindowAddedTwiceIsHeldOnce)
{
	list.AddWindow(StandIn(0));
	list.AddWindow(StandIn(0));
	list.AddWindow(NULL);
	EXPECT_EQ(list.WindowAt(0), StandIn(0));
	EXPECT_EQ(list.WindowAt(1), nullptr);

	list.RemoveWindow(StandIn(0));
	EXPECT_EQ(list.WindowAt(0), nullptr);
	EXPECT_EQ(QuitRequests(), 1);
}


TEST_F(WindowListTest, WindowAtFollowsTheOrderOfRegistration)
{
	for (int i = 0; i < 4; i++)
		list.AddWindow(StandIn(i));
	list.RemoveWindow(StandIn(1));
	EXPECT_EQ(list.WindowAt(0), StandIn(0));
	EXPECT_EQ(list.WindowAt(1), StandIn(2));
	EXPECT_EQ(list.WindowAt(2), StandIn(3));
	EXPECT_EQ(list.WindowAt(3), nullptr);
	EXPECT_EQ(list.WindowAt(-1), nullptr);
	EXPECT_EQ(QuitRequests(), 0);
}


TEST_F(WindowListTest, DestroyingARegistrySendsNothing)
{
	{
		WindowList other;
		other.AddWindow(StandIn(0));
	}
	EXPECT_EQ(QuitRequests(), 0);
}


// Real windows, never run: what is sent to them waits in their queues.
class RealWindows {
public:
	explicit RealWindows(const std::vector<const char*>& titles)
	{
		for (const char* title : titles) {
			windows.push_back(
				new BWindow(BRect(10, 10, 109, 59), title, B_TITLED_WINDOW, 0));
		}
	}

	~RealWindows()
	{
		for (BWindow* window : windows) {
			DropQueued(window);
			if (window->Lock())
				window->Quit();
		}
	}

	BWindow*
	operator[](size_t index)
	{
		return windows[index];
	}

	std::vector<BWindow*> windows;
};


TEST_F(WindowListTest, FindWindowGivesTheFirstWindowWithThatTitle)
{
	RealWindows windows({"Same", "Other", "Same", "Samey"});
	for (BWindow* window : windows.windows)
		list.AddWindow(window);

	EXPECT_EQ(list.FindWindow("Same"), windows[0]);
	EXPECT_EQ(list.FindWindow("Other"), windows[1]);
	EXPECT_EQ(list.FindWindow("Sam"), nullptr);
	EXPECT_EQ(list.FindWindow("same"), nullptr);
	EXPECT_EQ(list.FindWindow(NULL), nullptr);

	list.RemoveWindow(windows[0]);
	EXPECT_EQ(list.FindWindow("Same"), windows[2]);
	for (BWindow* window : windows.windows)
		list.RemoveWindow(window);
}


TEST_F(WindowListTest, QuitAllSendsOneRequestToEveryWindow)
{
	list.QuitAll();
	EXPECT_EQ(QuitRequests(), 0);

	RealWindows windows({"One", "Two", "Three"});
	for (BWindow* window : windows.windows)
		list.AddWindow(window);
	list.QuitAll();

	for (BWindow* window : windows.windows) {
		SCOPED_TRACE(window->Title());
		EXPECT_EQ(CountQueued(window, B_QUIT_REQUESTED), 1);
	}
	// The application hears nothing until the windows actually go.
	EXPECT_EQ(QuitRequests(), 0);
	for (BWindow* window : windows.windows)
		list.RemoveWindow(window);
	EXPECT_EQ(QuitRequests(), 1);
}


TEST_F(WindowListTest, WindowsComingAndGoingInManyThreads)
{
	// One window stays throughout, so that the registry never empties
	// while the others come and go.
	list.AddWindow(StandIn(7));
	const int kThreads = 4;
	std::vector<std::thread> threads;
	for (int t = 0; t < kThreads; t++) {
		threads.emplace_back([this, t] {
			for (int i = 0; i < 500; i++) {
				list.AddWindow(StandIn(t));
				list.AddWindow(StandIn(t));
				if (list.WindowAt(0) == NULL)
					ADD_FAILURE() << "registry seen empty";
				list.RemoveWindow(StandIn(t));
			}
		});
	}
	for (std::thread& thread : threads)
		thread.join();

	EXPECT_EQ(QuitRequests(), 0);
	EXPECT_EQ(list.WindowAt(0), StandIn(7));
	EXPECT_EQ(list.WindowAt(1), nullptr);
	list.RemoveWindow(StandIn(7));
	EXPECT_EQ(QuitRequests(), 1);
}

} // namespace
