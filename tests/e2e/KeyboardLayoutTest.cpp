/*
 * Real keyboards on real layouts: keys pressed by X keycode through XTest
 * (what a keyboard sends, not a remapped key symbol), on the layouts us,
 * us(intl), de, fr and pl and with a Compose key. What they type into the
 * workspace name field and Save store must be exactly what the same keys
 * type into a plain GTK text field, and the program keeps running; keys
 * without a character (the media keys, keypad 5 without Num Lock, F-keys,
 * XF86Tools) type nothing. The hot key fields capture AltGr combinations as Option,
 * never Command.
 *
 * The Compose sequences are those of GTK's own compose table (the one GTK
 * derives from the en_US.UTF-8 table of libX11), which the GTK field and
 * the program share: no input method server runs in the session.
 */
#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SettingsRecordBytes.h"
#include "TestSupport.h"
#include "XSession.h"

namespace {

using e2e::Env;
using e2e::Milliseconds;
using e2e::Point;
using e2e::Tool;

const Milliseconds kStartLimit(20000);

// X keycodes of a PC keyboard (evdev), the same on every layout.
enum : int {
	kAltGr = 108,
	kLeftShift = 50,
	kLeftAlt = 64,
	kLeftControl = 37,
	kReturn = 36,
	kEnd = 115,
	kBackSpace = 22,
	kMute = 121,
	kVolumeDown = 122,
	kVolumeUp = 123,
	kCalculator = 148,
	kSleep = 150,
	kPlay = 172,
	kKeypad5 = 84,
	kF5 = 71,
	kF12 = 96,
	kTools = 191,
	kGrave = 49,
	kApostrophe = 48,
	kBracketLeft = 34,
	kKey0 = 19,
	kKey1 = 10,
	kQ = 24,
	kW = 25,
	kE = 26,
	kY = 29,
	kO = 32,
	kA = 38,
	kC = 54,
	kB = 56,
};


std::string
Press(int keycode)
{
	return std::to_string(keycode);
}


std::string
Down(int keycode)
{
	return "+" + std::to_string(keycode);
}


std::string
Up(int keycode)
{
	return "-" + std::to_string(keycode);
}


// keycode with a modifier held around it.
std::vector<std::string>
With(int modifier, int keycode)
{
	return {Down(modifier), Press(keycode), Up(modifier)};
}


std::vector<std::string>
Join(const std::vector<std::vector<std::string>>& parts)
{
	std::vector<std::string> all;
	for (const auto& part : parts)
		all.insert(all.end(), part.begin(), part.end());
	return all;
}


// One keyboard layout and what a row of keys types on it.
struct LayoutCase {
	const char* name;
	std::vector<std::string> setxkbmap;
	std::vector<std::string> keys;
	const char* typed;
};


class KeyboardLayoutTest : public ::testing::Test {
protected:
	void
	SetUp() override
	{
		program = Env("KS_SETTINGS_APP");
		probe = Env("KS_SETTINGS_LAYOUT_PROBE");
		keyPeer = Env("KS_KEY_PEER");
		textPeer = Env("KS_TEXT_PEER");
		if (program.empty() || probe.empty() || keyPeer.empty()
			|| textPeer.empty())
			GTEST_SKIP() << "the program, its layout probe or a peer is "
							"not built";
		for (const char* dir : {"data", "config", "sys", "etc"})
			std::filesystem::create_directories(xdg / dir);
		std::filesystem::create_directories(SettingsFolder());

		std::string probeOutput;
		std::optional<e2e::FormLayout> probed =
			e2e::ProbeSettingsLayout(&probeOutput);
		ASSERT_TRUE(probed) << probeOutput;
		layout = *probed;
	}

	void
	TearDown() override
	{
		// The next test of the session starts on the usual layout.
		e2e::Run({"setxkbmap", "-layout", "us", "-option", ""});
	}

	std::string
	SettingsFolder()
	{
		return volume / "home/config/settings";
	}
	std::string
	SettingsFile()
	{
		return SettingsFolder() + "/KestraneSettings";
	}

	std::vector<std::string>
	Environment()
	{
		return e2e::ProgramEnvironment(volume.Path(), xdg.Path());
	}

	bool
	Keys(const std::vector<std::string>& steps)
	{
		std::vector<std::string> argv = {keyPeer};
		argv.insert(argv.end(), steps.begin(), steps.end());
		return Tool(argv);
	}

	void
	SetLayout(const std::vector<std::string>& arguments)
	{
		// Options add up unless cleared first.
		std::vector<std::string> argv = {"setxkbmap", "-option", ""};
		argv.insert(argv.end(), arguments.begin(), arguments.end());
		ASSERT_TRUE(Tool(argv));
	}

	void
	ClickAt(Point origin, Point p)
	{
		EXPECT_TRUE(e2e::Click(origin.x + p.x, origin.y + p.y));
	}

	// What keys type into a GTK 3 text field on the current layout.
	std::string
	TypedIntoGtk(const std::vector<std::string>& keys)
	{
		std::string out = work / "text-peer.out";
		std::filesystem::remove(out);
		e2e::Child peer({textPeer}, out);
		std::optional<std::string> window =
			e2e::FindWindow("^Text Peer$", kStartLimit);
		EXPECT_TRUE(window) << "the GTK text field did not appear";
		if (!window)
			return "";
		EXPECT_TRUE(e2e::Activate(*window))
			<< "the GTK text field has no focus";
		Keys(keys);
		Keys({Press(kReturn)});
		std::string text;
		EXPECT_TRUE(e2e::Poll(
			[&] {
				text = e2e::ReadFile(out);
				return text.find('\n') != std::string::npos;
			},
			Milliseconds(5000)))
			<< "the GTK text field gave no line";
		return text.substr(0, text.find('\n'));
	}

	struct Running {
		std::unique_ptr<e2e::Child> child;
		Point origin;
		// Its visible windows, without a menu or tip.
		int alone = 0;
	};

	// The program, started on the stored record, with its window active.
	Running
	Start(const formtest::SettingsRecord& record)
	{
		std::ofstream(SettingsFile(), std::ios::binary | std::ios::trunc)
			<< record.Bytes();
		Running running;
		running.child =
			std::make_unique<e2e::Child>(std::vector<std::string>{program},
				work / "settings.out", Environment());
		std::optional<std::string> window =
			e2e::FindWindow("^Kestrane Settings$", kStartLimit);
		EXPECT_TRUE(window) << e2e::ReadFile(work / "settings.out");
		if (!window)
			return running;
		std::optional<e2e::Geometry> g;
		EXPECT_TRUE(e2e::Poll(
			[&] {
				g = e2e::WindowGeometry(*window);
				return g && g->width == layout.width
					&& g->height == layout.height;
			},
			Milliseconds(5000)));
		if (g)
			running.origin = Point{g->x, g->y};
		EXPECT_TRUE(e2e::Activate(*window))
			<< "the settings window has no focus";
		running.alone = e2e::VisibleWindowsOf(running.child->Pid());
		return running;
	}

	// Save once the window has taken every key typed before, then wait
	// for the stored record; the program still runs.
	void
	SaveAndExpect(Running& running, const formtest::SettingsRecord& expected,
		const std::string& what)
	{
		Point save = layout.At("Save");
		e2e::WaitThroughTip(running.child->Pid(), running.alone,
			running.origin.x + save.x, running.origin.y + save.y,
			running.origin.x - 20, running.origin.y - 20);
		ClickAt(running.origin, save);
		std::string stored;
		EXPECT_TRUE(e2e::Poll(
			[&] {
				stored = e2e::ReadFile(SettingsFile());
				return stored == expected.Bytes();
			},
			Milliseconds(5000)))
			<< what << ": the stored settings differ (" << stored.size()
			<< " bytes, " << expected.Bytes().size() << " expected)";
		EXPECT_TRUE(running.child->Running())
			<< what << ": the program ended\n"
			<< e2e::ReadFile(work / "settings.out");
	}

	void
	Quit(Running& running)
	{
		kill(running.child->Pid(), SIGTERM);
		std::optional<int> status = running.child->Wait(Milliseconds(10000));
		EXPECT_TRUE(status && *status == 0)
			<< e2e::ReadFile(work / "settings.out");
	}

	std::string program;
	std::string probe;
	std::string keyPeer;
	std::string textPeer;
	e2e::FormLayout layout;
	kstest::TempDir volume{"ks-e2e-keys"};
	kstest::TempDir xdg{"ks-e2e-keys-xdg"};
	kstest::TempDir work{"ks-e2e-keys-work"};
};


TEST_F(KeyboardLayoutTest, WorkspaceNameTakesWhatTheLayoutTypes)
{
	// Keys without a character, pressed among the others on every layout.
	const std::vector<std::string> silent = {Press(kMute), Press(kVolumeDown),
		Press(kVolumeUp), Press(kPlay), Press(kCalculator), Press(kSleep),
		Press(kKeypad5), Press(kF5), Press(kF12), Press(kTools)};
	const LayoutCase cases[] = {
		{"us", {"-layout", "us"},
			Join({{Press(kA)}, silent, With(kLeftShift, kB)}), "aB"},
		// Dead acute and grave, AltGr for level three.
		{"us(intl)", {"-layout", "us", "-variant", "intl"},
			Join({{Press(kApostrophe), Press(kE)}, silent,
				{Press(kGrave), Press(kA)}, With(kAltGr, kQ)}),
			"\xc3\xa9\xc3\xa0\xc3\xa4"},
		// AltGr+Q is "@" (never Command+Q, which would quit), the dead
		// circumflex, AltGr+E "€", the Z and Y keys swapped.
		{"de", {"-layout", "de"},
			Join({With(kAltGr, kQ), {Press(kGrave), Press(kE)},
				With(kAltGr, kE), silent, {Press(kY), Press(kBracketLeft)}}),
			"@\xc3\xaa\xe2\x82\xac"
			"z\xc3\xbc"},
		{"fr", {"-layout", "fr"},
			Join({{Press(kQ)}, With(kAltGr, kKey0),
				{Press(kBracketLeft), Press(kE)}, With(kAltGr, kE), silent,
				{Press(kKey1)}}),
			"a@\xc3\xaa\xe2\x82\xac&"},
		// AltGr+A is "ą" (never Command+A, which would select all).
		{"pl", {"-layout", "pl"},
			Join(
				{With(kAltGr, kA), With(kAltGr, kE), silent, {Down(kLeftShift)},
					With(kAltGr, kA), {Up(kLeftShift)}, {Press(kA)}}),
			"\xc4\x85\xc4\x99\xc4\x84"
			"a"},
		// The right Alt key as Compose: ' e is "é", o c is "©".
		{"us, Compose on right Alt",
			{"-layout", "us", "-option", "compose:ralt"},
			Join({{Press(kAltGr), Press(kApostrophe), Press(kE)}, silent,
				{Press(kAltGr), Press(kO), Press(kC)}}),
			"\xc3\xa9\xc2\xa9"},
	};

	for (const LayoutCase& c : cases) {
		SCOPED_TRACE(c.name);
		SetLayout(c.setxkbmap);
		std::string gtk = TypedIntoGtk(c.keys);
		EXPECT_EQ(gtk, c.typed) << "the GTK field typed something else";

		formtest::SettingsRecord record;
		record.names[0] = "Old";
		Running running = Start(record);
		if (running.origin.x < 0)
			continue;
		ClickAt(running.origin, layout.At("Name"));
		Keys({Press(kEnd), Press(kBackSpace), Press(kBackSpace),
			Press(kBackSpace)});
		Keys(c.keys);
		Keys({Press(kReturn)});

		formtest::SettingsRecord expected = record;
		expected.names[0] = gtk;
		SaveAndExpect(running, expected, c.name);
		Quit(running);
	}
}


// On a layout without Latin letters the shortcuts go by the letter the
// key has in the Latin layout beside it, as in other desktop programs:
// Command+Q quits, Command+W closes the window and so ends the program.
TEST_F(KeyboardLayoutTest, ShortcutsWorkOnLayoutsWithoutLatinLetters)
{
	const struct {
		const char* name;
		std::vector<std::string> setxkbmap;
		int key;
	} cases[] = {
		{"Russian, Command+Q", {"-layout", "ru,us"}, kQ},
		{"Greek, Command+W", {"-layout", "gr,us"}, kW},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		SetLayout(c.setxkbmap);
		Running running = Start(formtest::SettingsRecord());
		if (running.origin.x < 0)
			continue;
		Keys(With(kLeftAlt, c.key));
		std::optional<int> status = running.child->Wait(Milliseconds(10000));
		EXPECT_TRUE(status && *status == 0)
			<< "the shortcut did not end the program\n"
			<< e2e::ReadFile(work / "settings.out");
		if (!status)
			Quit(running);
	}
}


TEST_F(KeyboardLayoutTest, HotKeyFieldsCaptureOnUsAndGerman)
{
	struct Capture {
		const char* field;
		std::vector<std::string> keys;
		int32_t modifiers;
		int32_t key;
		int32_t rawChar;
	};
	struct {
		const char* name;
		std::vector<std::string> setxkbmap;
		Capture captures[3];
	} cases[] = {
		{"us", {"-layout", "us"},
			{{"Next", With(kLeftControl, kF5), 0x1004, 0x06, 0x10},
				{"Previous",
					{Down(kLeftAlt), Down(kLeftShift), Press(kA),
						Up(kLeftShift), Up(kLeftAlt)},
					0x0402 | 0x0101, 0x3c, 'a'},
				{"Hotkey", {Press(kY)}, 0, 0x2c, 'y'}}},
		// AltGr is Option; the key numbers are the physical keys', the
		// characters the layout's (ü is U+00FC).
		{"de", {"-layout", "de"},
			{{"Next", With(kAltGr, kQ), 0x8040, 0x27, 'q'},
				{"Previous", {Press(kBracketLeft)}, 0, 0x31, 0xfc},
				{"Hotkey", {Press(kY)}, 0, 0x2c, 'z'}}},
	};

	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		SetLayout(c.setxkbmap);
		formtest::SettingsRecord record;
		Running running = Start(record);
		if (running.origin.x < 0)
			continue;
		formtest::SettingsRecord expected = record;
		const int slots[3] = {0, 1, 2}; // next, previous, Deskbar
		for (int i = 0; i < 3; i++) {
			const Capture& capture = c.captures[i];
			ClickAt(running.origin, layout.At(capture.field));
			Keys(capture.keys);
			expected.hotKeys[slots[i]][0] = capture.modifiers;
			expected.hotKeys[slots[i]][1] = capture.key;
			expected.hotKeys[slots[i]][2] = capture.rawChar;
		}
		SaveAndExpect(running, expected, c.name);
		Quit(running);
	}
}

} // namespace
