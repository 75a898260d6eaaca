/*
 * The whole platform on the GTK host, driven like a user drives it: the
 * window opens at its frame and stays within its limits, real clicks and
 * keys reach the view as the platform's hooks, the clipboard is exported
 * to other programs, and a second launch brings the running window back to
 * the front. Runs inside tools/e2e-session.sh.
 */
#include <errno.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <thread>

#include <Message.h>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "XSession.h"

namespace {

using e2e::Milliseconds;

const Milliseconds kStartLimit(15000);
const Milliseconds kEventLimit(5000);


std::string
Env(const char* name)
{
	const char* value = std::getenv(name);
	return value != nullptr ? value : "";
}


std::string
ArtefactDir()
{
	std::string dir = Env("KS_BUILD_DIR");
	if (dir.empty())
		dir = ".";
	dir += "/artefacts";
	mkdir(dir.c_str(), 0755);
	dir += "/e2e";
	mkdir(dir.c_str(), 0755);
	return dir;
}


bool
Xdotool(std::vector<std::string> arguments)
{
	arguments.insert(arguments.begin(), "xdotool");
	e2e::RunResult r = e2e::Run(arguments);
	return r.finished && r.status == 0;
}


class AppTest : public testing::Test {
protected:
	void
	SetUp() override
	{
		if (Env("DISPLAY").empty() || Env("KS_APP_PROBE").empty())
			GTEST_SKIP() << "needs the private X session and the probe";
		ASSERT_FALSE(volume.Path().empty());
	}

	// Starts the probe (its own signature per test, so that the exclusive
	// launch of one test never meets another's instance) and waits for its
	// window.
	std::unique_ptr<e2e::Child>
	Start(const std::string& title, std::vector<std::string> arguments)
	{
		std::vector<std::string> argv = {Env("KS_APP_PROBE"), "--log",
			log.Path(), "--title", title, "--signature", Signature()};
		argv.insert(argv.end(), arguments.begin(), arguments.end());
		auto child = std::make_unique<e2e::Child>(argv, dir / "probe.out",
			std::vector<std::string>{"BEOS_BOOT_VOLUME=" + volume.Path()});
		ready = log.WaitForLine({"READY"}, nullptr, 0, kStartLimit);
		if (ready)
			window = e2e::FindWindow("^" + title + "$", kStartLimit);
		return child;
	}

	std::string
	Signature() const
	{
		return std::string("application/x-vnd.kestrane-e2e-")
			+ testing::UnitTest::GetInstance()->current_test_info()->name();
	}

	kstest::TempDir dir{"ks-e2e-app"};
	kstest::TempDir volume{"ks-e2e-volume"};
	e2e::LogFile log{dir / "probe.log"};
	bool ready = false;
	std::optional<std::string> window;
};


TEST_F(AppTest, WindowOpensAtItsFrameAndKeepsItsSizeWithinLimits)
{
	auto probe = Start("Frame App",
		{"--frame", "100,120,399,319", "--limits", "199,499,99,299"});
	ASSERT_TRUE(ready) << log.Text();
	ASSERT_TRUE(window);

	std::optional<e2e::Geometry> g;
	EXPECT_TRUE(e2e::Poll(
		[&] {
			g = e2e::WindowGeometry(*window);
			return g && g->x == 100 && g->y == 120 && g->width == 300
				&& g->height == 200;
		},
		kEventLimit))
		<< (g ? g->x : -1) << "," << (g ? g->y : -1) << " "
		<< (g ? g->width : -1) << "x" << (g ? g->height : -1);

	// What the view drew is on the screen: the artefact shows it.
	std::this_thread::sleep_for(Milliseconds(300));
	e2e::Run({"import", "-window", "root", ArtefactDir() + "/app-window.png"});

	struct {
		int askW, askH;
		int width, height;
	} cases[] = {
		{1000, 1000, 499, 299},
		{50, 40, 199, 99},
		{321, 241, 320, 240},
	};
	for (const auto& c : cases) {
		size_t before = log.LineCount();
		ASSERT_TRUE(Xdotool({"windowsize", *window, std::to_string(c.askW),
			std::to_string(c.askH)}));
		EXPECT_TRUE(log.WaitForLine(
			{"WINDOW RESIZED", "width=" + std::to_string(c.width),
				"height=" + std::to_string(c.height), "frame=100,120,"},
			nullptr, before, kEventLimit))
			<< "asked " << c.askW << "x" << c.askH << "\n"
			<< log.Text();
		g = e2e::WindowGeometry(*window);
		ASSERT_TRUE(g);
		EXPECT_EQ(c.width + 1, g->width);
		EXPECT_EQ(c.height + 1, g->height);
	}
}


TEST_F(AppTest, ClicksAndKeysReachTheViewAsItsHooks)
{
	auto probe = Start("Input App", {"--frame", "200,150,499,349"});
	ASSERT_TRUE(ready) << log.Text();
	ASSERT_TRUE(window);
	ASSERT_TRUE(log.WaitForLine(
		{"WINDOW ACTIVATED", "active=1"}, nullptr, 0, kEventLimit))
		<< log.Text();

	ASSERT_TRUE(Xdotool({"mousemove", "250", "210"}));
	std::this_thread::sleep_for(Milliseconds(100));
	ASSERT_TRUE(Xdotool({"click", "1"}));
	size_t line = 0;
	EXPECT_TRUE(log.WaitForLine(
		{"VIEW MOUSE_DOWN", "where=50,60", "buttons=0x1", "clicks=1"}, &line, 0,
		kEventLimit))
		<< log.Text();
	EXPECT_TRUE(log.WaitForLine({"VIEW MOUSE_UP", "where=50,60", "buttons=0x0"},
		nullptr, line, kEventLimit))
		<< log.Text();

	struct {
		const char* keys;
		std::vector<std::string> expect;
	} cases[] = {
		{"a", {"VIEW KEY_DOWN", "key=0x3c", "raw_char=0x61", "bytes=61"}},
		{"shift+a",
			{"VIEW KEY_DOWN", "key=0x3c", "modifiers=0x101", "raw_char=0x61",
				"bytes=41"}},
		{"F5", {"VIEW KEY_DOWN", "key=0x6", "bytes=10"}},
		{"Return", {"VIEW KEY_DOWN", "key=0x47", "bytes=0a"}},
		{"Left", {"VIEW KEY_DOWN", "key=0x61", "bytes=1c"}},
	};
	for (const auto& c : cases) {
		size_t before = log.LineCount();
		ASSERT_TRUE(Xdotool({"key", c.keys}));
		EXPECT_TRUE(log.WaitForLine(c.expect, nullptr, before, kEventLimit))
			<< c.keys << "\n"
			<< log.Text();
	}
}


TEST_F(AppTest, ClipboardTextIsExportedToOtherPrograms)
{
	const std::string text = "http://www.example.com/kestrane/ fr\xc3\xa5n e2e";
	auto probe = Start("Clipboard App", {"--clipboard", text});
	ASSERT_TRUE(ready) << log.Text();
	ASSERT_TRUE(log.WaitForLine(
		{"CLIPBOARD committed", "status=0"}, nullptr, 0, kEventLimit))
		<< log.Text();

	e2e::RunResult r;
	EXPECT_TRUE(e2e::Poll(
		[&] {
			r = e2e::Run(
				{"xclip", "-o", "-selection", "clipboard"}, Milliseconds(2000));
			return r.finished && r.status == 0 && r.output == text;
		},
		kEventLimit))
		<< "xclip gave '" << r.output << "' (" << r.output.size() << " bytes)";
}


TEST_F(AppTest, ClipboardTextOfAnotherProgramIsReadInTheWindowThread)
{
	auto probe = Start("Paste App", {"--frame", "200,150,499,349"});
	ASSERT_TRUE(ready) << log.Text();
	ASSERT_TRUE(log.WaitForLine(
		{"WINDOW ACTIVATED", "active=1"}, nullptr, 0, kEventLimit));

	// xclip owns the clipboard from here on (it stays, answering requests).
	const std::string text = "pasted fr\xc3\xa5n xclip";
	std::string file = dir / "clip.txt";
	FILE* f = fopen(file.c_str(), "w");
	ASSERT_NE(nullptr, f);
	fputs(text.c_str(), f);
	fclose(f);
	e2e::Child owner(
		{"xclip", "-i", "-selection", "clipboard", file}, dir / "xclip.out");
	ASSERT_TRUE(e2e::Poll(
		[&] {
			e2e::RunResult r = e2e::Run(
				{"xclip", "-o", "-selection", "clipboard"}, Milliseconds(2000));
			return r.finished && r.output == text;
		},
		kEventLimit));

	size_t before = log.LineCount();
	ASSERT_TRUE(Xdotool({"key", "ctrl+p"}));
	// The platform's text carries one NUL after the bytes.
	std::string hex;
	for (unsigned char c : text) {
		char buffer[4];
		snprintf(buffer, sizeof(buffer), "%02x", c);
		hex += buffer;
	}
	EXPECT_TRUE(log.WaitForLine(
		{"CLIPBOARD read", "size=" + std::to_string(text.size() + 1),
			"text=" + hex},
		nullptr, before, kEventLimit))
		<< log.Text();
}


TEST_F(AppTest, ClosingTheWindowEndsTheApplication)
{
	auto probe = Start("Closing App", {"--frame", "200,150,499,349"});
	ASSERT_TRUE(ready) << log.Text();
	ASSERT_TRUE(window);
	std::optional<e2e::Geometry> g = e2e::WindowGeometry(*window);
	ASSERT_TRUE(g);

	// The close button of the window manager's title bar, at the right end
	// of the bar above the content.
	ASSERT_TRUE(Xdotool({"mousemove", std::to_string(g->x + g->width - 11),
		std::to_string(g->y - 12)}));
	std::this_thread::sleep_for(Milliseconds(100));
	ASSERT_TRUE(Xdotool({"click", "1"}));
	std::optional<int> status = probe->Wait(kEventLimit);
	ASSERT_TRUE(status) << log.Text();
	EXPECT_EQ(0, *status);
	EXPECT_NE(std::string::npos, log.Text().find("DONE")) << log.Text();
}


TEST_F(AppTest, SecondLaunchBringsTheRunningWindowToTheFront)
{
	auto first = Start("Exclusive App", {"--frame", "100,150,399,349"});
	ASSERT_TRUE(ready) << log.Text();
	ASSERT_TRUE(log.WaitForLine(
		{"WINDOW ACTIVATED", "active=1"}, nullptr, 0, kEventLimit))
		<< log.Text();

	// Another program's window takes the focus.
	kstest::TempDir other("ks-e2e-other");
	e2e::Child peer({Env("KS_DRAG_PEER"), "--save-into", other.Path(), "--log",
						other / "peer.log"},
		other / "peer.out");
	ASSERT_TRUE(e2e::FindWindow("^Save Target$", kStartLimit));
	size_t line = 0;
	ASSERT_TRUE(log.WaitForLine(
		{"WINDOW ACTIVATED", "active=0"}, &line, 0, kEventLimit))
		<< log.Text();

	// The second instance hands over and exits with 0.
	e2e::Child second({Env("KS_APP_PROBE"), "--log", log.Path(), "--title",
						  "Exclusive App", "--signature", Signature()},
		dir / "second.out", {"BEOS_BOOT_VOLUME=" + volume.Path()});
	std::optional<int> status = second.Wait(kStartLimit);
	ASSERT_TRUE(status) << log.Text();
	EXPECT_EQ(0, *status);
	EXPECT_TRUE(log.WaitForLine(
		{"WINDOW ACTIVATED", "active=1"}, nullptr, line, kEventLimit))
		<< log.Text();

	// Still one window of that name.
	e2e::RunResult r = e2e::Run(
		{"xdotool", "search", "--onlyvisible", "--name", "^Exclusive App$"});
	EXPECT_EQ(1, std::count(r.output.begin(), r.output.end(), '\n'))
		<< r.output;
}


// The program itself, as a user starts and drives it: its settings window
// opens at its first-run corner, a resting pointer opens a help tip, the
// menu opens and a click outside every window closes it, a check box and
// Save write the settings file, and a second start only brings it back.
TEST_F(AppTest, SettingsProgramIsDrivenLikeAUser)
{
	std::string program = Env("KS_SETTINGS_APP");
	if (program.empty())
		GTEST_SKIP() << "the program is not built";
	kstest::TempDir xdg("ks-e2e-xdg");
	std::vector<std::string> environment = {"BEOS_BOOT_VOLUME=" + volume.Path(),
		"XDG_DATA_HOME=" + xdg / "data", "XDG_CONFIG_HOME=" + xdg / "config",
		"XDG_DATA_DIRS=" + xdg / "sys", "XDG_CONFIG_DIRS=" + xdg / "etc"};
	e2e::Child settings({program}, dir / "settings.out", environment);
	std::optional<std::string> found =
		e2e::FindWindow("^Kestrane Settings$", kStartLimit);
	ASSERT_TRUE(found) << e2e::ReadFile(dir / "settings.out");

	std::optional<e2e::Geometry> g;
	EXPECT_TRUE(e2e::Poll(
		[&] {
			g = e2e::WindowGeometry(*found);
			return g && g->x == 200 && g->y == 100;
		},
		kEventLimit))
		<< (g ? g->x : -1) << "," << (g ? g->y : -1);
	// Sized to its content, which is larger than the constructor's frame.
	ASSERT_TRUE(g);
	EXPECT_GT(g->width, 161);
	EXPECT_GT(g->height, 101);
	std::this_thread::sleep_for(Milliseconds(500));
	e2e::Run(
		{"import", "-window", "root", ArtefactDir() + "/settings-window.png"});

	auto windows = [&] {
		e2e::RunResult r = e2e::Run({"xdotool", "search", "--onlyvisible",
			"--pid", std::to_string(settings.Pid())});
		return std::count(r.output.begin(), r.output.end(), '\n');
	};
	long alone = windows();
	auto move = [&](int x, int y) {
		return Xdotool(
			{"mousemove", std::to_string(g->x + x), std::to_string(g->y + y)});
	};

	// Resting on the activation delay field: a tip comes; it notes the
	// first move and a later one ends it (the unit tests pin which).
	ASSERT_TRUE(move(192, 119));
	EXPECT_TRUE(e2e::Poll([&] { return windows() == alone + 1; }, kEventLimit))
		<< "no help tip";
	e2e::Run({"import", "-window", "root",
		ArtefactDir() + "/settings-help-tip.png"});
	int step = 0;
	EXPECT_TRUE(e2e::Poll(
		[&] {
			step++;
			return move(200 + step, 140) && windows() == alone;
		},
		kEventLimit))
		<< "the tip stayed";

	// The "Project" menu, closed by a click on the bare screen.
	ASSERT_TRUE(move(29, 11));
	std::this_thread::sleep_for(Milliseconds(100));
	ASSERT_TRUE(Xdotool({"click", "1"}));
	EXPECT_TRUE(e2e::Poll([&] { return windows() == alone + 1; }, kEventLimit))
		<< "no menu";
	e2e::Run(
		{"import", "-window", "root", ArtefactDir() + "/settings-menu.png"});
	ASSERT_TRUE(Xdotool({"mousemove", "1100", "950"}));
	std::this_thread::sleep_for(Milliseconds(100));
	ASSERT_TRUE(Xdotool({"click", "1"}));
	EXPECT_TRUE(e2e::Poll([&] { return windows() == alone; }, kEventLimit))
		<< "the menu stayed open";

	// "Activate on title only", then Save (the last button of the row).
	ASSERT_TRUE(move(303, 116));
	std::this_thread::sleep_for(Milliseconds(100));
	ASSERT_TRUE(Xdotool({"click", "1"}));
	std::this_thread::sleep_for(Milliseconds(300));
	ASSERT_TRUE(move(g->width - 72, g->height - 26));
	std::this_thread::sleep_for(Milliseconds(100));
	ASSERT_TRUE(Xdotool({"click", "1"}));
	std::string file = volume / "home/config/settings/KestraneSettings";
	bool titleOnly = false;
	EXPECT_TRUE(e2e::Poll(
		[&] {
			std::string bytes = e2e::ReadFile(file);
			BMessage stored;
			return !bytes.empty()
				&& stored.Unflatten(bytes.data(), bytes.size()) == B_OK
				&& stored.FindBool("ks_titleonly", &titleOnly) == B_OK
				&& titleOnly;
		},
		kEventLimit))
		<< "settings file: " << e2e::ReadFile(file).size() << " bytes";

	e2e::Child second({program}, dir / "second.out", environment);
	std::optional<int> status = second.Wait(kStartLimit);
	ASSERT_TRUE(status);
	EXPECT_EQ(0, *status);
	EXPECT_TRUE(settings.Running());
}


// The program's display goes away under it (its X server ends): it says so,
// stores the window frames as a quit would and ends with status 1. The
// server is one of the test's own, started inside the private session.
TEST_F(AppTest, SettingsProgramStoresItsFramesWhenTheDisplayIsLost)
{
	std::string program = Env("KS_SETTINGS_APP");
	if (program.empty())
		GTEST_SKIP() << "the program is not built";
	e2e::Child server({"Xvfb", "-displayfd", "1", "-screen", "0",
						  "1024x768x24", "-nolisten", "tcp"},
		dir / "xvfb.out");
	std::string display;
	ASSERT_TRUE(e2e::Poll(
		[&] {
			std::istringstream lines(e2e::ReadFile(dir / "xvfb.out"));
			std::string line;
			while (std::getline(lines, line)) {
				if (!line.empty()
					&& line.find_first_not_of("0123456789")
						== std::string::npos) {
					display = ":" + line;
					return true;
				}
			}
			return false;
		},
		kStartLimit))
		<< e2e::ReadFile(dir / "xvfb.out");

	kstest::TempDir xdg("ks-e2e-xdg");
	// "env" puts the display in place of the session's.
	e2e::Child settings({"env", "DISPLAY=" + display, program},
		dir / "settings.out",
		{"BEOS_BOOT_VOLUME=" + volume.Path(), "XDG_DATA_HOME=" + xdg / "data",
			"XDG_CONFIG_HOME=" + xdg / "config"});
	ASSERT_TRUE(e2e::Poll(
		[&] {
			e2e::RunResult r = e2e::Run({"env", "DISPLAY=" + display,
				"xdotool", "search", "--name", "^Kestrane Settings$"});
			return r.finished && r.status == 0;
		},
		kStartLimit))
		<< e2e::ReadFile(dir / "settings.out");
	std::string frames = volume / "home/config/settings/KestraneWindows";
	ASSERT_NE(0, access(frames.c_str(), F_OK)) << "written before the end";

	server.Stop();
	std::optional<int> status = settings.Wait(kStartLimit);
	ASSERT_TRUE(status) << e2e::ReadFile(dir / "settings.out");
	EXPECT_EQ(1, *status);
	EXPECT_NE(std::string::npos,
		e2e::ReadFile(dir / "settings.out")
			.find("lost the connection to the display"))
		<< e2e::ReadFile(dir / "settings.out");
	std::string bytes = e2e::ReadFile(frames);
	BMessage stored;
	BRect frame;
	ASSERT_EQ(B_OK, stored.Unflatten(bytes.data(), bytes.size()));
	ASSERT_EQ(B_OK, stored.FindRect("Settings", &frame));
	EXPECT_EQ(BPoint(200, 100), frame.LeftTop());
	EXPECT_GT(frame.Width(), 161);
}


// A link dragged out of the About window onto a folder of a file manager
// becomes a bookmark file there: the host creates the file the file
// manager names, the link fills in its type and attributes.
TEST_F(AppTest, LinkDraggedOntoAFileManagerBecomesABookmarkFile)
{
	std::string program = Env("KS_SETTINGS_APP");
	if (program.empty())
		GTEST_SKIP() << "the program is not built";
	kstest::TempDir xdg("ks-e2e-xdg");
	e2e::Child settings({program}, dir / "settings.out",
		{"BEOS_BOOT_VOLUME=" + volume.Path(), "XDG_DATA_HOME=" + xdg / "data",
			"XDG_CONFIG_HOME=" + xdg / "config", "XDG_DATA_DIRS=" + xdg / "sys",
			"XDG_CONFIG_DIRS=" + xdg / "etc"});
	std::optional<std::string> main =
		e2e::FindWindow("^Kestrane Settings$", kStartLimit);
	ASSERT_TRUE(main);
	std::optional<e2e::Geometry> g;
	ASSERT_TRUE(e2e::Poll(
		[&] {
			g = e2e::WindowGeometry(*main);
			return g && g->x == 200;
		},
		kEventLimit));

	// Project, then "About..." (the sixth row of the menu, after two
	// separators; settings_layout_probe prints where each row is).
	Xdotool(
		{"mousemove", std::to_string(g->x + 29), std::to_string(g->y + 11)});
	std::this_thread::sleep_for(Milliseconds(100));
	Xdotool({"click", "1"});
	std::this_thread::sleep_for(Milliseconds(400));
	Xdotool(
		{"mousemove", std::to_string(g->x + 55), std::to_string(g->y + 92)});
	std::this_thread::sleep_for(Milliseconds(100));
	Xdotool({"click", "1"});
	std::optional<std::string> about =
		e2e::FindWindow("^About KestraneSettings$", kStartLimit);
	ASSERT_TRUE(about) << "no About window";
	std::optional<e2e::Geometry> a = e2e::WindowGeometry(*about);
	ASSERT_TRUE(a);

	kstest::TempDir folder("ks-e2e-folder");
	{
		// The attributes need a file system with user attributes (tmpfs
		// before Linux 6.6 has none).
		std::string probe = folder / "probe";
		fclose(fopen(probe.c_str(), "w"));
		if (setxattr(probe.c_str(), "user.ks-probe", "1", 1, 0) != 0
			&& errno == ENOTSUP)
			GTEST_SKIP() << folder.Path() << " has no user attributes";
		unlink(probe.c_str());
	}
	kstest::TempDir peerDir("ks-e2e-peer");
	e2e::Child peer({Env("KS_DRAG_PEER"), "--save-into", folder.Path(), "--log",
						peerDir / "peer.log"},
		peerDir / "peer.out");
	ASSERT_TRUE(e2e::FindWindow("^Save Target$", kStartLimit));
	std::this_thread::sleep_for(Milliseconds(300));

	// The home-page link, centred below the copyright lines (about_probe
	// prints where each link is).
	int fromX = a->x + a->width / 2;
	int fromY = a->y + 180;
	Xdotool({"mousemove", std::to_string(fromX), std::to_string(fromY)});
	std::this_thread::sleep_for(Milliseconds(200));
	Xdotool({"mousedown", "1"});
	for (int i = 1; i <= 12; i++) {
		Xdotool({"mousemove", std::to_string(fromX + (850 - fromX) * i / 12),
			std::to_string(fromY + (220 - fromY) * i / 12)});
		std::this_thread::sleep_for(Milliseconds(150));
	}
	Xdotool({"mousemove", "853", "220"});
	std::this_thread::sleep_for(Milliseconds(150));
	Xdotool({"mousemove", "850", "220"});
	std::this_thread::sleep_for(Milliseconds(150));
	Xdotool({"mouseup", "1"});

	// The suggested name is the link's text, slashes made dashes.
	const std::string name = "http:--www.example.com-kestrane-";
	e2e::LogFile peerLog(peerDir / "peer.log");
	EXPECT_TRUE(
		peerLog.WaitForLine({"SUGGESTED " + name}, nullptr, 0, kEventLimit))
		<< peerLog.Text();
	EXPECT_TRUE(peerLog.WaitForLine({"ANSWER S"}, nullptr, 0, kEventLimit))
		<< peerLog.Text();
	std::string file = folder / name;
	std::string url;
	EXPECT_TRUE(e2e::Poll(
		[&] {
			char value[256];
			ssize_t size = getxattr(
				file.c_str(), "user.haiku.META:url", value, sizeof(value));
			if (size <= 4)
				return false;
			url.assign(value + 4, size - 4);
			return true;
		},
		kEventLimit))
		<< "no bookmark at " << file;
	EXPECT_EQ(std::string("http://www.example.com/kestrane/") + '\0', url);
	EXPECT_EQ("", e2e::ReadFile(file));
}

} // namespace
