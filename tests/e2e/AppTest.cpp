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

#include <Message.h>

#include <gtest/gtest.h>

#include "StoredSettings.h"
#include "TestSupport.h"
#include "XSession.h"

namespace {

using e2e::Milliseconds;

const Milliseconds kStartLimit(15000);
const Milliseconds kEventLimit(5000);


using e2e::Env;
using e2e::Xdotool;

// The form's plain background and the help tip's pale yellow, as the
// screen shows them.
const char* kPanelColour = "222,219,222";
const char* kTipColour = "240,240,";


bool
MoveTo(int x, int y)
{
	return Xdotool({"mousemove", std::to_string(x), std::to_string(y)});
}


// Waits until the screen shows colour (a prefix of "red,green,blue") at
// x, y.
bool
WaitForPixel(int x, int y, const std::string& colour)
{
	return e2e::Poll(
		[&] { return e2e::ScreenPixel(x, y).rfind(colour, 0) == 0; },
		kEventLimit);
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
		if (ready && !window)
			missing = e2e::DescribeWindows("^" + title + "$");
		return child;
	}

	// Why the window was not found: the probe's log and output, and the
	// server's windows.
	std::string
	Missing() const
	{
		return log.Text() + e2e::ReadFile(dir / "probe.out") + missing;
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
	std::string missing;
};


TEST_F(AppTest, WindowOpensAtItsFrameAndKeepsItsSizeWithinLimits)
{
	auto probe = Start("Frame App",
		{"--frame", "100,120,399,319", "--limits", "199,499,99,299"});
	ASSERT_TRUE(ready) << log.Text();
	ASSERT_TRUE(window) << Missing();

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

	// What the view drew is on the screen: its navy square at the top left,
	// and the artefact shows the rest.
	EXPECT_TRUE(WaitForPixel(g->x + 10, g->y + 10, "0,0,128"))
		<< e2e::ScreenPixel(g->x + 10, g->y + 10);
	e2e::Run(
		{"import", "-window", "root", e2e::ArtefactDir() + "/app-window.png"});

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
	ASSERT_TRUE(window) << Missing();
	ASSERT_TRUE(log.WaitForLine(
		{"WINDOW ACTIVATED", "active=1"}, nullptr, 0, kEventLimit))
		<< log.Text();

	ASSERT_TRUE(MoveTo(250, 210));
	ASSERT_TRUE(log.WaitForLine(
		{"VIEW MOUSE_MOVED", "where=50,60"}, nullptr, 0, kEventLimit))
		<< log.Text();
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
	ASSERT_TRUE(window) << Missing();
	std::optional<e2e::Geometry> g = e2e::WindowGeometry(*window);
	ASSERT_TRUE(g);

	// The close button of the window manager's title bar, at the right end
	// of the bar above the content.
	ASSERT_TRUE(MoveTo(g->x + g->width - 11, g->y - 12));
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
// opens at its first-run corner with the layout probe's size, a resting
// pointer opens a help tip, the menu opens and a click outside every window
// closes it, a check box and Save write the settings file, and a second
// start only brings it back. Where to point comes from the layout probe.
TEST_F(AppTest, SettingsProgramIsDrivenLikeAUser)
{
	std::string program = Env("KS_SETTINGS_APP");
	if (program.empty())
		GTEST_SKIP() << "the program is not built";
	std::string probeOutput;
	std::optional<e2e::FormLayout> layout =
		e2e::ProbeSettingsLayout(&probeOutput);
	ASSERT_TRUE(layout) << probeOutput;
	kstest::TempDir xdg("ks-e2e-xdg");
	std::vector<std::string> environment =
		e2e::ProgramEnvironment(volume.Path(), xdg.Path());
	e2e::Child settings({program}, dir / "settings.out", environment);
	std::optional<std::string> found =
		e2e::FindWindow("^Kestrane Settings$", kStartLimit);
	ASSERT_TRUE(found) << e2e::ReadFile(dir / "settings.out");

	// At the first-run corner, sized to its content.
	std::optional<e2e::Geometry> g;
	EXPECT_TRUE(e2e::Poll(
		[&] {
			g = e2e::WindowGeometry(*found);
			return g && g->x == 200 && g->y == 100 && g->width == layout->width
				&& g->height == layout->height;
		},
		kEventLimit))
		<< (g ? g->x : -1) << "," << (g ? g->y : -1) << " "
		<< (g ? g->width : -1) << "x" << (g ? g->height : -1)
		<< ", the probe's form " << layout->width << "x" << layout->height;
	ASSERT_TRUE(g);
	auto at = [&](const std::string& name) {
		e2e::Point p = layout->At(name);
		return e2e::Point{g->x + p.x, g->y + p.y};
	};
	auto moveTo = [&](e2e::Point p) { return MoveTo(p.x, p.y); };
	auto click = [&](e2e::Point p) { return e2e::Click(p.x, p.y); };

	// Painted: the form's background shows left of the "Switch" box.
	EXPECT_TRUE(WaitForPixel(g->x + 2, at("Switch").y, kPanelColour))
		<< e2e::ScreenPixel(g->x + 2, at("Switch").y);
	e2e::Run({"import", "-window", "root",
		e2e::ArtefactDir() + "/settings-window.png"});

	auto windows = [&] { return e2e::VisibleWindowsOf(settings.Pid()); };
	int alone = windows();

	// Resting on the activation delay field: a tip comes, above the
	// pointer; a move ends it.
	e2e::Point field = at("Activation delay (10th/sec)");
	ASSERT_TRUE(moveTo(field));
	EXPECT_TRUE(e2e::Poll([&] { return windows() == alone + 1; }, kEventLimit))
		<< "no help tip";
	EXPECT_TRUE(WaitForPixel(field.x + 8, field.y - 8, kTipColour))
		<< e2e::ScreenPixel(field.x + 8, field.y - 8);
	e2e::Run({"import", "-window", "root",
		e2e::ArtefactDir() + "/settings-help-tip.png"});
	// The tip notes the first move and a later one ends it (the unit tests
	// pin which): the pointer moves on until it is gone.
	int step = 0;
	EXPECT_TRUE(e2e::Poll(
		[&] {
			step++;
			return moveTo(e2e::Point{field.x + 4 + step % 8, field.y})
				&& windows() == alone;
		},
		kEventLimit))
		<< "the tip stayed";

	// The "Project" menu, closed by a click on the bare screen.
	ASSERT_TRUE(click(at("Project")));
	EXPECT_TRUE(e2e::Poll([&] { return windows() == alone + 1; }, kEventLimit))
		<< "no menu";
	e2e::Run({"import", "-window", "root",
		e2e::ArtefactDir() + "/settings-menu.png"});
	ASSERT_TRUE(click(e2e::Point{1100, 950}));
	EXPECT_TRUE(e2e::Poll([&] { return windows() == alone; }, kEventLimit))
		<< "the menu stayed open";

	// "Activate on title only", then Save.
	ASSERT_TRUE(click(at("Activate on title only")));
	ASSERT_TRUE(click(at("Save")));
	std::string file = volume / "home/config/settings/KestraneSettings";
	EXPECT_TRUE(e2e::WaitForStoredBool(file, "ks_titleonly", true, kEventLimit))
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
	// No reset when the last client goes: each of the test's xdotool
	// searches is a client, and a reset closes a connection still being
	// set up, so that the program could not open the display.
	e2e::Child server({"Xvfb", "-displayfd", "1", "-screen", "0", "1024x768x24",
						  "-nolisten", "tcp", "-noreset"},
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
			e2e::RunResult r = e2e::Run({"env", "DISPLAY=" + display, "xdotool",
				"search", "--name", "^Kestrane Settings$"});
			return r.finished && r.status == 0;
		},
		kStartLimit))
		<< e2e::ReadFile(dir / "settings.out") << "--- the server (" << display
		<< ") said:\n"
		<< e2e::ReadFile(dir / "xvfb.out");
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
	std::string aboutProbe = Env("KS_ABOUT_PROBE");
	if (program.empty() || aboutProbe.empty())
		GTEST_SKIP() << "the program or the About probe is not built";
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
	std::string probeOutput;
	std::optional<e2e::FormLayout> layout =
		e2e::ProbeSettingsLayout(&probeOutput);
	ASSERT_TRUE(layout) << probeOutput;

	// Where the About window puts its home-page link: the About probe lays
	// out the same window on the headless host, which measures text as the
	// GTK host does, and prints each link's centre, then READY.
	e2e::Point link;
	{
		kstest::TempDir aboutVolume("ks-e2e-about-volume");
		e2e::LogFile aboutOutput(dir / "about.out");
		e2e::Child about({aboutProbe}, aboutOutput.Path(),
			{"BEOS_BOOT_VOLUME=" + aboutVolume.Path(), "KS_HOST=headless"});
		ASSERT_TRUE(aboutOutput.WaitForLine({"READY"}, nullptr, 0, kStartLimit))
			<< aboutOutput.Text();
		std::istringstream in(aboutOutput.Text());
		std::string word, url;
		e2e::Point p;
		while (in >> word) {
			if (word == "link" && in >> url >> p.x >> p.y
				&& url.rfind("http", 0) == 0)
				link = p;
		}
		ASSERT_GE(link.x, 0) << aboutOutput.Text();
	}

	kstest::TempDir xdg("ks-e2e-xdg");
	e2e::Child settings({program}, dir / "settings.out",
		e2e::ProgramEnvironment(volume.Path(), xdg.Path()));
	std::optional<std::string> main =
		e2e::FindWindow("^Kestrane Settings$", kStartLimit);
	ASSERT_TRUE(main);
	std::optional<e2e::Geometry> g;
	ASSERT_TRUE(e2e::Poll(
		[&] {
			g = e2e::WindowGeometry(*main);
			return g && g->x == 200 && g->width == layout->width;
		},
		kEventLimit));
	auto at = [&](const std::string& name) {
		e2e::Point p = layout->At(name);
		return e2e::Point{g->x + p.x, g->y + p.y};
	};

	// Project, then "About…" once the menu shows.
	int alone = e2e::VisibleWindowsOf(settings.Pid());
	ASSERT_TRUE(e2e::Click(at("Project").x, at("Project").y));
	ASSERT_TRUE(e2e::Poll(
		[&] { return e2e::VisibleWindowsOf(settings.Pid()) == alone + 1; },
		kEventLimit))
		<< "no menu";
	ASSERT_TRUE(e2e::Click(at("Project|5").x, at("Project|5").y));
	std::optional<std::string> about =
		e2e::FindWindow("^About KestraneSettings$", kStartLimit);
	ASSERT_TRUE(about) << "no About window";
	std::optional<e2e::Geometry> a = e2e::WindowGeometry(*about);
	ASSERT_TRUE(a);

	kstest::TempDir peerDir("ks-e2e-peer");
	e2e::LogFile peerLog(peerDir / "peer.log");
	e2e::Child peer({Env("KS_DRAG_PEER"), "--save-into", folder.Path(), "--log",
						peerLog.Path()},
		peerDir / "peer.out");
	ASSERT_TRUE(peerLog.WaitForLine({"READY"}, nullptr, 0, kStartLimit));
	ASSERT_TRUE(e2e::FindWindow("^Save Target$", kStartLimit));

	// Pressed on the link and moved onto the file manager's window; once
	// the drag is over it, released.
	int fromX = a->x + link.x;
	int fromY = a->y + link.y;
	ASSERT_TRUE(MoveTo(fromX, fromY));
	ASSERT_TRUE(Xdotool({"mousedown", "1"}));
	const int kSteps = 12;
	for (int i = 1; i <= kSteps; i++) {
		MoveTo(fromX + (850 - fromX) * i / kSteps,
			fromY + (220 - fromY) * i / kSteps);
	}
	// Three pixels aside and back until the file manager has answered the
	// position at 850, 220 (150, 70 in its window).
	EXPECT_TRUE(e2e::Poll(
		[&] {
			MoveTo(853, 220);
			size_t before = peerLog.LineCount();
			MoveTo(850, 220);
			return peerLog.WaitForLine(
				{"DRAG_OVER 150,70"}, nullptr, before, Milliseconds(200));
		},
		kEventLimit))
		<< peerLog.Text();
	ASSERT_TRUE(Xdotool({"mouseup", "1"}));

	// The suggested name is the link's text, slashes made dashes.
	const std::string name = "http:--www.example.com-kestrane-";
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
