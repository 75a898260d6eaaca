/*
 * The application's Run inside the GLib main loop: messages posted from
 * other threads are handled on the main thread while GLib's own sources
 * keep running, and quitting the application ends the loop.
 */
#include "host/GtkMainLoop.h"

#include <atomic>
#include <thread>
#include <vector>

#include <Application.h>
#include <Message.h>

#include <gtest/gtest.h>

#include "EnvSupport.h"
#include "TestSupport.h"

namespace {

const uint32 kMsgCount = 'cnt_';
const uint32 kMsgLast = 'last';


class CountingApp : public BApplication {
public:
	CountingApp()
		: BApplication("application/x-vnd.kestrane-main-loop-test")
	{
	}

	virtual void
	ReadyToRun() override
	{
		readyOnMain = std::this_thread::get_id() == mainThread;
		// A GLib source of its own: it runs only if Run turns the loop.
		g_timeout_add(
			5,
			[](gpointer p) -> gboolean {
				static_cast<CountingApp*>(p)->glibTicks++;
				return G_SOURCE_CONTINUE;
			},
			this);
		for (int t = 0; t < kThreads; t++) {
			posters.emplace_back([] {
				// A full queue refuses a message: post it again shortly.
				for (int i = 0; i < kPerThread; i++) {
					for (int tries = 0; tries < 5000; tries++) {
						if (be_app->PostMessage(kMsgCount) == B_OK)
							break;
						std::this_thread::sleep_for(
							std::chrono::milliseconds(1));
					}
				}
			});
		}
	}

	virtual void
	MessageReceived(BMessage* message) override
	{
		if (message->what == kMsgCount) {
			if (std::this_thread::get_id() != mainThread)
				offMain = true;
			if (++handled == kThreads * kPerThread)
				PostMessage(kMsgLast);
			return;
		}
		if (message->what == kMsgLast) {
			// Keep going until GLib has had its turns too.
			if (glibTicks < 3) {
				PostMessage(kMsgLast);
				return;
			}
			Quit();
			return;
		}
		BApplication::MessageReceived(message);
	}

	static const int kThreads = 3;
	static const int kPerThread = 300;
	std::thread::id mainThread = std::this_thread::get_id();
	std::vector<std::thread> posters;
	std::atomic<int> handled{0};
	std::atomic<int> glibTicks{0};
	bool readyOnMain = false;
	bool offMain = false;
};


TEST(GtkMainLoopTest, RunDispatchesTheQueueInsideTheGLibLoopUntilQuit)
{
	kstest::TempDir volume("ks-loop");
	kstest::ScopedEnvAfterFonts boot("BEOS_BOOT_VOLUME", volume.Path().c_str());
	kstest::ScopedEnvAfterFonts runtime(
		"XDG_RUNTIME_DIR", volume.Path().c_str());

	GtkMainLoop loop;
	BPrivate::SetMainLoopHost(&loop);
	CountingApp* app = new CountingApp;

	// Should Run never return, end it and fail rather than hang.
	std::atomic<bool> done{false};
	std::atomic<bool> rescued{false};
	std::thread watchdog([&] {
		if (!kstest::WaitFor([&] { return done.load(); },
				std::chrono::milliseconds(20000))) {
			rescued = true;
			loop.QuitMainLoop();
		}
	});
	app->Run();
	done = true;
	watchdog.join();
	for (std::thread& poster : app->posters)
		poster.join();

	EXPECT_FALSE(rescued);
	EXPECT_FALSE(loop.IsRunning());
	EXPECT_TRUE(app->readyOnMain);
	EXPECT_FALSE(app->offMain);
	EXPECT_EQ(
		CountingApp::kThreads * CountingApp::kPerThread, app->handled.load());
	EXPECT_GE(app->glibTicks.load(), 3);
	BPrivate::SetMainLoopHost(nullptr);
	delete app;
}

} // namespace
