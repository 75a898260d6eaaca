/*
 * The application object: it sets up the catalogue, the frame store and the
 * registry before any window, quits when the last window goes, and writes
 * the frames file at the end. The executable runs one instance at a time.
 */
#include "App.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <File.h>
#include <Message.h>

#include <gtest/gtest.h>

#include "ILocale.h"
#include "IWindowPrefs.h"
#include "TestSupport.h"
#include "WindowList.h"

extern char** environ;

namespace {

const BRect kDefault(100, 100, 500, 300);


class AppTest : public ::testing::Test {
protected:
	void
	SetUp() override
	{
		std::filesystem::create_directories(settings);
	}

	BMessage
	WrittenFrames()
	{
		BMessage frames;
		BFile file(framesFile.c_str(), B_READ_ONLY);
		EXPECT_EQ(file.InitCheck(), B_OK);
		EXPECT_EQ(frames.Unflatten(&file), B_OK);
		return frames;
	}

	kstest::TempDir volume{"app"};
	kstest::ScopedEnv boot{"BEOS_BOOT_VOLUME", volume.Path().c_str()};
	kstest::ScopedEnv host{"KS_HOST", "headless"};
	std::string settings = volume / "home/config/settings";
	std::string framesFile = settings + "/KestraneWindows";
};


TEST_F(AppTest, ServicesLiveAsLongAsTheApplication)
{
	ILocale* catalogue = ILocale::cLocale;
	if (catalogue == NULL)
		catalogue = ILocale::cLocale = new ILocale();

	BMessage old(IWindowPrefs::kFramesWhat);
	old.AddRect("Settings", BRect(200, 100, 599, 399));
	{
		BFile file(framesFile.c_str(), B_WRITE_ONLY | B_CREATE_FILE);
		ASSERT_EQ(old.Flatten(&file), B_OK);
	}

	App* app = new App();
	// An existing catalogue is kept, not replaced.
	EXPECT_EQ(ILocale::cLocale, catalogue);
	ASSERT_NE(gWindowFrames, nullptr);
	ASSERT_NE(gWindowList, nullptr);
	// The frame store read the file of the earlier run.
	EXPECT_EQ(gWindowFrames->GetRect("Settings", kDefault),
		BRect(200, 100, 599, 399));

	gWindowFrames->StoreRect("About", BRect(1, 2, 300, 400));
	// Nothing is written while the application lives.
	EXPECT_FALSE(WrittenFrames().HasRect("About"));

	delete app;
	EXPECT_EQ(gWindowFrames, nullptr);
	EXPECT_EQ(gWindowList, nullptr);
	EXPECT_EQ(ILocale::cLocale, catalogue);

	BMessage frames = WrittenFrames();
	BRect about;
	ASSERT_EQ(frames.FindRect("About", &about), B_OK);
	EXPECT_EQ(about, BRect(1, 2, 300, 400));
	EXPECT_TRUE(frames.HasRect("Settings"));
}


TEST_F(AppTest, CreatesTheCatalogueWhenThereIsNone)
{
	ILocale* previous = ILocale::cLocale;
	ILocale::cLocale = NULL;
	App* app = new App();
	EXPECT_NE(ILocale::cLocale, nullptr);
	ILocale* created = ILocale::cLocale;
	delete app;
	// The catalogue outlives the application object.
	EXPECT_EQ(ILocale::cLocale, created);
	EXPECT_STREQ(created->Translate("Save"), "Save");

	delete created;
	ILocale::cLocale = previous;
}


TEST_F(AppTest, LastWindowGoingEndsTheRunAndTheFramesAreWritten)
{
	App* app = new App();
	int dummyWindow;
	BWindow* window = reinterpret_cast<BWindow*>(&dummyWindow);
	gWindowList->AddWindow(window);

	// A window that quits hands back its frame, then leaves the registry
	// from its own thread.
	std::thread windowThread([window] {
		std::this_thread::sleep_for(std::chrono::milliseconds(50));
		gWindowFrames->StoreRect("Settings", BRect(5, 6, 405, 306));
		gWindowList->RemoveWindow(window);
	});

	// A lost quit request must fail the test, not hang it: after ten
	// seconds the watchdog ends the run itself.
	std::atomic<bool> ran(false);
	std::thread watchdog([app, &ran] {
		if (!kstest::WaitFor(
				[&] { return ran.load(); }, std::chrono::seconds(10)))
			app->PostMessage(B_QUIT_REQUESTED);
	});

	auto start = std::chrono::steady_clock::now();
	app->Run();
	auto elapsed = std::chrono::steady_clock::now() - start;
	ran = true;
	windowThread.join();
	watchdog.join();
	delete app;
	EXPECT_LT(elapsed, std::chrono::seconds(10));

	BRect frame;
	ASSERT_EQ(WrittenFrames().FindRect("Settings", &frame), B_OK);
	EXPECT_EQ(frame, BRect(5, 6, 405, 306));
}


TEST_F(AppTest, EveryAboutRequestOpensAnotherWindow)
{
	App* app = new App();
	std::atomic<bool> ran(false);
	std::atomic<bool> sawTwo(false);
	std::thread user([app, &ran, &sawTwo] {
		app->PostMessage(B_ABOUT_REQUESTED);
		app->PostMessage(B_ABOUT_REQUESTED);
		sawTwo =
			kstest::WaitFor([] { return gWindowList->WindowAt(1) != NULL; });
		// Closing every window ends the application.
		gWindowList->QuitAll();
		if (!kstest::WaitFor(
				[&] { return ran.load(); }, std::chrono::seconds(10)))
			app->PostMessage(B_QUIT_REQUESTED);
	});

	app->Run();
	ran = true;
	user.join();
	EXPECT_TRUE(sawTwo) << "two requests, two windows";
	EXPECT_EQ(gWindowList->WindowAt(0), nullptr);
	delete app;

	// The About window handed back its frame when it quit.
	EXPECT_TRUE(WrittenFrames().HasRect("About"));
}


std::string
Executable()
{
	const char* build = getenv("KS_BUILD_DIR");
	return build == NULL ? std::string()
						 : std::string(build) + "/app/KestraneSettings";
}


pid_t
Spawn(const std::string& program, std::vector<std::string> environment)
{
	for (char** e = environ; *e != NULL; e++)
		environment.push_back(*e);
	std::vector<char*> envp;
	for (std::string& entry : environment)
		envp.push_back(entry.data());
	envp.push_back(NULL);
	std::string copy = program;
	char* argv[] = {copy.data(), NULL};
	pid_t child = -1;
	if (posix_spawn(&child, program.c_str(), NULL, NULL, argv, envp.data())
		!= 0)
		return -1;
	return child;
}


TEST_F(AppTest, SecondInstanceLeavesAtOnceWhileTheFirstRuns)
{
	const std::string program = Executable();
	struct stat st;
	if (program.empty() || stat(program.c_str(), &st) != 0)
		GTEST_SKIP() << "KestraneSettings is not built";

	kstest::TempDir runtime("runtime");
	std::vector<std::string> environment = {"KS_HOST=headless",
		"BEOS_BOOT_VOLUME=" + volume.Path(),
		"XDG_RUNTIME_DIR=" + runtime.Path()};

	pid_t first = Spawn(program, environment);
	ASSERT_GT(first, 0);
	// The running instance makes itself known in the runtime folder.
	bool announced = kstest::WaitFor(
		[&] { return !std::filesystem::is_empty(runtime.Path()); },
		std::chrono::seconds(20));

	pid_t second = -1;
	int status = 0;
	bool secondEnded = false;
	if (announced) {
		std::this_thread::sleep_for(std::chrono::milliseconds(200));
		second = Spawn(program, environment);
		secondEnded = second > 0
			&& kstest::WaitFor(
				[&] { return waitpid(second, &status, WNOHANG) == second; },
				std::chrono::seconds(20));
	}
	bool firstAlive = waitpid(first, NULL, WNOHANG) == 0;

	kill(first, SIGKILL);
	waitpid(first, NULL, 0);
	if (second > 0 && !secondEnded) {
		kill(second, SIGKILL);
		waitpid(second, NULL, 0);
	}

	ASSERT_TRUE(announced) << "the first instance left no trace";
	ASSERT_TRUE(secondEnded) << "the second instance kept running";
	EXPECT_TRUE(WIFEXITED(status));
	EXPECT_EQ(WEXITSTATUS(status), 0);
	EXPECT_TRUE(firstAlive);
}

} // namespace
