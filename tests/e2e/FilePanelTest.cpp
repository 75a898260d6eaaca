/*
 * The path field's file panel as a user meets it on a real X server: the
 * "Select" button of the settings program brings up the GTK file chooser,
 * titled "Select file" with a "Select" button; a file typed into its
 * location entry becomes the field's text, which Save stores in the
 * settings file; Escape closes the chooser and changes nothing; the chooser
 * shows again on the next press, in the folder of the file the field names.
 * A screenshot of the open chooser is kept in the build folder's
 * "artefacts".
 *
 * Where to click comes from the layout probe, the same form laid out on the
 * headless host.
 */
#include <stdio.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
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
// The chooser's first showing loads GTK's theme and widgets.
const Milliseconds kChooserLimit(10000);
const char* kChooserTitle = "^Select file$";

using e2e::Activate;
using e2e::Env;
using e2e::Point;
using kstest::WriteBytes;


// Types text into the location entry of a GTK file chooser, and presses
// Return once the chooser shows it and has stopped drawing (the entry's
// completion has settled).
void
TypeInto(const std::string& chooser, const std::string& text)
{
	Tool({"xdotool", "key", "ctrl+l"});
	std::string before = e2e::WindowPixels(chooser);
	Tool({"xdotool", "type", "--delay", "30", text});
	EXPECT_TRUE(e2e::WaitForChange(chooser, before))
		<< "the chooser does not show the typing";
	EXPECT_TRUE(e2e::WaitForStill(chooser)) << "the chooser keeps drawing";
	Tool({"xdotool", "key", "Return"});
}


class FilePanelTest : public ::testing::Test {
protected:
	void
	SetUp() override
	{
		program = Env("KS_SETTINGS_APP");
		std::string probe = Env("KS_SETTINGS_LAYOUT_PROBE");
		if (program.empty() || probe.empty())
			GTEST_SKIP() << "the program or its layout probe is not built";
		for (const char* dir : {"data", "config", "sys", "etc", "cache"})
			std::filesystem::create_directories(xdg / dir);
		std::filesystem::create_directories(SettingsFolder());
		artefacts = Env("KS_BUILD_DIR") + "/artefacts";
		std::filesystem::create_directories(artefacts);

		std::string output;
		std::optional<e2e::FormLayout> layout =
			e2e::ProbeSettingsLayout(&output);
		ASSERT_TRUE(layout) << output;
		ASSERT_TRUE(layout->Has("Select")) << output;
		ASSERT_TRUE(layout->Has("Save")) << output;
		points = layout->points;
		width = layout->width;
		height = layout->height;
	}

	std::string
	SettingsFile()
	{
		return SettingsFolder() + "/KestraneSettings";
	}
	std::string
	SettingsFolder()
	{
		return volume / "home/config/settings";
	}

	// The program, with a settings file of the record's values, its window
	// found and active.
	void
	Start(const formtest::SettingsRecord& record)
	{
		WriteBytes(SettingsFile(), record.Bytes());
		settings = std::make_unique<e2e::Child>(
			std::vector<std::string>{program}, work / "settings.out",
			std::vector<std::string>{"BEOS_BOOT_VOLUME=" + volume.Path(),
				"HOME=" + home.Path(), "XDG_DATA_HOME=" + xdg / "data",
				"XDG_CONFIG_HOME=" + xdg / "config",
				"XDG_CACHE_HOME=" + xdg / "cache",
				// The chooser's icons need the system's MIME database.
				"XDG_DATA_DIRS=" + xdg / "sys" + ":/usr/local/share:/usr/share",
				"XDG_CONFIG_DIRS=" + xdg / "etc"});
		std::optional<std::string> found =
			e2e::FindWindow("^Kestrane Settings$", kStartLimit);
		ASSERT_TRUE(found) << Output();
		window = *found;
		std::optional<e2e::Geometry> g;
		ASSERT_TRUE(e2e::Poll(
			[&] {
				g = e2e::WindowGeometry(window);
				return g && g->width == width && g->height == height;
			},
			Milliseconds(5000)))
			<< "the window is not the probe's " << width << " x " << height;
		origin = Point{g->x, g->y};
		ASSERT_TRUE(Activate(window)) << "the settings window is not active";
	}

	std::string
	Output()
	{
		return e2e::ReadFile(work / "settings.out");
	}

	// Returns when the click was made.
	std::chrono::steady_clock::time_point
	Click(const char* control)
	{
		Point p = points[control];
		EXPECT_TRUE(e2e::Click(origin.x + p.x, origin.y + p.y));
		return std::chrono::steady_clock::now();
	}

	// Presses "Select" and waits for the chooser; its window id, or "".
	std::string
	OpenChooser()
	{
		auto clicked = Click("Select");
		std::optional<std::string> chooser =
			e2e::FindWindow(kChooserTitle, kChooserLimit);
		// For the log: the first showing makes the dialog, later ones
		// only show it.
		printf("chooser visible %lld ms after the click\n",
			(long long)std::chrono::duration_cast<Milliseconds>(
				std::chrono::steady_clock::now() - clicked)
				.count());
		EXPECT_TRUE(chooser) << "no file chooser came up\n" << Output();
		if (!chooser)
			return "";
		EXPECT_TRUE(Activate(*chooser)) << "the chooser is not active";
		// The chooser reads its folder and shows it before it takes typing.
		EXPECT_TRUE(e2e::WaitForStill(*chooser)) << "the chooser keeps drawing";
		return *chooser;
	}

	// The visible windows titled as the chooser.
	size_t
	VisibleChoosers()
	{
		e2e::RunResult r = e2e::Run(
			{"xdotool", "search", "--onlyvisible", "--name", kChooserTitle});
		std::istringstream in(r.output);
		size_t count = 0;
		for (std::string line; std::getline(in, line);)
			count += line.empty() ? 0 : 1;
		return count;
	}

	void
	ExpectChooserGone()
	{
		if (e2e::Poll(
				[&] { return VisibleChoosers() == 0; }, Milliseconds(5000)))
			return;
		std::string shot = artefacts + "/file-panel-stuck.png";
		e2e::Run({"import", "-window", "root", shot});
		ADD_FAILURE() << "the chooser is still showing; see " << shot;
	}

	// Saves and waits for the file to hold exactly the record's bytes.
	void
	ExpectSaved(const formtest::SettingsRecord& expected, const char* what)
	{
		// Gone first, so that an unchanged record is only found once Save
		// has written it.
		std::filesystem::remove(SettingsFile());
		Click("Save");
		bool same = e2e::Poll(
			[&] { return e2e::ReadFile(SettingsFile()) == expected.Bytes(); },
			Milliseconds(5000));
		EXPECT_TRUE(same) << what << ": the settings file differs; ks_image "
						  << "should be \"" << expected.image << "\"";
	}

	// Command+Q (Alt on this keyboard) ends the program normally.
	void
	Quit()
	{
		ASSERT_TRUE(settings->Running()) << Output();
		ASSERT_TRUE(Activate(window)) << "the settings window is not active";
		Tool({"xdotool", "key", "alt+q"});
		std::optional<int> status = settings->Wait(Milliseconds(10000));
		ASSERT_TRUE(status) << "Quit did not end the program";
		EXPECT_EQ(*status, 0) << Output();
	}

	kstest::TempDir volume{"ks-e2e-panel"};
	kstest::TempDir xdg{"ks-e2e-panel-xdg"};
	kstest::TempDir home{"ks-e2e-panel-home"};
	kstest::TempDir work{"ks-e2e-panel-work"};
	kstest::TempDir pictures{"ks-e2e-panel-pictures"};
	std::string program;
	std::string artefacts;
	std::map<std::string, Point> points;
	int width = 0;
	int height = 0;
	std::unique_ptr<e2e::Child> settings;
	std::string window;
	Point origin;
};


TEST_F(FilePanelTest, TypedFileBecomesTheStoredImagePath)
{
	std::string chosen = pictures / "deskbar logo.png";
	WriteBytes(chosen, "not really a picture");
	WriteBytes(pictures / "other.png", "");
	formtest::SettingsRecord record;
	record.deskbarDelay = 7;
	ASSERT_NO_FATAL_FAILURE(Start(record));

	std::string chooser = OpenChooser();
	ASSERT_FALSE(chooser.empty());
	std::string shot = artefacts + "/file-panel-open.png";
	EXPECT_TRUE(Tool({"import", "-window", "root", shot}));
	TypeInto(chooser, chosen);
	ExpectChooserGone();

	formtest::SettingsRecord expected = record;
	expected.image = chosen;
	ExpectSaved(expected, "after choosing a file");
	Quit();
}


TEST_F(FilePanelTest, EscapeChangesNothingAndTheNextShowingStartsAtTheFile)
{
	std::filesystem::create_directories(pictures / "set");
	std::string current = pictures / "set/current.png";
	WriteBytes(current, "");
	WriteBytes(pictures / "set/alpha.png", "");
	WriteBytes(pictures / "set/next.png", "");
	// A file of the same name elsewhere: only the right start folder gives
	// the one expected below.
	WriteBytes(home / "next.png", "");
	formtest::SettingsRecord record;
	record.image = current;
	record.rowSize = 6;
	ASSERT_NO_FATAL_FAILURE(Start(record));

	// Cancelled: the field keeps its text, so Save writes the same record.
	ASSERT_FALSE(OpenChooser().empty());
	Tool({"xdotool", "key", "Escape"});
	ExpectChooserGone();
	ExpectSaved(record, "after Escape");

	// The same chooser again, in the folder of the field's file: a bare
	// name picks the file there.
	std::string chooser = OpenChooser();
	ASSERT_FALSE(chooser.empty());
	EXPECT_EQ(VisibleChoosers(), 1u);
	EXPECT_TRUE(Tool(
		{"import", "-window", "root", artefacts + "/file-panel-again.png"}));
	TypeInto(chooser, "next.png");
	ExpectChooserGone();
	formtest::SettingsRecord expected = record;
	expected.image = pictures / "set/next.png";
	ExpectSaved(expected, "after a name typed in the start folder");
	Quit();
}


// Folder and file panels share the dialog: each showing brings its own
// kind, title, button and folder (the file panel has none of its own, so
// it starts in the program's current directory, not in the folder panel's
// folder nor on the chooser's list of recent files); a panel hidden by its
// program takes the dialog down without an answer.
TEST(FilePanelKindsTest, FolderThenFileThenHiddenByTheProgram)
{
	std::string probe = Env("KS_FILE_PANEL_PROBE");
	ASSERT_FALSE(probe.empty());
	kstest::TempDir volume("ks-e2e-kinds");
	kstest::TempDir home("ks-e2e-kinds-home");
	kstest::TempDir xdg("ks-e2e-kinds-xdg");
	kstest::TempDir top("ks-e2e-kinds-top");
	std::filesystem::create_directories(top / "albums/summer");
	std::filesystem::create_directories(top / "work");
	// The same name in the folder panel's folder and in the current
	// directory: the one chosen tells where the file panel started.
	WriteBytes(top / "albums/summer/beach.png", "");
	std::string file = top / "work/beach.png";
	WriteBytes(file, "");
	for (const char* dir : {"data", "config", "cache"})
		std::filesystem::create_directories(xdg / dir);

	e2e::LogFile log(xdg / "probe.out");
	e2e::Child child({probe, top.Path(), top / "work"}, log.Path(),
		{"BEOS_BOOT_VOLUME=" + volume.Path(), "HOME=" + home.Path(),
			"XDG_DATA_HOME=" + xdg / "data",
			"XDG_CONFIG_HOME=" + xdg / "config",
			"XDG_CACHE_HOME=" + xdg / "cache",
			"XDG_DATA_DIRS=/usr/local/share:/usr/share"});
	auto answer = [&](const char* title, const std::string& typed) {
		std::optional<std::string> dialog =
			e2e::FindWindow(title, kChooserLimit);
		ASSERT_TRUE(dialog) << "no " << title << " dialog\n" << log.Text();
		EXPECT_TRUE(Activate(*dialog)) << title << " is not active";
		EXPECT_TRUE(e2e::WaitForStill(*dialog)) << title << " keeps drawing";
		TypeInto(*dialog, typed);
	};

	// A folder is named with a closing slash, so that the entry does not
	// complete it into a folder inside; the folder typed has none, since
	// the chooser would take its highlighted first row.
	ASSERT_NO_FATAL_FAILURE(answer("^Pick folder$", top / "albums/summer/"));
	size_t chosenLine = 0;
	EXPECT_TRUE(
		log.WaitForLine({"chosen " + top / "albums/summer"}, &chosenLine))
		<< log.Text();
	size_t hiddenLine = 0;
	EXPECT_TRUE(log.WaitForLine({"hidden"}, &hiddenLine)) << log.Text();
	EXPECT_GT(hiddenLine, chosenLine);

	// A bare name, taken in the folder the panel starts in.
	ASSERT_NO_FATAL_FAILURE(answer("^Pick file$", "beach.png"));
	EXPECT_TRUE(log.WaitForLine({"chosen " + file}, nullptr, hiddenLine))
		<< log.Text();

	// Shown again, then hidden by the program once the test has seen it:
	// no choice arrives.
	std::optional<std::string> again =
		e2e::FindWindow("^Pick folder$", kChooserLimit);
	EXPECT_TRUE(again) << log.Text();
	WriteBytes(top / "hide-now", "");
	EXPECT_TRUE(log.WaitForLine({"done"}, nullptr, 0, Milliseconds(10000)))
		<< log.Text();
	EXPECT_TRUE(e2e::Poll(
		[] {
			return e2e::Run(
				{"xdotool", "search", "--onlyvisible", "--name", "^Pick "})
				.output.empty();
		},
		Milliseconds(5000)))
		<< "a dialog is still showing";
	std::optional<int> status = child.Wait(Milliseconds(10000));
	ASSERT_TRUE(status) << log.Text();
	EXPECT_EQ(*status, 0) << log.Text();
	std::string text = log.Text();
	size_t chosen = 0;
	for (size_t at = text.find("chosen"); at != std::string::npos;
		 at = text.find("chosen", at + 1))
		chosen++;
	EXPECT_EQ(chosen, 2u) << text;
	EXPECT_NE(text.find("chosen " + top / "albums/summer\n"), std::string::npos)
		<< text;
}

} // namespace
