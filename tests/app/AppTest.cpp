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
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <File.h>
#include <Message.h>
#include <Messenger.h>
#include <Window.h>

#include <gtest/gtest.h>

#include "EnvSupport.h"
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
	kstest::ScopedEnvAfterFonts boot{"BEOS_BOOT_VOLUME", volume.Path().c_str()};
	kstest::ScopedEnvAfterFonts host{"KS_HOST", "headless"};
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


// Runs the application in this thread while user() acts from another one,
// as a person at the screen would. A run that does not end within ten
// seconds is ended by force and fails the test.
void
RunWith(App* app, const std::function<void()>& user)
{
	std::atomic<bool> ran(false);
	std::thread userThread([app, &ran, &user] {
		user();
		if (!kstest::WaitFor(
				[&] { return ran.load(); }, std::chrono::seconds(10))) {
			ADD_FAILURE() << "the application did not quit";
			app->PostMessage(B_QUIT_REQUESTED);
		}
	});
	app->Run();
	ran = true;
	userThread.join();
}


// Returns once the application has handled everything posted to it so far,
// so that the windows its hooks opened are fully shown.
void
Settle(App* app)
{
	BMessenger messenger(app);
	BMessage ping('ping');
	BMessage reply;
	messenger.SendMessage(&ping, &reply);
}


std::vector<std::string>
Titles()
{
	std::vector<std::string> titles;
	for (int32 i = 0; BWindow* window = gWindowList->WindowAt(i); i++)
		titles.push_back(window->Title());
	return titles;
}


TEST_F(AppTest, ClosingTheSettingsWindowEndsTheRunAndItsFrameIsKept)
{
	BPoint closedAt;
	App* app = new App();
	RunWith(app, [app, &closedAt] {
		// Ready to run: the settings window is there.
		ASSERT_TRUE(
			kstest::WaitFor([] { return gWindowList->WindowAt(0) != NULL; }));
		Settle(app);
		BWindow* window = gWindowList->WindowAt(0);
		ASSERT_TRUE(window->Lock());
		window->MoveTo(BPoint(123, 77));
		closedAt = window->Frame().LeftTop();
		window->Unlock();
		// Closing the last window quits the application.
		gWindowList->QuitAll();
	});
	EXPECT_EQ(gWindowList->WindowAt(0), nullptr);
	delete app;

	BRect stored;
	ASSERT_EQ(WrittenFrames().FindRect("Settings", &stored), B_OK);
	EXPECT_EQ(stored.LeftTop(), closedAt);

	// The next start puts the window where it was.
	app = new App();
	RunWith(app, [app, &closedAt] {
		ASSERT_TRUE(
			kstest::WaitFor([] { return gWindowList->WindowAt(0) != NULL; }));
		Settle(app);
		BWindow* window = gWindowList->WindowAt(0);
		ASSERT_TRUE(window->Lock());
		EXPECT_EQ(window->Frame().LeftTop(), closedAt);
		window->Unlock();
		gWindowList->QuitAll();
	});
	delete app;
}


TEST_F(AppTest, EveryAboutRequestOpensAnotherWindow)
{
	App* app = new App();
	std::vector<std::string> titles;
	RunWith(app, [app, &titles] {
		ASSERT_TRUE(
			kstest::WaitFor([] { return gWindowList->WindowAt(0) != NULL; }));
		app->PostMessage(B_ABOUT_REQUESTED);
		app->PostMessage(B_ABOUT_REQUESTED);
		Settle(app);
		titles = Titles();
		gWindowList->QuitAll();
	});
	delete app;

	EXPECT_EQ(titles,
		(std::vector<std::string>{"Kestrane Settings", "About KestraneSettings",
			"About KestraneSettings"}));
	// Every window handed back its frame when it quit.
	BMessage frames = WrittenFrames();
	EXPECT_TRUE(frames.HasRect("Settings"));
	EXPECT_TRUE(frames.HasRect("About"));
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
	// The running instance makes itself known in the runtime folder: it
	// listens there for the others.
	bool announced = kstest::WaitFor(
		[&] {
			std::error_code error;
			for (const auto& entry :
				std::filesystem::recursive_directory_iterator(
					runtime.Path(), error))
				if (entry.is_socket(error))
					return true;
			return false;
		},
		std::chrono::seconds(20));

	pid_t second = -1;
	int status = 0;
	bool secondEnded = false;
	if (announced) {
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
