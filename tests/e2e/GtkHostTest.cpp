/*
 * The GTK host on a real X server with a window manager: frames and size
 * limits as the server sees them, real pointer and key events arriving as
 * the platform's messages, the clipboard read by another client, and a
 * tool-tip pop-up that never takes the focus but sees the pointer
 * everywhere. Runs inside tools/e2e-session.sh.
 */
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "XSession.h"

namespace {

using e2e::Milliseconds;

const Milliseconds kStartLimit(15000);
const Milliseconds kEventLimit(5000);


using e2e::Env;
using e2e::Xdotool;


class Probe {
public:
	Probe(const kstest::TempDir& dir, const std::string& title,
		std::vector<std::string> arguments,
		const std::vector<std::string>& environment = {})
		: log(dir / (title + ".log"))
	{
		std::vector<std::string> argv = {
			Env("KS_HOST_PROBE"), "--log", log, "--title", title};
		argv.insert(argv.end(), arguments.begin(), arguments.end());
		child = std::make_unique<e2e::Child>(
			argv, dir / (title + ".out"), environment);
		// A probe that could not start or died says so at once.
		e2e::Poll(
			[this] {
				return Log().find("READY") != std::string::npos
					|| !child->Running();
			},
			kStartLimit);
		ready = child->Running() && Log().find("READY") != std::string::npos;
		if (ready)
			window = e2e::FindWindow("^" + title + "$", kStartLimit);
		if (ready && !window)
			missing = Log() + e2e::ReadFile(dir / (title + ".out"))
				+ e2e::DescribeWindows("^" + title + "$");
	}

	std::string
	Log() const
	{
		return e2e::ReadFile(log);
	}

	bool
	WaitForLine(const std::vector<std::string>& parts,
		size_t* lineNumber = nullptr, size_t skip = 0)
	{
		return e2e::LogFile(log).WaitForLine(
			parts, lineNumber, skip, kEventLimit);
	}

	size_t
	LineCount() const
	{
		return e2e::LogFile(log).LineCount();
	}

	std::string log;
	std::unique_ptr<e2e::Child> child;
	bool ready = false;
	std::optional<std::string> window;
	// Why the window was not found: the probe's log and output, and the
	// server's windows.
	std::string missing;
};


// Presses at from and moves in steps to to. When the target logs its
// answer to each position of the drag (a line holding every one of parts
// in targetLog), the pointer then goes three pixels aside and back until
// the target has answered the position at to, so that the drop lands
// there. A target that logs nothing (one of ours under another program's
// drag: the host answers the positions itself and posts only the drop)
// gets its moves paced as a hand makes them instead.
void
DragAlong(int fromX, int fromY, int toX, int toY,
	const e2e::LogFile* targetLog = nullptr,
	const std::vector<std::string>& parts = {})
{
	auto move = [](int x, int y) {
		Xdotool({"mousemove", std::to_string(x), std::to_string(y)});
	};
	move(fromX, fromY);
	Xdotool({"mousedown", "1"});
	const int kSteps = 12;
	for (int i = 1; i <= kSteps; i++) {
		move(fromX + (toX - fromX) * i / kSteps,
			fromY + (toY - fromY) * i / kSteps);
		if (targetLog == nullptr)
			std::this_thread::sleep_for(Milliseconds(120));
	}
	if (targetLog != nullptr) {
		EXPECT_TRUE(e2e::Poll(
			[&] {
				move(toX + 3, toY);
				size_t before = targetLog->LineCount();
				move(toX, toY);
				return targetLog->WaitForLine(
					parts, nullptr, before, Milliseconds(200));
			},
			kEventLimit))
			<< "the target did not answer the drag at " << toX << "," << toY
			<< "\n"
			<< targetLog->Text();
	} else {
		move(toX + 3, toY);
		std::this_thread::sleep_for(Milliseconds(120));
		move(toX, toY);
		std::this_thread::sleep_for(Milliseconds(120));
	}
	Xdotool({"mouseup", "1"});
}


// The file-manager stand-in (drag_peer), its window at 700,150 200 x 150.
class Peer {
public:
	Peer(const kstest::TempDir& dir, std::vector<std::string> arguments)
		: log(dir / "peer.log")
	{
		std::vector<std::string> argv = {Env("KS_DRAG_PEER"), "--log", log};
		argv.insert(argv.end(), arguments.begin(), arguments.end());
		child = std::make_unique<e2e::Child>(argv, dir / "peer.out");
		ready = e2e::Poll(
			[this] {
				return e2e::ReadFile(log).find("READY") != std::string::npos;
			},
			kStartLimit);
	}

	std::string
	Log() const
	{
		return e2e::ReadFile(log);
	}

	std::string log;
	std::unique_ptr<e2e::Child> child;
	bool ready = false;
};


class GtkHostTest : public testing::Test {
protected:
	void
	SetUp() override
	{
		if (Env("DISPLAY").empty() || Env("KS_HOST_PROBE").empty()
			|| Env("KS_DRAG_PEER").empty())
			GTEST_SKIP() << "needs the private X session and the probes";
	}

	kstest::TempDir dir{"ks-e2e"};
};


TEST_F(GtkHostTest, OpensAtItsFrameAndKeepsItsSizeWithinLimits)
{
	// Limits in width terms: 200 to 500 pixels wide, 100 to 300 high.
	Probe probe(dir, "Frame Probe",
		{"--frame", "100,120,399,319", "--limits", "199,499,99,299"});
	ASSERT_TRUE(probe.ready) << probe.Log();
	ASSERT_TRUE(probe.window) << probe.missing;
	// The main screen is Xvfb's only one.
	EXPECT_NE(std::string::npos, probe.Log().find("READY screen=1280,1024"));

	std::optional<e2e::Geometry> g;
	// The window manager may still be placing it: wait for the frame.
	EXPECT_TRUE(e2e::Poll(
		[&] {
			g = e2e::WindowGeometry(*probe.window);
			return g && g->x == 100 && g->y == 120;
		},
		kEventLimit));
	ASSERT_TRUE(g);
	EXPECT_EQ(100, g->x);
	EXPECT_EQ(120, g->y);
	EXPECT_EQ(300, g->width);
	EXPECT_EQ(200, g->height);

	e2e::Run({"import", "-window", "root",
		e2e::ArtefactDir() + "/gtk-host-frame.png"});

	struct {
		int askW, askH, wantW, wantH;
	} cases[] = {
		{1000, 1000, 500, 300},
		{50, 40, 200, 100},
		{320, 240, 320, 240},
	};
	for (const auto& c : cases) {
		ASSERT_TRUE(Xdotool({"windowsize", *probe.window,
			std::to_string(c.askW), std::to_string(c.askH)}));
		EXPECT_TRUE(e2e::Poll(
			[&] {
				g = e2e::WindowGeometry(*probe.window);
				return g && g->width == c.wantW && g->height == c.wantH;
			},
			kEventLimit))
			<< "asked " << c.askW << "x" << c.askH << ", got "
			<< (g ? g->width : -1) << "x" << (g ? g->height : -1);
		// The window learns its new frame, content corner unmoved.
		std::ostringstream frame;
		frame << "frame=100,120," << 100 + c.wantW - 1 << ","
			  << 120 + c.wantH - 1;
		EXPECT_TRUE(probe.WaitForLine({"main FRAME", frame.str()}))
			<< probe.Log();
	}
}


TEST_F(GtkHostTest, PointerEventsArriveAsMouseMessages)
{
	Probe probe(dir, "Pointer Probe", {"--frame", "200,150,499,349"});
	ASSERT_TRUE(probe.ready) << probe.Log();
	ASSERT_TRUE(probe.window) << probe.missing;
	ASSERT_TRUE(probe.WaitForLine({"main ACTIVATED", "active=1"}))
		<< probe.Log();

	ASSERT_TRUE(Xdotool({"mousemove", "250", "210"}));
	EXPECT_TRUE(probe.WaitForLine(
		{"main MOUSE_MOVED", "where=50,60", "screen=250,210"}));

	// One click, then a double click well after it: clicks count 1, then
	// 1 and 2.
	ASSERT_TRUE(e2e::ClickHere(1));
	size_t line = 0;
	EXPECT_TRUE(
		probe.WaitForLine({"main MOUSE_DOWN", "where=50,60", "screen=250,210",
							  "buttons=0x1", "clicks=0x1"},
			&line))
		<< probe.Log();
	EXPECT_TRUE(
		probe.WaitForLine({"main MOUSE_UP", "buttons=0x0"}, nullptr, line));

	size_t before = probe.LineCount();
	ASSERT_TRUE(e2e::ClickHere(1, 2));
	EXPECT_TRUE(
		probe.WaitForLine({"main MOUSE_DOWN", "clicks=0x2"}, nullptr, before))
		<< probe.Log();

	// Right button: the secondary bit.
	before = probe.LineCount();
	ASSERT_TRUE(e2e::ClickHere(3));
	EXPECT_TRUE(probe.WaitForLine(
		{"main MOUSE_DOWN", "buttons=0x2", "clicks=0x1"}, nullptr, before))
		<< probe.Log();

	// A press held while the pointer leaves the window: moves and the
	// release still come, in window coordinates.
	before = probe.LineCount();
	ASSERT_TRUE(Xdotool({"mousedown", "1"}));
	ASSERT_TRUE(Xdotool({"mousemove", "700", "600"}));
	ASSERT_TRUE(Xdotool({"mouseup", "1"}));
	EXPECT_TRUE(probe.WaitForLine(
		{"main MOUSE_MOVED", "where=500,450", "buttons=0x1"}, nullptr, before))
		<< probe.Log();
	EXPECT_TRUE(probe.WaitForLine(
		{"main MOUSE_UP", "where=500,450", "buttons=0x0"}, nullptr, before))
		<< probe.Log();
}


TEST_F(GtkHostTest, KeysArriveWithKeyNumbersModifiersAndCharacters)
{
	Probe probe(dir, "Key Probe", {"--frame", "200,150,499,349"});
	ASSERT_TRUE(probe.ready) << probe.Log();
	ASSERT_TRUE(probe.window) << probe.missing;
	ASSERT_TRUE(probe.WaitForLine({"main ACTIVATED", "active=1"}))
		<< probe.Log();

	struct {
		const char* keys;
		std::vector<std::string> expect;
	} cases[] = {
		{"a",
			{"main KEY_DOWN", "key=0x3c", "modifiers=0x0", "raw_char=0x61",
				"bytes=61"}},
		{"shift+a",
			{"main KEY_DOWN", "key=0x3c", "modifiers=0x101", "raw_char=0x61",
				"bytes=41"}},
		{"ctrl+i",
			{"main KEY_DOWN", "key=0x2e", "modifiers=0x1004", "raw_char=0x69",
				"bytes=09"}},
		{"alt+x",
			{"main KEY_DOWN", "key=0x4d", "modifiers=0x402", "raw_char=0x78",
				"bytes=78"}},
		{"F5", {"main KEY_DOWN", "key=0x6", "raw_char=0x10", "bytes=10"}},
		{"Return", {"main KEY_DOWN", "key=0x47", "bytes=0a"}},
		{"Left", {"main KEY_DOWN", "key=0x61", "bytes=1c"}},
		{"Delete", {"main KEY_DOWN", "key=0x34", "bytes=7f"}},
		{"space", {"main KEY_DOWN", "key=0x5e", "bytes=20"}},
		{"Menu", {"main MODIFIERS_CHANGED", "modifiers=0x80"}},
	};
	for (const auto& c : cases) {
		size_t before = probe.LineCount();
		ASSERT_TRUE(Xdotool({"key", c.keys}));
		EXPECT_TRUE(probe.WaitForLine(c.expect, nullptr, before))
			<< c.keys << "\n"
			<< probe.Log();
	}

	// The release of a modifier held alone reports the change back.
	size_t before = probe.LineCount();
	ASSERT_TRUE(Xdotool({"keydown", "Control_L"}));
	ASSERT_TRUE(Xdotool({"keyup", "Control_L"}));
	size_t line = 0;
	EXPECT_TRUE(probe.WaitForLine(
		{"main MODIFIERS_CHANGED", "modifiers=0x1004"}, &line, before));
	EXPECT_TRUE(probe.WaitForLine(
		{"main MODIFIERS_CHANGED", "modifiers=0x0", "be:old_modifiers=0x1004"},
		nullptr, line));
}


TEST_F(GtkHostTest, ClipboardTextIsReadByAnotherClient)
{
	const std::string text = "Kestrane fr\xc3\xa5n the host";
	Probe probe(dir, "Clipboard Probe", {"--clipboard", text});
	ASSERT_TRUE(probe.ready) << probe.Log();
	e2e::RunResult r;
	EXPECT_TRUE(e2e::Poll(
		[&] {
			r = e2e::Run(
				{"xclip", "-o", "-selection", "clipboard"}, Milliseconds(2000));
			return r.finished && r.status == 0 && r.output == text;
		},
		kEventLimit))
		<< "xclip gave '" << r.output << "'";
}


TEST_F(GtkHostTest, ToolTipPopUpStaysUnfocusedAndSeesThePointerEverywhere)
{
	Probe probe(dir, "Tip Probe",
		{"--frame", "200,150,499,349", "--popup", "600,500,699,539"});
	ASSERT_TRUE(probe.ready) << probe.Log();
	ASSERT_TRUE(probe.window) << probe.missing;
	ASSERT_TRUE(probe.WaitForLine({"main ACTIVATED", "active=1"}))
		<< probe.Log();

	// Exactly where asked, undecorated: the server has it at its frame.
	e2e::RunResult search = e2e::Run({"xdotool", "search", "--onlyvisible",
		"--pid", std::to_string(probe.child->Pid())});
	std::istringstream ids(search.output);
	std::string id;
	bool found = false;
	while (std::getline(ids, id)) {
		std::optional<e2e::Geometry> g = e2e::WindowGeometry(id);
		if (g && g->x == 600 && g->y == 500 && g->width == 100
			&& g->height == 40)
			found = true;
	}
	EXPECT_TRUE(found) << search.output;

	// Outside every window of ours: only the pointer watch can tell.
	ASSERT_TRUE(Xdotool({"mousemove", "900", "800"}));
	EXPECT_TRUE(probe.WaitForLine(
		{"tip MOUSE_MOVED", "where=300,300", "screen=900,800"}))
		<< probe.Log();

	// A click out there reaches the tip (it holds the pointer for its
	// interest), marked as not its own; nobody else hears of it.
	size_t beforeClick = probe.LineCount();
	ASSERT_TRUE(Xdotool({"click", "1"}));
	EXPECT_TRUE(probe.WaitForLine(
		{"tip MOUSE_DOWN", "where=300,300", "buttons=0x1", "interest=1"},
		nullptr, beforeClick))
		<< probe.Log();
	EXPECT_TRUE(probe.WaitForLine(
		{"tip MOUSE_UP", "interest=1"}, nullptr, beforeClick));

	// Over the main window, the tip hears of it in its own coordinates.
	ASSERT_TRUE(Xdotool({"mousemove", "250", "210"}));
	EXPECT_TRUE(
		probe.WaitForLine({"tip MOUSE_MOVED", "where=-350,-290", "interest=1"}))
		<< probe.Log();
	EXPECT_EQ(std::string::npos, probe.Log().find("main MOUSE_DOWN"));

	// Keys typed into the main window reach the tip too, and the main
	// window kept the focus.
	size_t before = probe.LineCount();
	ASSERT_TRUE(Xdotool({"key", "b"}));
	EXPECT_TRUE(
		probe.WaitForLine({"tip KEY_DOWN", "key=0x50"}, nullptr, before));
	EXPECT_TRUE(
		probe.WaitForLine({"main KEY_DOWN", "key=0x50"}, nullptr, before));
	EXPECT_EQ(std::string::npos, probe.Log().find("tip ACTIVATED"));

	e2e::Run({"import", "-window", "root",
		e2e::ArtefactDir() + "/gtk-host-tip.png"});
}


// On a scaled screen (GDK_SCALE=2) what a window painted before its
// display window was made (as a menu or a tip paints its first frame) is
// shown at the screen's pixels, not blown up from one pixel per point: the
// edge of the probe's square is as sharp as at 1x, in the main window and
// in a tip.
TEST_F(GtkHostTest, PaintedBeforeShownIsSharpOnAScaledScreen)
{
	Probe probe(dir, "Scaled Probe",
		{"--frame", "200,150,499,349", "--popup", "300,360,399,399",
			"--popup-thread", "1"},
		{"GDK_SCALE=2"});
	ASSERT_TRUE(probe.ready) << probe.Log();
	ASSERT_TRUE(probe.window) << probe.missing;
	std::optional<e2e::Geometry> main = e2e::WindowGeometry(*probe.window);
	ASSERT_TRUE(main);
	ASSERT_EQ(main->width, 600);
	struct {
		const char* what;
		int x, y;
	} windows[] = {
		{"main window", main->x, main->y},
		{"tip", 600, 720},
	};
	for (const auto& w : windows) {
		SCOPED_TRACE(w.what);
		// The square's last column of device pixels and the grey's first,
		// against the middle of each.
		std::string edge, blue, grey, beyond;
		bool sharp = e2e::Poll(
			[&] {
				blue = e2e::ScreenPixel(w.x + 40, w.y + 40);
				edge = e2e::ScreenPixel(w.x + 79, w.y + 40);
				beyond = e2e::ScreenPixel(w.x + 80, w.y + 40);
				grey = e2e::ScreenPixel(w.x + 120, w.y + 40);
				return !blue.empty() && blue != grey && edge == blue
					&& beyond == grey;
			},
			kEventLimit);
		EXPECT_TRUE(sharp) << "square " << blue << ", its edge " << edge
						   << ", then " << beyond << ", grey " << grey;
	}
}


TEST_F(GtkHostTest, DirectSaveCreatesTheNamedFileOnceAndRepliesToTheDrag)
{
	struct {
		const char* name;
		// The leaf the receiver writes back, raw into the URI ("" = the
		// suggested name, escaped).
		std::string leaf;
		bool exists;
		std::string answer;
		bool replied;
	} cases[] = {
		{"suggested name", "", false, "S", true},
		{"file exists already", "", true, "E", false},
		{"slash inside the name", "a%2Fb", false, "E", false},
		{"parent folder as leaf", "..", false, "E", false},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		kstest::TempDir folder("ks-xds");
		if (c.exists) {
			FILE* f = fopen((folder / "Home Page").c_str(), "w");
			ASSERT_NE(nullptr, f);
			fputs("keep me", f);
			fclose(f);
		}
		std::vector<std::string> peerArguments = {"--save-into", folder.Path()};
		if (!c.leaf.empty()) {
			peerArguments.push_back("--leaf");
			peerArguments.push_back(c.leaf);
		}
		Probe probe(dir, "Drag Probe",
			{"--frame", "100,150,399,349", "--drag-text", "http://example.com/",
				"--save-name", "Home Page"});
		ASSERT_TRUE(probe.ready) << probe.Log();
		Peer peer(dir, peerArguments);
		ASSERT_TRUE(peer.ready) << peer.Log();
		ASSERT_TRUE(e2e::FindWindow("^Save Target$", kStartLimit));

		e2e::LogFile peerLog(peer.log);
		DragAlong(150, 200, 800, 220, &peerLog, {"DRAG_OVER 100,70"});
		EXPECT_TRUE(e2e::Poll(
			[&] {
				return peer.Log().find("ANSWER " + c.answer)
					!= std::string::npos;
			},
			kEventLimit))
			<< peer.Log() << probe.Log();
		EXPECT_NE(std::string::npos, peer.Log().find("SUGGESTED Home Page"));

		std::string file = e2e::ReadFile(folder / "Home Page");
		if (c.exists) {
			EXPECT_EQ("keep me", file);
		}
		if (c.replied) {
			EXPECT_TRUE(probe.WaitForLine(
				{"reply what=DDCP", "name=Home Page", "directory=1"}))
				<< probe.Log();
			EXPECT_TRUE(std::filesystem::exists(folder / "Home Page"));
			EXPECT_EQ("", file);
		} else {
			// Give a wrong reply time to show up before saying there is none.
			std::this_thread::sleep_for(Milliseconds(300));
			EXPECT_EQ(std::string::npos, probe.Log().find("reply"));
			EXPECT_FALSE(std::filesystem::exists(folder / "a/b"));
		}
	}
}


TEST_F(GtkHostTest, OwnDragDropsTheMessageOnAnotherWindow)
{
	Probe probe(dir, "Own Drag Probe",
		{"--frame", "100,150,399,349", "--drag-text", "mailto:a@example.com",
			"--save-name", "Person", "--drop", "600,150,799,349"});
	ASSERT_TRUE(probe.ready) << probe.Log();
	ASSERT_TRUE(e2e::FindWindow("^Drop Probe$", kStartLimit));

	e2e::LogFile probeLog(probe.log);
	DragAlong(150, 200, 700, 250, &probeLog,
		{"drop MOUSE_MOVED", "screen=700,250", "dragging=1"});
	EXPECT_TRUE(probe.WaitForLine({"drop DROP", "screen=700,250", "what=MIME",
		"text=mailto:a@example.com"}))
		<< probe.Log();
	// The source hears of the release the drag kept from it.
	EXPECT_TRUE(probe.WaitForLine({"main MOUSE_UP", "buttons=0x0"}));
}


TEST_F(GtkHostTest, FilesDroppedFromAnotherProgramArriveAsRefs)
{
	kstest::TempDir folder("ks-drop");
	std::string path = folder / "Read Me.txt";
	FILE* f = fopen(path.c_str(), "w");
	ASSERT_NE(nullptr, f);
	fclose(f);

	Probe probe(dir, "File Drop Probe", {"--frame", "100,150,399,349"});
	ASSERT_TRUE(probe.ready) << probe.Log();
	Peer peer(dir, {"--offer-file", path});
	ASSERT_TRUE(peer.ready) << peer.Log();
	ASSERT_TRUE(e2e::FindWindow("^File Source$", kStartLimit));

	DragAlong(780, 220, 200, 250);
	EXPECT_TRUE(probe.WaitForLine(
		{"main DROP", "what=DATA", "ref=Read Me.txt", "screen=200,250"}))
		<< probe.Log() << peer.Log();
}


TEST_F(GtkHostTest, WindowsShowTheCursorGivenInThePlatformsFormat)
{
	Probe probe(
		dir, "Cursor Probe", {"--frame", "200,150,499,349", "--cursor", "1"});
	ASSERT_TRUE(probe.ready) << probe.Log();
	ASSERT_TRUE(probe.window) << probe.missing;
	ASSERT_TRUE(Xdotool({"mousemove", "250", "210"}));
	e2e::RunResult r;
	EXPECT_TRUE(e2e::Poll(
		[&] {
			r = e2e::Run({Env("KS_CURSOR_PEEK")});
			return r.output.find(
					   "SIZE 16 16 HOT 2 1 BLACK 32 WHITE 32 CLEAR 192")
				!= std::string::npos;
		},
		kEventLimit))
		<< r.output;

	// Outside our windows the screen's own cursor is back.
	ASSERT_TRUE(Xdotool({"mousemove", "900", "800"}));
	EXPECT_TRUE(e2e::Poll(
		[&] {
			r = e2e::Run({Env("KS_CURSOR_PEEK")});
			return r.finished && r.status == 0
				&& r.output.find("HOT 2 1 BLACK 32") == std::string::npos;
		},
		kEventLimit))
		<< r.output;
}

} // namespace
