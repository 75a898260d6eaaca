/*
 * The settings program as a user runs it, on a real X server: it starts
 * with a prepared settings file, shows a help tip under a resting pointer,
 * takes clicks on check boxes and a pop-up, a typed workspace name, and
 * Save, after which the settings file holds exactly the expected bytes and
 * the Deskbar lists the replicant, and Quit ends the program with its frame
 * remembered. Screenshots of the tip and of the form
 * are kept in the build folder's "artefacts".
 *
 * Where to click comes from the layout probe: the same form laid out on
 * the headless host, which measures text as the GTK host does. The test
 * checks first that the real window has the probe's size.
 */
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SettingsRecordBytes.h"
#include "TestSupport.h"
#include "XSession.h"

namespace {

using e2e::Milliseconds;
using e2e::Tool;

const Milliseconds kStartLimit(20000);


using e2e::Env;
using e2e::Point;
using kstest::WriteBytes;


class SettingsFormTest : public ::testing::Test {
protected:
	void
	SetUp() override
	{
		for (const char* dir : {"data", "config", "sys", "etc"})
			std::filesystem::create_directories(xdg / dir);
		std::filesystem::create_directories(SettingsFolder());
		artefacts = Env("KS_BUILD_DIR") + "/artefacts";
		std::filesystem::create_directories(artefacts);
	}

	std::string
	SettingsFolder()
	{
		return volume / "home/config/settings";
	}

	std::vector<std::string>
	Environment()
	{
		return e2e::ProgramEnvironment(volume.Path(), xdg.Path());
	}

	void
	MoveTo(Point p)
	{
		Tool({"xdotool", "mousemove", std::to_string(origin.x + p.x),
			std::to_string(origin.y + p.y)});
	}

	void
	ClickAt(Point p)
	{
		EXPECT_TRUE(e2e::Click(origin.x + p.x, origin.y + p.y));
	}

	// Waits until the program shows count windows: the form, and a menu
	// or a tip over it.
	bool
	WaitForWindows(const e2e::Child& program, int count)
	{
		return e2e::Poll(
			[&] { return e2e::VisibleWindowsOf(program.Pid()) == count; },
			Milliseconds(5000));
	}

	// Waits for the help tip above a pointer resting at p, reading the
	// screen: its pale yellow, not the form's grey, on most of a row of
	// points. The last screenshot is kept at shot.
	bool
	WaitForTipAbove(Point p, const std::string& shot)
	{
		return e2e::Poll(
			[&] {
				if (!Tool({"import", "-window", "root", shot}))
					return false;
				int tipPixels = 0;
				for (int dx = 4; dx <= 40; dx += 4) {
					std::string pixel =
						PixelOf(shot, origin.x + p.x + dx, origin.y + p.y - 8);
					if (pixel.find("srgb(240,240,") != std::string::npos)
						tipPixels++;
				}
				return tipPixels >= 5;
			},
			Milliseconds(10000));
	}

	// The colour of a screen pixel of a screenshot.
	std::string
	PixelOf(const std::string& png, int x, int y)
	{
		e2e::RunResult r = e2e::Run({"convert", png, "-format",
			"%[pixel:p{" + std::to_string(x) + "," + std::to_string(y) + "}]",
			"info:-"});
		return r.output;
	}

	std::optional<std::string>
	FindSettingsWindow()
	{
		return e2e::FindWindow("^Kestrane Settings$", kStartLimit);
	}

	// Waits for the settings window of the running program, at the size of
	// the probe's form, and activates it; origin is its corner on the
	// screen then. Fails the test when it does not come.
	std::optional<std::string>
	ShowForm()
	{
		std::optional<std::string> found = FindSettingsWindow();
		EXPECT_TRUE(found) << e2e::ReadFile(work / "settings.out");
		if (!found)
			return std::nullopt;
		std::optional<e2e::Geometry>& g = shown;
		bool sized = e2e::Poll(
			[&] {
				g = e2e::WindowGeometry(*found);
				return g && g->width == layout.width
					&& g->height == layout.height;
			},
			Milliseconds(5000));
		EXPECT_TRUE(sized) << "the window is " << (g ? g->width : -1) << " x "
						   << (g ? g->height : -1) << ", the probe's form "
						   << layout.width << " x " << layout.height;
		if (!sized)
			return std::nullopt;
		if (!e2e::Activate(*found)) {
			ADD_FAILURE() << "the settings window did not come to the front";
			return std::nullopt;
		}
		origin = Point{g->x, g->y};
		return found;
	}

	// Starts the program on a settings file holding record, and waits for
	// its form at the size of the probe's layout (put in layout), active;
	// false, the test failed, when it does not come.
	bool
	Start(const formtest::SettingsRecord& record)
	{
		std::string probeOutput;
		std::optional<e2e::FormLayout> probed =
			e2e::ProbeSettingsLayout(&probeOutput);
		EXPECT_TRUE(probed) << probeOutput;
		if (!probed)
			return false;
		layout = *probed;
		WriteBytes(SettingsFolder() + "/KestraneSettings", record.Bytes());
		settings = std::make_unique<e2e::Child>(
			std::vector<std::string>{Env("KS_SETTINGS_APP")},
			work / "settings.out", Environment());
		window = ShowForm();
		return window.has_value();
	}

	// The frames file holds the settings window's frame as it was on the
	// screen.
	void
	ExpectFrameStored(const e2e::Geometry& g)
	{
		std::string frames =
			e2e::ReadFile(SettingsFolder() + "/KestraneWindows");
		size_t key = frames.find("Settings");
		ASSERT_NE(key, std::string::npos) << "no frame stored";
		ASSERT_GE(frames.size(), key + 8 + 16);
		float rect[4];
		memcpy(rect, frames.data() + key + 8, sizeof(rect));
		EXPECT_EQ(rect[0], g.x);
		EXPECT_EQ(rect[1], g.y);
		EXPECT_EQ(rect[2] - rect[0] + 1, g.width);
		EXPECT_EQ(rect[3] - rect[1] + 1, g.height);
	}

	kstest::TempDir volume{"ks-e2e-form"};
	kstest::TempDir xdg{"ks-e2e-form-xdg"};
	kstest::TempDir work{"ks-e2e-form-work"};
	std::string artefacts;
	Point origin;
	// Of Start: the form's layout, the program, its window and where it
	// showed.
	e2e::FormLayout layout;
	std::unique_ptr<e2e::Child> settings;
	std::optional<std::string> window;
	std::optional<e2e::Geometry> shown;
};


TEST_F(SettingsFormTest, UserChangesTheFormAndSaves)
{
	std::string program = Env("KS_SETTINGS_APP");
	std::string probe = Env("KS_SETTINGS_LAYOUT_PROBE");
	if (program.empty() || probe.empty())
		GTEST_SKIP() << "the program or its layout probe is not built";

	// A stored record with values of its own.
	formtest::SettingsRecord record;
	record.image = "/boot/home/images/replicant.png";
	record.deskbarDelay = 5;
	record.pointerToDeskbar = true;
	record.rowSize = 8;
	record.switchDelay = 15;
	record.secondaryButton = 2;
	record.names[0] = "Home";
	record.names[1] = "Work";
	ASSERT_TRUE(Start(record));
	int alone = e2e::VisibleWindowsOf(settings->Pid());

	// A resting pointer brings the control's help tip, above the pointer.
	Point rest = layout.At("Always on top");
	MoveTo(Point{rest.x - 3, rest.y});
	MoveTo(rest);
	std::string tipShot = artefacts + "/settings-tip.png";
	EXPECT_TRUE(WaitForTipAbove(rest, tipShot))
		<< "no tip above the pointer; see " << tipShot;
	// Away from the form the tip ends; it covers the row above, so the
	// clicks wait for that.
	MoveTo(Point{-20, -20});
	ASSERT_TRUE(WaitForWindows(*settings, alone)) << "the tip stayed";

	ClickAt(layout.At("Activate on title only"));
	ClickAt(layout.At("Auto back"));
	ClickAt(layout.At("Switch"));
	ASSERT_TRUE(WaitForWindows(*settings, alone + 1)) << "the pop-up is closed";
	ClickAt(layout.At("Switch|1"));
	ASSERT_TRUE(WaitForWindows(*settings, alone)) << "the pop-up stayed open";

	ClickAt(layout.At("Name"));
	Tool({"xdotool", "key", "End"});
	Tool({"xdotool", "key", "--repeat", "8", "--delay", "20", "BackSpace"});
	Tool({"xdotool", "type", "--delay", "40", "Desk One"});
	Tool({"xdotool", "key", "Return"});
	// Return hands the name to the window in a message of its own, and a
	// click on Save before the window has taken it would store the old
	// name. The tip of Save comes only after the window has taken every
	// message queued before it, that one included. The click waits for the
	// tip to go: under load, a click made while the tip showed was lost now
	// and then.
	MoveTo(layout.At("Save"));
	EXPECT_TRUE(WaitForTipAbove(layout.At("Save"), artefacts + "/save-tip.png"))
		<< "no tip above Save";
	MoveTo(Point{-20, -20});
	ASSERT_TRUE(WaitForWindows(*settings, alone)) << "the tip stayed";
	ClickAt(layout.At("Save"));

	formtest::SettingsRecord expected = record;
	expected.titleOnly = true;
	expected.autoBack = true;
	expected.switchMode = 1;
	expected.names[0] = "Desk One";
	std::string settingsFile = SettingsFolder() + "/KestraneSettings";
	bool saved = e2e::Poll(
		[&] { return e2e::ReadFile(settingsFile) == expected.Bytes(); },
		Milliseconds(5000));
	EXPECT_TRUE(saved) << "the settings file differs from the expected "
					   << expected.Bytes().size() << " bytes ("
					   << e2e::ReadFile(settingsFile).size() << " bytes)";

	// The replicant is refreshed after the file is written.
	std::string items;
	EXPECT_TRUE(e2e::Poll(
		[&] {
			items = e2e::ReadFile(SettingsFolder() + "/deskbar_items");
			return items.find("\tKestrane\n") != std::string::npos;
		},
		Milliseconds(5000)))
		<< "Deskbar items: " << items;

	// The form as it stands now, for the eye, once the tip is gone.
	MoveTo(Point{-20, -20});
	EXPECT_TRUE(WaitForWindows(*settings, alone)) << "the tip stayed";
	EXPECT_TRUE(
		Tool({"import", "-window", *window, artefacts + "/settings-form.png"}));
	ASSERT_TRUE(settings->Running()) << e2e::ReadFile(work / "settings.out");

	// Quit in the Project menu ends the program normally, and the window's
	// frame is remembered for the next start.
	ClickAt(layout.At("Project"));
	ASSERT_TRUE(WaitForWindows(*settings, alone + 1)) << "the menu is closed";
	ClickAt(layout.At("Project|7"));
	std::optional<int> status = settings->Wait(Milliseconds(10000));
	ASSERT_TRUE(status) << "Quit did not end the program";
	EXPECT_EQ(*status, 0) << e2e::ReadFile(work / "settings.out");
	ExpectFrameStored(*shown);
	// Quitting writes nothing into the settings file.
	EXPECT_EQ(e2e::ReadFile(settingsFile), expected.Bytes());
}


// A click while a help tip shows goes to the form under it, as without a
// tip: the check box under the resting pointer toggles and Save stores it.
TEST_F(SettingsFormTest, ClickWhileATipShowsReachesTheForm)
{
	std::string program = Env("KS_SETTINGS_APP");
	std::string probe = Env("KS_SETTINGS_LAYOUT_PROBE");
	if (program.empty() || probe.empty())
		GTEST_SKIP() << "the program or its layout probe is not built";

	formtest::SettingsRecord record;
	record.names[0] = "Home";
	ASSERT_TRUE(Start(record));
	auto windows = [&] { return e2e::VisibleWindowsOf(settings->Pid()); };
	int alone = 0;
	ASSERT_TRUE(e2e::Poll(
		[&] {
			alone = windows();
			return alone > 0;
		},
		Milliseconds(5000)));

	// The pointer rests on the check box until its tip shows, then clicks
	// where it rests.
	Point box = layout.At("Always on top");
	MoveTo(Point{box.x - 3, box.y});
	MoveTo(box);
	ASSERT_TRUE(
		e2e::Poll([&] { return windows() == alone + 1; }, Milliseconds(10000)))
		<< "no help tip";
	ASSERT_TRUE(e2e::ClickHere());
	ClickAt(layout.At("Save"));

	formtest::SettingsRecord expected = record;
	expected.alwaysOnTop = true;
	std::string settingsFile = SettingsFolder() + "/KestraneSettings";
	EXPECT_TRUE(e2e::Poll(
		[&] { return e2e::ReadFile(settingsFile) == expected.Bytes(); },
		Milliseconds(5000)))
		<< "the click under the tip did not toggle the check box";
	ASSERT_TRUE(settings->Running()) << e2e::ReadFile(work / "settings.out");
}


// The session's end sends SIGTERM: the program ends as at a quit, with its
// frame remembered.
TEST_F(SettingsFormTest, TerminationIsAQuitThatRemembersTheFrame)
{
	std::string app = Env("KS_SETTINGS_APP");
	if (app.empty())
		GTEST_SKIP() << "the program is not built";
	e2e::Child program({app}, work / "settings.out", Environment());
	std::optional<std::string> found = FindSettingsWindow();
	ASSERT_TRUE(found) << e2e::ReadFile(work / "settings.out");
	std::optional<e2e::Geometry> g;
	ASSERT_TRUE(e2e::Poll(
		[&] {
			g = e2e::WindowGeometry(*found);
			return g.has_value();
		},
		Milliseconds(5000)));
	kill(program.Pid(), SIGTERM);
	std::optional<int> status = program.Wait(Milliseconds(10000));
	ASSERT_TRUE(status) << "SIGTERM did not end the program";
	EXPECT_EQ(*status, 0) << e2e::ReadFile(work / "settings.out");
	ExpectFrameStored(*g);
}

} // namespace
