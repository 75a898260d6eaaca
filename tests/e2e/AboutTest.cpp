/*
 * The About window on the GTK host, driven like a user drives it: a click on
 * the support link starts the preferred mail program with the "mailto:"
 * address, its context menu copies the bare address where other programs
 * read the clipboard, and the home page link dragged onto a folder window of
 * a real file manager (Thunar, through XDS) becomes a bookmark file. Runs
 * inside tools/e2e-session.sh; a screenshot of the window is kept.
 */
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "DesktopSupport.h"
#include "TestSupport.h"
#include "XSession.h"

namespace {

using e2e::Milliseconds;

const Milliseconds kStartLimit(15000);
const Milliseconds kEventLimit(5000);
const char* kTitle = "About KestraneSettings";


using e2e::Env;
using e2e::Xdotool;


void
Pause(int ms)
{
	std::this_thread::sleep_for(Milliseconds(ms));
}


struct Point {
	int x = 0;
	int y = 0;
};


class AboutTest : public testing::Test {
protected:
	void
	SetUp() override
	{
		if (Env("DISPLAY").empty() || Env("KS_ABOUT_PROBE").empty())
			GTEST_SKIP() << "needs the private X session and the probe";
		MakeDesktop();
	}

	// Private preferred applications: a browser and a mail program that
	// log their arguments, one a line.
	void
	MakeDesktop()
	{
		environment = desktop.Variables();
		environment.push_back("BEOS_BOOT_VOLUME=" + volume.Path());
	}

	std::string
	Log(const char* program) const
	{
		return desktop.Log(program);
	}

	// Starts the probe and waits for its window and its link positions.
	bool
	Start()
	{
		probe = std::make_unique<e2e::Child>(
			std::vector<std::string>{Env("KS_ABOUT_PROBE")}, output.Path(),
			environment);
		if (!output.WaitForLine({"READY"}, nullptr, 0, kStartLimit))
			return false;
		window = e2e::FindWindow("^" + std::string(kTitle) + "$", kStartLimit);
		if (!window)
			return false;
		std::istringstream in(output.Text());
		std::string word;
		std::string url;
		Point at;
		while (in >> word) {
			if (word == "link" && in >> url >> at.x >> at.y)
				links[url] = at;
		}
		return e2e::Activate(*window) && links.size() == 2;
	}

	// A link's text centre on the screen.
	Point
	OnScreen(const std::string& url)
	{
		auto geometry = e2e::WindowGeometry(*window);
		Point p = links[url];
		if (geometry) {
			p.x += geometry->x;
			p.y += geometry->y;
		}
		return p;
	}

	void
	MoveTo(Point p)
	{
		Xdotool({"mousemove", std::to_string(p.x), std::to_string(p.y)});
	}

	kstest::FakeDesktop desktop{
		"ks-e2e-about", {kstest::kFakeBrowser, kstest::kFakeMail}};
	kstest::TempDir volume{"ks-e2e-about-volume"};
	e2e::LogFile output{desktop.Root() / "probe.out"};
	std::vector<std::string> environment;
	std::unique_ptr<e2e::Child> probe;
	std::optional<std::string> window;
	std::map<std::string, Point> links;
	std::string home = Env("KS_HOME_PAGE");
	std::string mail = Env("KS_SUPPORT_EMAIL");
};


TEST_F(AboutTest, ClickOnTheSupportLinkStartsTheMailProgram)
{
	ASSERT_TRUE(Start()) << output.Text();
	// The window as the user sees it, kept for a look.
	std::string shot = e2e::ArtefactDir() + "/about-window.png";
	e2e::RunResult taken = e2e::Run({"import", "-window", *window, shot});
	EXPECT_TRUE(taken.finished && taken.status == 0);

	MoveTo(OnScreen("mailto:" + mail));
	Xdotool({"click", "1"});
	ASSERT_TRUE(e2e::Poll(
		[&] { return !kstest::Lines(Log("fake-mail")).empty(); }, kEventLimit));
	EXPECT_EQ(kstest::Lines(Log("fake-mail")),
		std::vector<std::string>{"mailto:" + mail});
	EXPECT_TRUE(kstest::Lines(Log("fake-browser")).empty());
}


// Every top-level window of the screen with its geometry, from xwininfo.
std::vector<e2e::Geometry>
TopLevels()
{
	std::vector<e2e::Geometry> result;
	e2e::RunResult r = e2e::Run({"xwininfo", "-root", "-children"});
	std::regex geometry(R"((\d+)x(\d+)\+(-?\d+)\+(-?\d+))");
	std::istringstream in(r.output);
	std::string line;
	while (std::getline(in, line)) {
		std::smatch m;
		if (std::regex_search(line, m, geometry)) {
			e2e::Geometry g;
			g.width = std::stoi(m[1]);
			g.height = std::stoi(m[2]);
			g.x = std::stoi(m[3]);
			g.y = std::stoi(m[4]);
			result.push_back(g);
		}
	}
	return result;
}


// Whether the process has the GTK library mapped.
bool
MapsGtk(pid_t pid)
{
	return e2e::ReadFile("/proc/" + std::to_string(pid) + "/maps")
			   .find("libgtk-3.so")
		!= std::string::npos;
}


TEST_F(AboutTest, CopyFromTheMenuPutsTheBareAddressOnTheClipboard)
{
	ASSERT_TRUE(Start()) << output.Text();
	// Showing windows needs only GDK; GTK comes with the clipboard.
	EXPECT_FALSE(MapsGtk(probe->Pid()));
	Point on = OnScreen("mailto:" + mail);
	MoveTo(on);
	Xdotool({"click", "3"});
	// The menu opens with its corner 6 units above the release point; its
	// second item (below the mail program's) copies.
	std::optional<e2e::Geometry> menu;
	e2e::Poll(
		[&] {
			for (const e2e::Geometry& g : TopLevels()) {
				if (std::abs(g.x - on.x) <= 2 && std::abs(g.y - (on.y - 6)) <= 2
					&& g.height > 10)
					menu = g;
			}
			return menu.has_value();
		},
		kEventLimit);
	ASSERT_TRUE(menu) << "no menu at " << on.x << ", " << on.y - 6;
	MoveTo({menu->x + menu->width / 2, menu->y + menu->height * 3 / 4});
	Xdotool({"click", "1"});

	std::string copied;
	EXPECT_TRUE(e2e::Poll(
		[&] {
			e2e::RunResult r = e2e::Run(
				{"xclip", "-o", "-selection", "clipboard"}, Milliseconds(2000));
			copied = r.output;
			return r.finished && r.status == 0 && copied == mail;
		},
		kEventLimit))
		<< "clipboard: \"" << copied << "\"";
	EXPECT_TRUE(MapsGtk(probe->Pid()));
	// Copying launches nothing.
	EXPECT_TRUE(kstest::Lines(Log("fake-mail")).empty());
}


TEST_F(AboutTest, HomePageDraggedOntoThunarBecomesABookmark)
{
	if (!std::filesystem::exists("/usr/bin/thunar"))
		GTEST_SKIP() << "Thunar is not installed (apt-get install thunar)";
	ASSERT_TRUE(Start()) << output.Text();

	kstest::TempDir folder{"ks-e2e-drop"};
	std::vector<std::string> thunarEnvironment = environment;
	e2e::Child fileManager({"thunar", folder.Path()},
		desktop.Root() / "thunar.out", thunarEnvironment);
	std::string leaf = std::filesystem::path(folder.Path()).filename();
	std::optional<std::string> target =
		e2e::FindWindow(leaf + ".*Thunar", Milliseconds(30000));
	ASSERT_TRUE(target) << e2e::ReadFile(desktop.Root() / "thunar.out");
	Xdotool({"windowmove", *target, "700", "100"});
	Xdotool({"windowsize", *target, "500", "500"});
	std::optional<e2e::Geometry> place;
	ASSERT_TRUE(e2e::Poll(
		[&] {
			place = e2e::WindowGeometry(*target);
			return place && place->width == 500 && place->height == 500;
		},
		kEventLimit))
		<< "Thunar's window was not resized";

	// Press on the link, then move in paced steps into the folder's empty
	// area, wiggle and release: Thunar tells nothing of the drag until the
	// drop, so the moves give it time to answer each position.
	ASSERT_TRUE(e2e::Activate(*window));
	Point from = OnScreen(home);
	Point to = {place->x + place->width / 2, place->y + place->height * 2 / 3};
	MoveTo(from);
	Xdotool({"mousedown", "1"});
	const int kSteps = 14;
	for (int i = 1; i <= kSteps; i++) {
		Xdotool(
			{"mousemove", std::to_string(from.x + (to.x - from.x) * i / kSteps),
				std::to_string(from.y + (to.y - from.y) * i / kSteps)});
		Pause(150);
	}
	Xdotool({"mousemove", std::to_string(to.x + 3), std::to_string(to.y)});
	Pause(150);
	Xdotool({"mousemove", std::to_string(to.x), std::to_string(to.y)});
	Pause(150);
	Xdotool({"mouseup", "1"});

	std::string file;
	ASSERT_TRUE(e2e::Poll(
		[&] {
			for (auto& entry :
				std::filesystem::directory_iterator(folder.Path()))
				file = entry.path();
			return !file.empty();
		},
		Milliseconds(10000)))
		<< "nothing was dropped into " << folder.Path();
	std::string dump;
	e2e::Poll(
		[&] {
			dump = e2e::Run(
				{"getfattr", "-d", "-m", "-", "--absolute-names", file})
					   .output;
			return dump.find("META:url") != std::string::npos;
		},
		kEventLimit);
	EXPECT_NE(dump.find("user.haiku.BEOS:TYPE="), std::string::npos) << dump;
	EXPECT_NE(dump.find("user.haiku.META:title="), std::string::npos) << dump;
	EXPECT_NE(dump.find("user.haiku.META:url="), std::string::npos) << dump;
	EXPECT_NE(dump.find("application/x-vnd.Be-bookmark"), std::string::npos)
		<< dump;
	EXPECT_NE(dump.find(home), std::string::npos) << dump;
	std::error_code ignored;
	EXPECT_EQ(std::filesystem::file_size(file, ignored), 0u);
}

} // namespace
