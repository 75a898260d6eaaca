/*
 * The application object: Run in the calling thread, its hooks, quitting
 * and asking the windows, the host seam, and what it tells about itself.
 */
#include <AppDefs.h>
#include <Application.h>
#include <Looper.h>
#include <Message.h>
#include <Messenger.h>
#include <Roster.h>

#include <gtest/gtest.h>

#include <poll.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/AppPrivate.h"
#include "EnvSupport.h"
#include "host/AppHost.h"
#include "TestSupport.h"

namespace {

const char* kSignature = "application/x-vnd.kestrane-test";
const uint32 kCheck = 'chck';


// A looper standing in for a window: registered with the application, it
// agrees to quit or not, and says when it is gone.
class FakeWindow : public BLooper {
public:
	FakeWindow(const char* name, std::vector<std::string>& askedNames,
		std::mutex& askedNamesLock, std::atomic<int>& goneCount)
		: BLooper(name),
		  asked(askedNames),
		  askedLock(askedNamesLock),
		  gone(goneCount)
	{
		BPrivate::RegisterWindow(AsWindow(), this);
	}

	~FakeWindow() override
	{
		BPrivate::UnregisterWindow(AsWindow());
		gone++;
	}

	bool
	QuitRequested() override
	{
		std::lock_guard<std::mutex> guard(askedLock);
		asked.push_back(Name());
		return agree;
	}

	// The application kit treats a window only as a key and a looper.
	BWindow*
	AsWindow()
	{
		return reinterpret_cast<BWindow*>(this);
	}

	std::atomic<bool> agree{true};

private:
	std::vector<std::string>& asked;
	std::mutex& askedLock;
	std::atomic<int>& gone;
};


class TestApp : public BApplication {
public:
	TestApp()
		: BApplication(kSignature)
	{
	}

	void
	ReadyToRun() override
	{
		readyThread = find_thread(NULL);
		launchingInReady = IsLaunching();
		readyCount++;
		if (onReady)
			onReady(this);
	}

	void
	AboutRequested() override
	{
		aboutCount++;
	}

	void
	ArgvReceived(int32 argc, char** argv) override
	{
		for (int32 i = 0; i < argc; i++)
			args.push_back(argv[i]);
	}

	void
	MessageReceived(BMessage* message) override
	{
		if (message->what == kCheck && onCheck) {
			onCheck(this);
			return;
		}
		BApplication::MessageReceived(message);
	}

	std::function<void(TestApp*)> onReady;
	std::function<void(TestApp*)> onCheck;
	std::atomic<thread_id> readyThread{-1};
	bool launchingInReady = false;
	int readyCount = 0;
	int aboutCount = 0;
	std::vector<std::string> args;
};


TEST(Application, RunsInTheCallingThreadUntilQuit)
{
	TestApp app;
	ASSERT_EQ(B_OK, app.InitCheck());
	EXPECT_EQ(&app, be_app);
	EXPECT_TRUE(be_app_messenger.IsValid());
	EXPECT_TRUE(app.IsLaunching());
	app.onReady = [](TestApp* self) {
		self->PostMessage(B_ABOUT_REQUESTED);
		self->PostMessage(B_ABOUT_REQUESTED);
		self->PostMessage(B_QUIT_REQUESTED);
	};

	thread_id self = find_thread(NULL);
	EXPECT_EQ(self, app.Run());
	EXPECT_EQ(self, app.readyThread.load());
	EXPECT_EQ(1, app.readyCount);
	EXPECT_TRUE(app.launchingInReady);
	EXPECT_FALSE(app.IsLaunching());
	EXPECT_EQ(2, app.aboutCount);
}


TEST(Application, QuitFromAnotherThreadEndsRun)
{
	TestApp app;
	std::atomic<bool> stillLocked(false);
	std::thread quitter([&] {
		ASSERT_TRUE(kstest::WaitFor([&] { return app.readyThread >= 0; }));
		ASSERT_TRUE(app.Lock());
		app.Quit();
		// The caller's lock is its own again once Run has ended.
		stillLocked = app.IsLocked();
		app.Unlock();
	});
	app.Run();
	quitter.join();
	EXPECT_TRUE(stillLocked);
	// The application object outlives Run: the program deletes it.
	EXPECT_EQ(&app, be_app);
}


TEST(Application, RunInAHelperThreadTakesOverTheMakersLock)
{
	// Made here, run there: the lock the constructor took for this thread
	// must not keep the loop from its messages.
	TestApp app;
	ASSERT_TRUE(app.IsLocked());
	app.onReady = [](TestApp* self) { self->PostMessage(B_QUIT_REQUESTED); };
	std::atomic<thread_id> runner(-1);
	std::thread loop([&] {
		runner = find_thread(NULL);
		app.Run();
	});
	loop.join();
	EXPECT_EQ(runner.load(), app.readyThread.load());
	EXPECT_FALSE(app.IsLocked());
	EXPECT_EQ(-1, app.LockingThread());
}


TEST(Application, QuitRequestedAsksEveryWindow)
{
	std::vector<std::string> asked;
	std::mutex askedLock;
	std::atomic<int> gone(0);
	FakeWindow* refusing = NULL;
	int windowsAtCheck = -1;
	int goneAtCheck = -1;

	TestApp app;
	app.onReady = [&](TestApp* self) {
		FakeWindow* first = new FakeWindow("first", asked, askedLock, gone);
		refusing = new FakeWindow("second", asked, askedLock, gone);
		FakeWindow* third = new FakeWindow("third", asked, askedLock, gone);
		refusing->agree = false;
		first->Run();
		refusing->Run();
		// A window that never ran counts as well.
		(void)third;
		self->PostMessage(B_QUIT_REQUESTED);
		self->PostMessage(kCheck);
	};
	app.onCheck = [&](TestApp* self) {
		// The refusal kept the application and the windows after it.
		windowsAtCheck = self->CountWindows();
		goneAtCheck = gone;
		refusing->agree = true;
		self->PostMessage(B_QUIT_REQUESTED);
	};
	app.Run();

	EXPECT_EQ(2, windowsAtCheck);
	EXPECT_EQ(1, goneAtCheck);
	EXPECT_EQ((std::vector<std::string>{"first", "second", "second", "third"}),
		asked);
	EXPECT_EQ(3, gone.load());
	EXPECT_EQ(0, app.CountWindows());
}


// A window busy in a loop of its own holds its lock (an alert's Go in the
// window's thread does): the quit asks it by message instead of waiting,
// the others quit at once, and the busy one quits when its loop ends.
TEST(Application, QuitAsksABusyWindowByMessageAndDoesNotWaitForIt)
{
	const uint32 kBusy = 'busy';
	std::vector<std::string> asked;
	std::mutex askedLock;
	std::atomic<int> gone(0);

	struct BusyWindow : FakeWindow {
		using FakeWindow::FakeWindow;
		void
		MessageReceived(BMessage* message) override
		{
			if (message->what != 'busy') {
				FakeWindow::MessageReceived(message);
				return;
			}
			std::unique_lock<std::mutex> guard(lock);
			busy = true;
			changed.notify_all();
			changed.wait_for(
				guard, std::chrono::seconds(60), [this] { return released; });
			busy = false;
		}
		std::mutex lock;
		std::condition_variable changed;
		bool busy = false;
		bool released = false;
	};

	TestApp app;
	BusyWindow* window = new BusyWindow("busy", asked, askedLock, gone);
	FakeWindow* idle = new FakeWindow("idle", asked, askedLock, gone);
	window->Run();
	idle->Run();
	window->PostMessage(kBusy);
	{
		std::unique_lock<std::mutex> guard(window->lock);
		ASSERT_TRUE(window->changed.wait_for(
			guard, std::chrono::seconds(10), [&] { return window->busy; }));
	}
	app.onReady = [](TestApp* self) { self->PostMessage(B_QUIT_REQUESTED); };
	app.Run();

	bool busyAtTheEnd;
	{
		std::lock_guard<std::mutex> guard(window->lock);
		busyAtTheEnd = window->busy;
		window->released = true;
		window->changed.notify_all();
	}
	EXPECT_TRUE(busyAtTheEnd) << "the quit waited for the busy window";
	// Its loop over, the window reads the request that came meanwhile.
	EXPECT_TRUE(kstest::WaitFor([&] { return gone == 2; }));
	std::lock_guard<std::mutex> guard(askedLock);
	EXPECT_EQ((std::vector<std::string>{"idle", "busy"}), asked);
}


BWindow* sActivated = NULL;
std::string sStartupId;


// The relaunch names the second launch's startup id: the hook gets it, so
// that the launch feedback of that launch ends too.
TEST(Application, SilentRelaunchActivatesTheFirstWindow)
{
	std::vector<std::string> asked;
	std::mutex askedLock;
	std::atomic<int> gone(0);
	sActivated = NULL;
	sStartupId = "<none>";
	BPrivate::SetActivateWindowHook([](BWindow* window, const char* id) {
		sActivated = window;
		sStartupId = id != NULL ? id : "<null>";
	});

	TestApp app;
	FakeWindow* window = new FakeWindow("only", asked, askedLock, gone);
	// The window is gone by the end: keep only its key.
	BWindow* key = window->AsWindow();
	EXPECT_EQ(key, app.WindowAt(0));
	EXPECT_EQ(NULL, app.WindowAt(1));
	app.onReady = [](TestApp* self) {
		BMessage relaunch(B_SILENT_RELAUNCH);
		relaunch.AddString("be:desktop_startup_id", "launcher-7_TIME42");
		self->PostMessage(&relaunch);
		self->PostMessage(B_QUIT_REQUESTED);
	};
	app.Run();
	BPrivate::SetActivateWindowHook(NULL);
	EXPECT_EQ(key, sActivated);
	EXPECT_EQ("launcher-7_TIME42", sStartupId);
	EXPECT_EQ(1, gone.load());
}


// A host that owns the main thread: its own loop, woken by the
// application's descriptor.
class FakeHost : public BPrivate::MainLoopHost {
public:
	void
	RunMainLoop(BLooper* app) override
	{
		ranIn = find_thread(NULL);
		int fd = BPrivate::LooperWakeFd(app);
		ASSERT_GE(fd, 0);
		while (!quit) {
			pollfd watch = {fd, POLLIN, 0};
			if (poll(&watch, 1, 100) > 0) {
				wakeups++;
				if (!BPrivate::LooperDispatchPending(app))
					break;
			}
		}
	}

	void
	QuitMainLoop() override
	{
		quit = true;
	}

	std::atomic<bool> quit{false};
	std::atomic<int> wakeups{0};
	thread_id ranIn = -1;
};


TEST(Application, HostDrivesTheLoopInTheMainThread)
{
	FakeHost host;
	BPrivate::SetMainLoopHost(&host);
	{
		TestApp app;
		std::atomic<thread_id> handledIn(-1);
		app.onCheck = [&](TestApp* self) {
			handledIn = find_thread(NULL);
			self->Quit();
		};
		std::thread poster([&] {
			ASSERT_TRUE(kstest::WaitFor([&] { return app.readyThread >= 0; }));
			EXPECT_EQ(B_OK, BMessenger(&app).SendMessage(kCheck));
		});
		app.Run();
		poster.join();
		thread_id self = find_thread(NULL);
		EXPECT_EQ(self, host.ranIn);
		EXPECT_EQ(self, app.readyThread.load());
		EXPECT_EQ(self, handledIn.load());
		EXPECT_TRUE(host.quit);
		EXPECT_GE(host.wakeups.load(), 2);
	}
	BPrivate::SetMainLoopHost(NULL);
}


TEST(Application, TellsAboutItself)
{
	kstest::TempDir volume("boot");
	kstest::ScopedEnvAfterFonts boot("BEOS_BOOT_VOLUME", volume.Path().c_str());
	TestApp app;

	app_info info;
	ASSERT_EQ(B_OK, app.GetAppInfo(&info));
	EXPECT_STREQ(kSignature, info.signature);
	// This program states no launch flags.
	EXPECT_EQ((uint32)B_MULTIPLE_LAUNCH, info.flags);
	EXPECT_EQ(current_team(), info.team);
	std::string exe = std::filesystem::read_symlink("/proc/self/exe");
	ASSERT_NE(nullptr, info.ref.name);
	EXPECT_EQ(std::filesystem::path(exe).filename().string(), info.ref.name);

	// The roster knows it by its signature, in any case.
	EXPECT_TRUE(be_roster->IsRunning("Application/X-Vnd.Kestrane-Test"));
	EXPECT_FALSE(be_roster->IsRunning("application/x-vnd.other"));
	status_t status = B_ERROR;
	BMessenger bySignature(kSignature, -1, &status);
	EXPECT_EQ(B_OK, status);
	EXPECT_EQ(be_app_messenger, bySignature);
	BMessenger other("application/x-vnd.other", -1, &status);
	EXPECT_EQ(B_BAD_VALUE, status);
	EXPECT_FALSE(other.IsValid());
}


TEST(Application, LaunchingItselfHandsOverTheArguments)
{
	TestApp app;
	app.onReady = [](TestApp* self) {
		const char* argv[] = {"one", "two words"};
		team_id team = 0;
		EXPECT_EQ(
			B_ALREADY_RUNNING, be_roster->Launch(kSignature, 2, argv, &team));
		EXPECT_EQ(-1, team);
		self->PostMessage(B_QUIT_REQUESTED);
	};
	app.Run();
	EXPECT_EQ((std::vector<std::string>{"one", "two words"}), app.args);
}


TEST(Application, RefusesBadSignaturesAndASecondObject)
{
	for (const char* signature : {(const char*)NULL, "", "text/plain",
			 "application/", "application/a/b"}) {
		status_t status = B_OK;
		BApplication bad(signature, &status);
		EXPECT_EQ(B_BAD_VALUE, status) << (signature ? signature : "NULL");
		EXPECT_EQ(B_BAD_VALUE, bad.InitCheck());
		EXPECT_EQ(NULL, be_app);
	}

	TestApp first;
	status_t status = B_OK;
	BApplication second(kSignature, &status);
	EXPECT_EQ(B_ALREADY_RUNNING, status);
	EXPECT_EQ(B_ALREADY_RUNNING, second.Run());
	EXPECT_EQ(&first, be_app);
}


TEST(Application, MessengersToAGoneApplicationFail)
{
	BMessenger messenger;
	{
		TestApp app;
		messenger = be_app_messenger;
		EXPECT_TRUE(messenger.IsValid());
	}
	EXPECT_EQ(NULL, be_app);
	EXPECT_FALSE(be_app_messenger.IsValid());
	EXPECT_EQ(B_BAD_PORT_ID, messenger.SendMessage(B_QUIT_REQUESTED));
}

} // namespace
