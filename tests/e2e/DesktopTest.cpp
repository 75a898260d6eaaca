/*
 * Kestrane on an X11 desktop, end to end: the settings program installs
 * the replicant and the filter, and the desktop follows. With openbox at
 * four workspaces and trayer as the system tray: the icon docks, the
 * autostart entry appears, the workspaces take the names of the settings;
 * each mouse button on the icon does its configured action, the menu lists
 * the workspaces and switches to the one chosen; the "Next" hot key set in
 * the form switches when pressed as a real key; Save with a new name
 * restarts the replicant, which names the workspace anew; Uninstall takes
 * the icon, the entry and the hot key away.
 */
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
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

const Milliseconds kLimit(20000);
// X keycodes of a PC keyboard.
const char* const kLeftControl = "37";
const char* const kF5 = "71";


std::string
RootProperty(const char* name)
{
	return e2e::Run({"xprop", "-root", name}).output;
}


int
CurrentDesktop()
{
	std::string text = RootProperty("_NET_CURRENT_DESKTOP");
	size_t equals = text.find("= ");
	return equals == std::string::npos ? -1 : atoi(text.c_str() + equals + 2);
}


// Our icon's windows, docked or not, in the order of the server's tree (the
// display host of the menu and the tip makes windows named "Kestrane" too,
// of another class).
// How a helper asks the X server: on the session's display, or on
// another one.
using Runner = std::function<e2e::RunResult(const std::vector<std::string>&)>;


e2e::RunResult
RunHere(const std::vector<std::string>& argv)
{
	return e2e::Run(argv);
}


std::vector<std::string>
IconWindows(const Runner& run = RunHere)
{
	std::vector<std::string> ids;
	std::string tree = run({"xwininfo", "-root", "-tree"}).output;
	std::istringstream in(tree);
	std::string line;
	while (std::getline(in, line)) {
		if (line.find("\"Kestrane\": (\"kestrane\" \"Kestrane\")")
			== std::string::npos)
			continue;
		std::istringstream words(line);
		std::string id;
		words >> id;
		ids.push_back(id);
	}
	return ids;
}


// The word after label in xwininfo's output; empty when it is not there.
std::string
WordAfter(const std::string& info, const std::string& label)
{
	size_t at = info.find(label);
	if (at == std::string::npos)
		return std::string();
	std::istringstream rest(info.substr(at + label.size()));
	std::string value;
	rest >> value;
	return value;
}


// The parent of a window, and whether that is the root.
struct Parent {
	std::string id;
	bool isRoot = false;
};


std::optional<Parent>
ParentOf(const std::string& window, const Runner& run)
{
	std::string info = run({"xwininfo", "-children", "-id", window}).output;
	std::string root = WordAfter(info, "Root window id:");
	std::string parent = WordAfter(info, "Parent window id:");
	if (parent.empty() || root.empty())
		return std::nullopt;
	return Parent{parent, parent == root};
}


// Our icon's window, when it sits in a tray (its parent is not the root).
std::optional<std::string>
DockedIcon(const Runner& run = RunHere)
{
	for (const std::string& id : IconWindows(run)) {
		std::optional<Parent> parent = ParentOf(id, run);
		if (parent && !parent->isRoot)
			return id;
	}
	return std::nullopt;
}


bool
Inside(const e2e::Geometry& inner, const e2e::Geometry& outer)
{
	return inner.x >= outer.x && inner.y >= outer.y
		&& inner.x + inner.width <= outer.x + outer.width
		&& inner.y + inner.height <= outer.y + outer.height;
}


// Where the docked icon can be clicked: once it is viewable and the tray
// has laid it out. A tray that grows to take the icon reparents it first
// and only then resizes (and, aligned to an edge, moves) its own window,
// so an icon seen early lies outside its tray's window or off the screen,
// where it will not be a moment later. Read it again before every click.
struct IconPlace {
	std::string id;
	e2e::Geometry where;
};


std::optional<IconPlace>
SettledIcon(const Runner& run = RunHere)
{
	std::optional<std::string> icon = DockedIcon(run);
	if (!icon)
		return std::nullopt;
	std::string info = run({"xwininfo", "-id", *icon}).output;
	if (info.find("Map State: IsViewable") == std::string::npos)
		return std::nullopt;
	auto geometry = [&](const std::vector<std::string>& argv)
		-> std::optional<e2e::Geometry> {
		std::string text = run(argv).output;
		std::string x = WordAfter(text, "Absolute upper-left X:");
		std::string y = WordAfter(text, "Absolute upper-left Y:");
		std::string w = WordAfter(text, "Width:");
		std::string h = WordAfter(text, "Height:");
		if (x.empty() || y.empty() || w.empty() || h.empty())
			return std::nullopt;
		return e2e::Geometry{
			atoi(x.c_str()), atoi(y.c_str()), atoi(w.c_str()), atoi(h.c_str())};
	};
	std::optional<e2e::Geometry> g = geometry({"xwininfo", "-id", *icon});
	std::optional<e2e::Geometry> screen = geometry({"xwininfo", "-root"});
	if (!g || !screen || g->width <= 0 || g->height <= 0 || !Inside(*g, *screen))
		return std::nullopt;
	// The tray's top-level window: the ancestor whose parent is the root.
	std::string top = *icon;
	for (int depth = 0; depth < 16; depth++) {
		std::optional<Parent> parent = ParentOf(top, run);
		if (!parent)
			return std::nullopt;
		if (parent->isRoot)
			break;
		top = parent->id;
	}
	std::optional<e2e::Geometry> tray = geometry({"xwininfo", "-id", top});
	if (top == *icon || !tray || !Inside(*g, *tray))
		return std::nullopt;
	return IconPlace{*icon, *g};
}


// Our icon's window, docked or not.
std::optional<std::string>
IconWindow()
{
	std::vector<std::string> ids = IconWindows();
	if (ids.empty())
		return std::nullopt;
	return ids.front();
}


// What the icon says it shows: the open menu's items (_KESTRANE_ITEMS) or
// the tip's text (_KESTRANE_TIP), as xprop prints it; empty when nothing.
std::string
Showing(const char* property)
{
	std::optional<std::string> icon = IconWindow();
	if (!icon)
		return "";
	std::string text = e2e::Run({"xprop", "-id", *icon, property}).output;
	return text.find(" = ") != std::string::npos ? text : "";
}


bool
Visible(const char* title)
{
	return !e2e::Run({"xdotool", "search", "--onlyvisible", "--name", title})
				.output.empty();
}


// The window's process id as the lock of its stand-in records it; 0 when
// none is written.
pid_t
LockedPid(const std::string& lock)
{
	std::string text = e2e::ReadFile(lock);
	return text.empty() ? 0 : (pid_t)atol(text.c_str());
}


bool
Alive(pid_t pid)
{
	return pid > 0 && kill(pid, 0) == 0
		&& std::filesystem::exists("/proc/" + std::to_string(pid) + "/exe");
}


class DesktopTest : public ::testing::Test {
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

	// Whatever the test left running of ours is stopped.
	void
	TearDown() override
	{
		for (const char* lock : {"var/run/deskbar/Kestrane.lock",
				 "var/run/input_server/KSServerFilter.lock"}) {
			pid_t pid = LockedPid(volume / lock);
			if (!Alive(pid))
				continue;
			std::error_code error;
			std::string exe = std::filesystem::read_symlink(
				"/proc/" + std::to_string(pid) + "/exe", error);
			if (exe.find("/add-ons/") != std::string::npos) {
				ADD_FAILURE() << lock << ": pid " << pid << " still runs";
				kill(pid, SIGKILL);
			}
		}
	}

	std::string
	SettingsFolder()
	{
		return volume / "home/config/settings";
	}
	std::string
	Autostart()
	{
		return xdg / "config/autostart/Kestrane.desktop";
	}

	std::vector<std::string>
	Environment()
	{
		return e2e::ProgramEnvironment(volume.Path(), xdg.Path());
	}

	void
	ClickAtScreen(int x, int y, int button = 1)
	{
		EXPECT_TRUE(e2e::Click(x, y, button));
	}

	// The settings file the programs read.
	void
	StoreSettings(const formtest::SettingsRecord& record)
	{
		std::ofstream(SettingsFolder() + "/KestraneSettings",
			std::ios::binary | std::ios::trunc)
			<< record.Bytes();
	}

	// Four workspaces, the first one current.
	void
	FourWorkspaces()
	{
		ASSERT_TRUE(Tool({"xdotool", "set_num_desktops", "4"}));
		ASSERT_TRUE(e2e::Poll(
			[] {
				return RootProperty("_NET_NUMBER_OF_DESKTOPS").find("= 4")
					!= std::string::npos;
			},
			kLimit));
		ASSERT_TRUE(Tool({"xdotool", "set_desktop", "0"}));
		ASSERT_TRUE(WaitForDesktop(0));
	}

	// The system tray of the tests, along the top edge.
	std::unique_ptr<e2e::Child>
	StartTray(const std::vector<std::string>& environment = {})
	{
		return std::make_unique<e2e::Child>(
			std::vector<std::string>{"trayer", "--edge", "top", "--align",
				"right", "--widthtype", "request", "--height", "24"},
			work / "trayer.out", environment);
	}

	void
	ClickAt(Point p)
	{
		ClickAtScreen(origin.x + p.x, origin.y + p.y);
	}

	bool
	WaitForDesktop(int index)
	{
		return e2e::Poll([&] { return CurrentDesktop() == index; }, kLimit);
	}

	bool
	WaitForNames(const std::string& names)
	{
		return e2e::Poll(
			[&] {
				return RootProperty("_NET_DESKTOP_NAMES").find(names)
					!= std::string::npos;
			},
			kLimit);
	}

	// Clicks the icon with a button once the tray has laid it out; false
	// when it is not docked and settled within the limit.
	bool
	ClickIcon(int button)
	{
		std::optional<IconPlace> icon;
		if (!e2e::Poll([&] { return (icon = SettledIcon()).has_value(); },
				kLimit))
			return false;
		const e2e::Geometry& g = icon->where;
		ClickAtScreen(g.x + g.width / 2, g.y + g.height / 2, button);
		return true;
	}

	kstest::TempDir volume{"ks-e2e-desk"};
	kstest::TempDir xdg{"ks-e2e-desk-xdg"};
	kstest::TempDir work{"ks-e2e-desk-work"};
	std::string artefacts;
	Point origin;
};


TEST_F(DesktopTest, InstallSaveAndUninstallTakeEffectOnTheDesktop)
{
	std::string program = Env("KS_SETTINGS_APP");
	std::string probe = Env("KS_SETTINGS_LAYOUT_PROBE");
	std::string keyPeer = Env("KS_KEY_PEER");
	if (program.empty() || probe.empty() || keyPeer.empty())
		GTEST_SKIP() << "the program, its layout probe or the key peer is "
						"not built";
	if (!e2e::Run({"sh", "-c", "command -v trayer"}).output.size())
		GTEST_SKIP() << "trayer (the system tray of the test) is missing";

	std::string probeOutput;
	std::optional<e2e::FormLayout> probed =
		e2e::ProbeSettingsLayout(&probeOutput);
	ASSERT_TRUE(probed) << probeOutput;
	const e2e::FormLayout& layout = *probed;

	// Four workspaces and a tray.
	ASSERT_NO_FATAL_FAILURE(FourWorkspaces());
	std::unique_ptr<e2e::Child> tray = StartTray();
	ASSERT_TRUE(e2e::Poll(
		[] {
			return e2e::Run({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"})
					   .finished
				&& e2e::Run(
					   {"sh", "-c", "xwininfo -root -tree | grep -q panel"})
					   .status
				== 0;
		},
		kLimit))
		<< e2e::ReadFile(work / "trayer.out");

	// Left steps forward, right back, middle opens the menu.
	formtest::SettingsRecord record;
	record.names[0] = "Home";
	record.names[1] = "Work";
	record.names[2] = "Play";
	record.names[3] = "Mail";
	record.names[4] = "Fifth";
	record.primaryButton = 0;
	record.secondaryButton = 1;
	record.tertiaryButton = 2;
	// A tip with the new name, for two seconds.
	record.switchMode = 2;
	record.switchDelay = 20;
	StoreSettings(record);

	e2e::Child settings({program}, work / "settings.out", Environment());
	std::optional<std::string> window =
		e2e::FindWindow("^Kestrane Settings$", kLimit);
	ASSERT_TRUE(window) << e2e::ReadFile(work / "settings.out");
	std::optional<e2e::Geometry> g;
	ASSERT_TRUE(e2e::Poll(
		[&] { return (g = e2e::WindowGeometry(*window)).has_value(); },
		Milliseconds(5000)));
	origin = Point{g->x, g->y};
	// The form stays in view on every workspace.
	Tool({"xdotool", "set_desktop_for_window", *window, "-1"});
	ASSERT_TRUE(e2e::Poll(
		[&] {
			return e2e::Run({"xprop", "-id", *window, "_NET_WM_DESKTOP"})
					   .output.find("4294967295")
				!= std::string::npos;
		},
		kLimit));
	ASSERT_TRUE(e2e::Activate(*window)) << "the settings window has no focus";
	int alone = e2e::VisibleWindowsOf(settings.Pid());

	// Install.
	ClickAt(layout.At("Install"));
	ASSERT_TRUE(e2e::Poll([] { return DockedIcon().has_value(); }, kLimit))
		<< "no icon of ours in the tray\n"
		<< e2e::ReadFile(work / "settings.out");
	EXPECT_TRUE(WaitForNames("\"Home\", \"Work\", \"Play\", \"Mail\"\n"))
		<< RootProperty("_NET_DESKTOP_NAMES");
	std::string entry = e2e::ReadFile(Autostart());
	EXPECT_NE(entry.find("Exec="), std::string::npos) << Autostart();
	EXPECT_NE(entry.find("/add-ons/Kestrane\""), std::string::npos) << entry;
	pid_t firstReplicant = LockedPid(volume / "var/run/deskbar/Kestrane.lock");
	EXPECT_TRUE(Alive(firstReplicant));
	ASSERT_TRUE(e2e::Poll(
		[&] {
			return Alive(
				LockedPid(volume / "var/run/input_server/KSServerFilter.lock"));
		},
		kLimit))
		<< "the hot-key service does not run";

	// The icon, drawn: some pixel of it differs from the tray's background.
	{
		std::optional<std::string> icon = DockedIcon();
		ASSERT_TRUE(icon);
		std::string shot = artefacts + "/desktop-icon.png";
		EXPECT_TRUE(e2e::Poll(
			[&] {
				e2e::Run({"import", "-window", *icon, shot});
				e2e::RunResult colours =
					e2e::Run({"convert", shot, "-format", "%k", "info:-"});
				return atoi(colours.output.c_str()) > 8;
			},
			kLimit))
			<< "the icon shows no picture; see " << shot;
	}

	// The buttons: primary next, secondary previous (wrapping to the last),
	// tertiary the menu.
	ASSERT_EQ(CurrentDesktop(), 0);
	ASSERT_TRUE(ClickIcon(1));
	EXPECT_TRUE(WaitForDesktop(1)) << CurrentDesktop();
	EXPECT_TRUE(e2e::Poll([] { return Visible("^Kestrane tip$"); }, kLimit))
		<< "no tip after the switch";
	EXPECT_NE(Showing("_KESTRANE_TIP").find("= \"Work\"\n"), std::string::npos)
		<< Showing("_KESTRANE_TIP");
	Tool({"import", "-window", "root", artefacts + "/desktop-tip.png"});
	EXPECT_TRUE(e2e::Poll([] { return !Visible("^Kestrane tip$"); }, kLimit))
		<< "the tip stays";
	EXPECT_EQ(Showing("_KESTRANE_TIP"), "");
	ASSERT_TRUE(ClickIcon(3));
	EXPECT_TRUE(WaitForDesktop(0)) << CurrentDesktop();
	ASSERT_TRUE(ClickIcon(3));
	EXPECT_TRUE(WaitForDesktop(3)) << CurrentDesktop();

	// The menu by a click, an item by another.
	ASSERT_TRUE(ClickIcon(2));
	std::optional<std::string> menu =
		e2e::FindWindow("^Kestrane workspaces$", kLimit);
	ASSERT_TRUE(menu) << "no workspaces menu";
	ASSERT_TRUE(
		e2e::Poll([] { return Visible("^Kestrane workspaces$"); }, kLimit));
	std::string items = Showing("_KESTRANE_ITEMS");
	EXPECT_NE(items.find("\"Home\", \"Work\", \"Play\", \"Mail\"\n"),
		std::string::npos)
		<< items;
	std::optional<e2e::Geometry> m = e2e::WindowGeometry(*menu);
	ASSERT_TRUE(m);
	// The third of four equal rows, highlighted under the pointer.
	std::string unlit = e2e::WindowPixels(*menu);
	Tool({"xdotool", "mousemove", std::to_string(m->x + m->width / 2),
		std::to_string(m->y + m->height * 5 / 8)});
	EXPECT_TRUE(e2e::WaitForChange(*menu, unlit)) << "no item lit";
	Tool({"import", "-window", "root", artefacts + "/desktop-menu.png"});
	EXPECT_TRUE(e2e::ClickHere());
	EXPECT_TRUE(WaitForDesktop(2)) << CurrentDesktop();
	EXPECT_TRUE(
		e2e::Poll([] { return !Visible("^Kestrane workspaces$"); }, kLimit))
		<< "the menu stayed open";
	EXPECT_TRUE(
		e2e::Poll([] { return Showing("_KESTRANE_ITEMS").empty(); }, kLimit));

	// Dragged: pressed on the icon, released on the first item.
	{
		std::optional<std::string> icon = DockedIcon();
		ASSERT_TRUE(icon);
		std::optional<e2e::Geometry> i = e2e::WindowGeometry(*icon);
		ASSERT_TRUE(i);
		Tool({"xdotool", "mousemove", std::to_string(i->x + i->width / 2),
			std::to_string(i->y + i->height / 2)});
		Tool({"xdotool", "mousedown", "2"});
		std::optional<std::string> dragged =
			e2e::FindWindow("^Kestrane workspaces$", kLimit);
		ASSERT_TRUE(dragged) << "no workspaces menu";
		ASSERT_TRUE(
			e2e::Poll([] { return Visible("^Kestrane workspaces$"); }, kLimit));
		std::optional<e2e::Geometry> d = e2e::WindowGeometry(*dragged);
		ASSERT_TRUE(d);
		// In two steps, as a hand moves, until the first item is lit.
		std::string dark = e2e::WindowPixels(*dragged);
		for (int step : {1, 2})
			Tool({"xdotool", "mousemove", std::to_string(d->x + d->width / 2),
				std::to_string(d->y + d->height / 8 + step)});
		EXPECT_TRUE(e2e::WaitForChange(*dragged, dark)) << "no item lit";
		Tool({"xdotool", "mouseup", "2"});
		EXPECT_TRUE(WaitForDesktop(0)) << CurrentDesktop();
		EXPECT_TRUE(e2e::Poll(
			[] { return !Visible("^Kestrane workspaces$"); }, kLimit));
	}
	// Back to the third for what follows.
	ASSERT_TRUE(ClickIcon(1));
	ASSERT_TRUE(WaitForDesktop(1));
	ASSERT_TRUE(ClickIcon(1));
	ASSERT_TRUE(WaitForDesktop(2));

	// A new first name and a "Next" hot key (Control F5) through the form,
	// then Save.
	ClickAt(layout.At("Name"));
	Tool({"xdotool", "key", "End"});
	Tool({"xdotool", "key", "--repeat", "8", "--delay", "20", "BackSpace"});
	Tool({"xdotool", "type", "--delay", "40", "Desk One"});
	Tool({"xdotool", "key", "Return"});
	ClickAt(layout.At("Next"));
	Tool({keyPeer, std::string("+") + kLeftControl, kF5,
		std::string("-") + kLeftControl});
	// Saved once the form has taken the name and the key.
	Point save = layout.At("Save");
	e2e::WaitThroughTip(settings.Pid(), alone, origin.x + save.x,
		origin.y + save.y, origin.x - 20, origin.y - 20);
	ClickAt(save);
	EXPECT_TRUE(WaitForNames("\"Desk One\", \"Work\", \"Play\", \"Mail\"\n"))
		<< RootProperty("_NET_DESKTOP_NAMES");
	// The new one holds the lock once it runs; the file can name another
	// process for a moment while the old one hands over.
	pid_t secondReplicant = 0;
	EXPECT_TRUE(e2e::Poll(
		[&] {
			secondReplicant =
				LockedPid(volume / "var/run/deskbar/Kestrane.lock");
			return secondReplicant != firstReplicant && Alive(secondReplicant);
		},
		kLimit))
		<< "the replicant was not restarted: the lock names " << secondReplicant
		<< ", which " << (Alive(secondReplicant) ? "runs" : "does not run");
	EXPECT_FALSE(Alive(firstReplicant));

	// The hot key, pressed as a keyboard does, after the service has read
	// the new settings: the key switches from the third to the fourth.
	ASSERT_TRUE(e2e::Poll(
		[&] {
			if (CurrentDesktop() != 2)
				return true;
			e2e::Run({keyPeer, std::string("+") + kLeftControl, kF5,
				std::string("-") + kLeftControl});
			// Long enough that a press is never taken for lost while the
			// service still handles it.
			return e2e::Poll(
				[] { return CurrentDesktop() != 2; }, Milliseconds(3000));
		},
		Milliseconds(60000)));
	EXPECT_EQ(CurrentDesktop(), 3);

	// Uninstall (the same button): icon, entry and hot key go.
	ClickAt(layout.At("Install"));
	EXPECT_TRUE(e2e::Poll([] { return !DockedIcon().has_value(); }, kLimit))
		<< "the icon stayed";
	EXPECT_TRUE(e2e::Poll(
		[&] { return !std::filesystem::exists(Autostart()); }, kLimit));
	pid_t filter =
		LockedPid(volume / "var/run/input_server/KSServerFilter.lock");
	EXPECT_TRUE(e2e::Poll([&] { return !Alive(filter); }, kLimit))
		<< "the hot-key service still runs";
	EXPECT_TRUE(e2e::Poll([&] { return !Alive(secondReplicant); }, kLimit));
	// Nobody holds the grab any more: the key reaches the focused window.
	ASSERT_TRUE(Tool({keyPeer, std::string("+") + kLeftControl, kF5,
		std::string("-") + kLeftControl}));
	EXPECT_EQ(CurrentDesktop(), 3);
	Tool({"import", "-window", "root", artefacts + "/desktop-uninstalled.png"});
}

} // namespace


namespace {

// The replicant started with no tray on the screen says so once, docks
// when a tray starts, docks again in the next one after that tray is gone,
// docks anew when a tray took its icon away, and ends with status 0 on
// SIGTERM.
TEST_F(DesktopTest, ReplicantWaitsForATrayAndEndsOnTerm)
{
	std::string replicant = Env("KS_REPLICANT");
	if (replicant.empty())
		GTEST_SKIP() << "the replicant is not built";
	if (!e2e::Run({"sh", "-c", "command -v trayer"}).output.size())
		GTEST_SKIP() << "trayer (the system tray of the test) is missing";

	std::string log = work / "replicant.out";
	e2e::Child icon({replicant}, log, Environment());
	const std::string waiting =
		"Kestrane: no system tray on this screen; waiting for one\n";
	ASSERT_TRUE(e2e::Poll(
		[&] { return e2e::ReadFile(log).find(waiting) != std::string::npos; },
		kLimit))
		<< e2e::ReadFile(log);
	// Started as at login, it holds the lock the Deskbar stops it by.
	EXPECT_EQ(LockedPid(volume / "var/run/deskbar/Kestrane.lock"), icon.Pid());

	for (int round = 0; round < 2; round++) {
		SCOPED_TRACE(round);
		std::unique_ptr<e2e::Child> tray = StartTray();
		EXPECT_TRUE(e2e::Poll([] { return DockedIcon().has_value(); }, kLimit))
			<< e2e::ReadFile(log);
		tray->Stop();
		EXPECT_TRUE(
			e2e::Poll([] { return !DockedIcon().has_value(); }, kLimit));
	}
	EXPECT_TRUE(icon.Running());

	// A tray whose window goes with the icon still in it (one that never
	// put the icon in its save-set) takes the icon along: a new icon docks,
	// here in the same tray, which still runs.
	std::string destroyer = Env("KS_WINDOW_DESTROYER");
	if (!destroyer.empty()) {
		std::unique_ptr<e2e::Child> tray = StartTray();
		std::optional<std::string> docked;
		ASSERT_TRUE(e2e::Poll(
			[&] { return (docked = DockedIcon()).has_value(); }, kLimit))
			<< e2e::ReadFile(log);
		ASSERT_TRUE(Tool({destroyer, *docked}));
		EXPECT_TRUE(e2e::Poll(
			[&] {
				std::optional<std::string> again = DockedIcon();
				return again && *again != *docked;
			},
			kLimit))
			<< "no new icon in the tray\n"
			<< e2e::ReadFile(log);
		EXPECT_TRUE(icon.Running()) << e2e::ReadFile(log);
		tray->Stop();
		EXPECT_TRUE(
			e2e::Poll([] { return !DockedIcon().has_value(); }, kLimit));
	}
	// Said once, however long it waited.
	std::string said = e2e::ReadFile(log);
	EXPECT_EQ(said.find(waiting), said.rfind(waiting)) << said;

	ASSERT_EQ(kill(icon.Pid(), SIGTERM), 0);
	std::optional<int> status = icon.Wait(kLimit);
	ASSERT_TRUE(status) << "SIGTERM did not end it";
	EXPECT_EQ(*status, 0);
}


// On a scaled screen (GDK_SCALE) the tip and the menu still open at the
// icon, and a click on a drawn item chooses it: the tray and the X events
// count screen pixels, the interface kit larger units.
TEST_F(DesktopTest, TipAndMenuOpenAtTheIconAtEveryScale)
{
	std::string replicant = Env("KS_REPLICANT");
	if (replicant.empty())
		GTEST_SKIP() << "the replicant is not built";
	if (!e2e::Run({"sh", "-c", "command -v trayer"}).output.size())
		GTEST_SKIP() << "trayer (the system tray of the test) is missing";
	ASSERT_NO_FATAL_FAILURE(FourWorkspaces());
	formtest::SettingsRecord record;
	record.primaryButton = 0;
	record.tertiaryButton = 2;
	record.switchMode = 2;
	record.switchDelay = 50;
	StoreSettings(record);
	// In the middle of the top edge, where nothing pushes a window back
	// onto the screen.
	e2e::Child tray({"trayer", "--edge", "top", "--align", "center",
						"--widthtype", "request", "--height", "24"},
		work / "trayer.out");

	for (int scale : {1, 2, 3}) {
		SCOPED_TRACE("GDK_SCALE=" + std::to_string(scale));
		Tool({"xdotool", "set_desktop", "0"});
		ASSERT_TRUE(WaitForDesktop(0));
		std::vector<std::string> environment = Environment();
		environment.push_back("GDK_SCALE=" + std::to_string(scale));
		std::string log = work / "replicant.out";
		e2e::Child icon({replicant}, log, environment);
		std::optional<IconPlace> docked;
		ASSERT_TRUE(e2e::Poll(
			[&] { return (docked = SettledIcon()).has_value(); }, kLimit))
			<< e2e::ReadFile(log);
		std::optional<e2e::Geometry> g = docked->where;
		const int slack = 2 * scale;

		// The tip, just below the icon, from its left edge.
		ASSERT_TRUE(ClickIcon(1));
		EXPECT_TRUE(WaitForDesktop(1)) << CurrentDesktop();
		std::optional<std::string> tip =
			e2e::FindWindow("^Kestrane tip$", kLimit);
		ASSERT_TRUE(tip) << e2e::ReadFile(log);
		std::optional<e2e::Geometry> t;
		ASSERT_TRUE(e2e::Poll(
			[&] {
				return (t = e2e::WindowGeometry(*tip)).has_value()
					&& Visible("^Kestrane tip$");
			},
			kLimit));
		EXPECT_LE(std::abs(t->x - g->x), slack)
			<< "tip at " << t->x << "," << t->y << ", icon at " << g->x << ","
			<< g->y;
		EXPECT_GE(t->y, g->y + g->height) << "tip at " << t->y;
		EXPECT_LE(t->y, g->y + g->height + 2 * slack) << "tip at " << t->y;

		// The menu, at the pointer in the icon's middle.
		ASSERT_TRUE(ClickIcon(2));
		std::optional<std::string> menu =
			e2e::FindWindow("^Kestrane workspaces$", kLimit);
		ASSERT_TRUE(menu) << e2e::ReadFile(log);
		std::optional<e2e::Geometry> m;
		ASSERT_TRUE(e2e::Poll(
			[&] {
				return (m = e2e::WindowGeometry(*menu)).has_value()
					&& Visible("^Kestrane workspaces$");
			},
			kLimit));
		int cx = g->x + g->width / 2, cy = g->y + g->height / 2;
		Tool({"import", "-window", "root",
			artefacts + "/desktop-menu-scale" + std::to_string(scale)
				+ ".png"});
		EXPECT_GE(m->x, cx - slack) << "menu at " << m->x << "," << m->y;
		EXPECT_LE(m->x, cx + slack) << "menu at " << m->x << "," << m->y;
		EXPECT_GE(m->y, cy - slack) << "menu at " << m->y;
		EXPECT_LE(m->y, cy + slack) << "menu at " << m->y;
		// The third of four rows, chosen where it is drawn.
		ClickAtScreen(m->x + m->width / 2, m->y + m->height * 5 / 8);
		EXPECT_TRUE(WaitForDesktop(2)) << CurrentDesktop();
		EXPECT_TRUE(e2e::Poll(
			[] { return !Visible("^Kestrane workspaces$"); }, kLimit));

		ASSERT_EQ(kill(icon.Pid(), SIGTERM), 0);
		std::optional<int> status = icon.Wait(kLimit);
		ASSERT_TRUE(status) << "SIGTERM did not end it";
		EXPECT_EQ(*status, 0);
		ASSERT_TRUE(
			e2e::Poll([] { return !DockedIcon().has_value(); }, kLimit));
	}
}

} // namespace


namespace {

// Where a StatusNotifierWatcher is on the session bus (here a small one of
// the test's own, on a private bus), the replicant registers an item
// there instead of docking, and the host's calls do what the buttons do.
TEST_F(DesktopTest, ReplicantIsAStatusNotifierItemWhereAWatcherIs)
{
	std::string replicant = Env("KS_REPLICANT");
	std::string watcherProgram = Env("KS_SNI_WATCHER");
	if (replicant.empty() || watcherProgram.empty())
		GTEST_SKIP() << "the replicant or the watcher is not built";
	if (!e2e::Run({"sh", "-c", "command -v dbus-daemon"}).output.size())
		GTEST_SKIP() << "dbus-daemon is missing";

	ASSERT_NO_FATAL_FAILURE(FourWorkspaces());

	std::string socket = work / "bus";
	std::string address = "unix:path=" + socket;
	e2e::Child bus({"dbus-daemon", "--session", "--nofork", "--nopidfile",
					   "--address=" + address},
		work / "bus.out");
	ASSERT_TRUE(
		e2e::Poll([&] { return std::filesystem::exists(socket); }, kLimit))
		<< e2e::ReadFile(work / "bus.out");
	std::vector<std::string> environment = Environment();
	environment.push_back("DBUS_SESSION_BUS_ADDRESS=" + address);

	e2e::LogFile watcherLog(work / "watcher.out");
	e2e::Child watcher({watcherProgram}, watcherLog.Path(), environment);
	ASSERT_TRUE(watcherLog.WaitForLine({"ready"}, nullptr, 0, kLimit))
		<< watcherLog.Text();

	// The item's buttons: left next, right previous, middle the menu.
	formtest::SettingsRecord record;
	record.names[0] = "North";
	record.names[1] = "East";
	record.names[2] = "South";
	record.names[3] = "West";
	StoreSettings(record);
	// A tray too: the item on the bus is preferred.
	std::unique_ptr<e2e::Child> tray = StartTray();
	e2e::Child icon({replicant}, work / "replicant.out", environment);
	std::string service =
		"org.kde.StatusNotifierItem-" + std::to_string(icon.Pid()) + "-1";
	ASSERT_TRUE(
		watcherLog.WaitForLine({"registered " + service}, nullptr, 0, kLimit))
		<< watcherLog.Text() << e2e::ReadFile(work / "replicant.out");
	EXPECT_TRUE(WaitForNames("\"North\", \"East\", \"South\", \"West\"\n"));

	auto call = [&](const std::string& method,
					const std::vector<std::string>& arguments) {
		std::vector<std::string> argv{"env",
			"DBUS_SESSION_BUS_ADDRESS=" + address, "gdbus", "call", "--session",
			"--dest", service, "--object-path", "/StatusNotifierItem",
			"--method", method};
		argv.insert(argv.end(), arguments.begin(), arguments.end());
		return e2e::Run(argv);
	};
	e2e::RunResult pixmap = call("org.freedesktop.DBus.Properties.Get",
		{"org.kde.StatusNotifierItem", "IconPixmap"});
	ASSERT_TRUE(pixmap.finished && pixmap.status == 0) << pixmap.output;
	// Three sizes of the program's icon, 22 pixels the smallest.
	EXPECT_NE(pixmap.output.find("(22, 22, [byte 0x"), std::string::npos)
		<< pixmap.output.substr(0, 200);

	EXPECT_EQ(
		call("org.kde.StatusNotifierItem.Activate", {"10", "10"}).status, 0);
	EXPECT_TRUE(WaitForDesktop(1));
	EXPECT_EQ(
		call("org.kde.StatusNotifierItem.ContextMenu", {"10", "10"}).status, 0);
	EXPECT_TRUE(WaitForDesktop(0));
	EXPECT_EQ(
		call("org.kde.StatusNotifierItem.Scroll", {"--", "-1", "vertical"})
			.status,
		0);
	EXPECT_TRUE(WaitForDesktop(3));
	EXPECT_EQ(
		call("org.kde.StatusNotifierItem.SecondaryActivate", {"200", "200"})
			.status,
		0);
	ASSERT_TRUE(
		e2e::Poll([] { return Visible("^Kestrane workspaces$"); }, kLimit))
		<< "no workspaces menu";
	EXPECT_NE(Showing("_KESTRANE_ITEMS")
				  .find("\"North\", \"East\", \"South\", \"West\"\n"),
		std::string::npos)
		<< Showing("_KESTRANE_ITEMS");
	// No window of the program has the focus, yet the menu hears Escape.
	Tool({"xdotool", "key", "Escape"});
	EXPECT_TRUE(
		e2e::Poll([] { return !Visible("^Kestrane workspaces$"); }, kLimit));
	EXPECT_EQ(CurrentDesktop(), 3);
	// Not in the X11 tray meanwhile.
	EXPECT_FALSE(DockedIcon().has_value());

	// The watcher goes: the icon moves to the X11 tray.
	watcher.Stop();
	EXPECT_TRUE(e2e::Poll([] { return DockedIcon().has_value(); }, kLimit))
		<< e2e::ReadFile(work / "replicant.out");

	ASSERT_EQ(kill(icon.Pid(), SIGTERM), 0);
	std::optional<int> status = icon.Wait(kLimit);
	ASSERT_TRUE(status);
	EXPECT_EQ(*status, 0);
}

} // namespace


namespace {

// A hot key another program holds is reported once on standard error; the
// service keeps running. Here the other program is the service of another
// volume. A second service of the same volume ends at once.
TEST_F(DesktopTest, AHotKeyTakenElsewhereIsReportedOnce)
{
	std::string filter = Env("KS_FILTER");
	std::string keyPeer = Env("KS_KEY_PEER");
	if (filter.empty() || keyPeer.empty())
		GTEST_SKIP() << "the filter or the key peer is not built";

	ASSERT_NO_FATAL_FAILURE(FourWorkspaces());

	// "Next" is Control F5, "Previous" is unset.
	formtest::SettingsRecord record;
	record.hotKeys[0][0] = 0x1004;
	record.hotKeys[0][1] = 0x06;
	record.hotKeys[0][2] = 0x10;
	StoreSettings(record);

	e2e::Child first({filter}, work / "first.out", Environment());
	// Pressed until the first service has its grab.
	ASSERT_TRUE(e2e::Poll(
		[&] {
			e2e::Run({keyPeer, std::string("+") + kLeftControl, kF5,
				std::string("-") + kLeftControl});
			return e2e::Poll(
				[] { return CurrentDesktop() != 0; }, Milliseconds(3000));
		},
		Milliseconds(60000)))
		<< e2e::ReadFile(work / "first.out");
	ASSERT_EQ(CurrentDesktop(), 1);

	// One service per volume: the other program is the service of
	// another volume.
	kstest::TempDir otherVolume("ks-e2e-desk-other");
	std::filesystem::create_directories(otherVolume / "home/config/settings");
	std::ofstream(otherVolume / "home/config/settings/KestraneSettings",
		std::ios::binary | std::ios::trunc)
		<< record.Bytes();
	std::vector<std::string> otherEnvironment = Environment();
	otherEnvironment[0] = "BEOS_BOOT_VOLUME=" + otherVolume.Path();
	e2e::Child second({filter}, work / "second.out", otherEnvironment);
	const std::string taken =
		"KSServerFilter: the \"Next\" hot key (X key "
		"71, modifiers 0x4) is taken by another program\n";
	ASSERT_TRUE(e2e::Poll(
		[&] {
			return e2e::ReadFile(work / "second.out").find(taken)
				!= std::string::npos;
		},
		kLimit))
		<< e2e::ReadFile(work / "second.out");
	EXPECT_TRUE(second.Running());
	e2e::Child again({filter}, work / "again.out", Environment());
	std::optional<int> ended = again.Wait(kLimit);
	ASSERT_TRUE(ended) << "a second service of the volume runs";
	EXPECT_EQ(*ended, 0);

	// The first one still switches.
	ASSERT_TRUE(Tool({keyPeer, std::string("+") + kLeftControl, kF5,
		std::string("-") + kLeftControl}));
	EXPECT_TRUE(WaitForDesktop(2));
	std::string said = e2e::ReadFile(work / "second.out");
	EXPECT_EQ(said.find(taken), said.rfind(taken)) << said;
	EXPECT_EQ(e2e::ReadFile(work / "first.out"), "");

	// A desktop without workspaces (no window manager names any, as in a
	// Wayland session): the service says so, once.
	ASSERT_TRUE(
		Tool({"xprop", "-root", "-remove", "_NET_NUMBER_OF_DESKTOPS"}));
	const std::string none = "KSServerFilter: the desktop names no "
							 "workspaces to switch between";
	for (int press = 0; press < 2; press++) {
		ASSERT_TRUE(Tool({keyPeer, std::string("+") + kLeftControl, kF5,
			std::string("-") + kLeftControl}));
		EXPECT_TRUE(e2e::Poll(
			[&] {
				return e2e::ReadFile(work / "first.out").find(none)
					!= std::string::npos;
			},
			kLimit))
			<< e2e::ReadFile(work / "first.out");
	}
	// Workspaces again (a new number, which the window manager names):
	// the next press, handled after both, switches.
	ASSERT_TRUE(Tool({"xdotool", "set_num_desktops", "3"}));
	ASSERT_TRUE(e2e::Poll(
		[] {
			return RootProperty("_NET_NUMBER_OF_DESKTOPS").find("= 3")
				!= std::string::npos;
		},
		kLimit));
	int before = CurrentDesktop();
	ASSERT_TRUE(Tool({keyPeer, std::string("+") + kLeftControl, kF5,
		std::string("-") + kLeftControl}));
	EXPECT_TRUE(e2e::Poll(
		[&] { return CurrentDesktop() != before; }, kLimit));
	said = e2e::ReadFile(work / "first.out");
	EXPECT_EQ(said.find(none), said.rfind(none)) << said;

	for (e2e::Child* service : {&second, &first}) {
		ASSERT_EQ(kill(service->Pid(), SIGTERM), 0);
		std::optional<int> status = service->Wait(kLimit);
		ASSERT_TRUE(status);
		EXPECT_EQ(*status, 0);
	}
}

} // namespace


namespace {

// Whether a process holds the lock file (its stand-in's flock).
bool
LockHeld(const std::string& path)
{
	int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
	if (fd < 0)
		return false;
	bool held = flock(fd, LOCK_EX | LOCK_NB) != 0;
	close(fd);
	return held;
}


// The X server the replicant and the hot-key service run on goes away, the
// replicant with its menu open (the interface kit's host started): both
// end with status 0, and neither leaves its lock held. On an X server of
// the test's own, so that the session's stays.
TEST_F(DesktopTest, BothEndCleanlyWhenTheirXServerGoes)
{
	std::string replicant = Env("KS_REPLICANT");
	std::string filter = Env("KS_FILTER");
	if (replicant.empty() || filter.empty())
		GTEST_SKIP() << "the replicant or the filter is not built";
	if (!e2e::Run({"sh", "-c", "command -v trayer && command -v Xvfb"})
			 .output.size())
		GTEST_SKIP() << "trayer or Xvfb is missing";

	// The server picks a free display and writes its number once it takes
	// connections.
	std::string displayFile = work / "display";
	e2e::Child server({"sh", "-c",
						  "exec Xvfb -displayfd 3 -screen 0 800x600x24 "
						  "-nolisten tcp -noreset 3>\"$0\"",
						  displayFile},
		work / "xvfb.out");
	ASSERT_TRUE(e2e::Poll(
		[&] {
			return e2e::ReadFile(displayFile).find('\n') != std::string::npos;
		},
		kLimit))
		<< e2e::ReadFile(work / "xvfb.out");
	std::string display = ":" + e2e::ReadFile(displayFile);
	display.erase(display.find('\n'));
	auto there = [&](const std::vector<std::string>& argv) {
		std::vector<std::string> line{"env", "DISPLAY=" + display};
		line.insert(line.end(), argv.begin(), argv.end());
		return e2e::Run(line);
	};
	std::vector<std::string> environment = Environment();
	environment.push_back("DISPLAY=" + display);

	// "Next" is Control F5: the service holds a grab.
	formtest::SettingsRecord record;
	record.hotKeys[0][0] = 0x1004;
	record.hotKeys[0][1] = 0x06;
	record.hotKeys[0][2] = 0x10;
	StoreSettings(record);

	std::vector<std::string> trayerEnvironment{"DISPLAY=" + display};
	std::unique_ptr<e2e::Child> tray = StartTray(trayerEnvironment);
	e2e::Child icon({replicant}, work / "replicant.out", environment);
	e2e::Child service({filter}, work / "filter.out", environment);
	std::string replicantLock = volume / "var/run/deskbar/Kestrane.lock";
	std::string filterLock =
		volume / "var/run/input_server/KSServerFilter.lock";
	ASSERT_TRUE(e2e::Poll(
		[&] { return LockHeld(replicantLock) && LockHeld(filterLock); },
		kLimit));

	// The menu, by the middle button on the docked icon, clicked where it
	// is at each try.
	ASSERT_TRUE(e2e::Poll(
		[&] {
			std::optional<IconPlace> place = SettledIcon(there);
			if (!place)
				return false;
			const e2e::Geometry& g = place->where;
			there({"xdotool", "mousemove", std::to_string(g.x + g.width / 2),
				std::to_string(g.y + g.height / 2), "click", "2"});
			return e2e::Poll(
				[&] {
					return !there({"xdotool", "search", "--onlyvisible",
									  "--name", "^Kestrane workspaces$"})
								.output.empty();
				},
				Milliseconds(3000));
		},
		kLimit))
		<< e2e::ReadFile(work / "replicant.out")
		<< e2e::ReadFile(work / "trayer.out");

	ASSERT_EQ(kill(server.Pid(), SIGKILL), 0);
	std::optional<int> replicantStatus = icon.Wait(kLimit);
	std::optional<int> serviceStatus = service.Wait(kLimit);
	ASSERT_TRUE(replicantStatus) << "the replicant runs on";
	ASSERT_TRUE(serviceStatus) << "the hot-key service runs on";
	EXPECT_EQ(*replicantStatus, 0) << e2e::ReadFile(work / "replicant.out");
	EXPECT_EQ(*serviceStatus, 0) << e2e::ReadFile(work / "filter.out");
	EXPECT_FALSE(LockHeld(replicantLock));
	EXPECT_FALSE(LockHeld(filterLock));
	server.Wait(kLimit);
}

} // namespace


namespace {

// "Automatic": the pointer resting on a screen edge for the delay switches
// to the neighbouring workspace, four workspaces in two rows (0 1 / 2 3).
TEST_F(DesktopTest, AutomaticModeSwitchesAtTheScreenEdges)
{
	std::string replicant = Env("KS_REPLICANT");
	if (replicant.empty())
		GTEST_SKIP() << "the replicant is not built";

	ASSERT_NO_FATAL_FAILURE(FourWorkspaces());
	ASSERT_TRUE(Tool({"xdotool", "mousemove", "640", "512"}));

	formtest::SettingsRecord record;
	record.switchMode = 1;
	record.switchDelay = 2;
	record.rowSize = 2;
	record.names[0] = "NW";
	record.names[1] = "NE";
	record.names[2] = "SW";
	record.names[3] = "SE";
	StoreSettings(record);
	e2e::Child icon({replicant}, work / "replicant.out", Environment());
	// Watching the pointer by the time it has named the workspaces.
	ASSERT_TRUE(WaitForNames("\"NW\", \"NE\", \"SW\", \"SE\"\n"))
		<< e2e::ReadFile(work / "replicant.out");

	// Moved as a mouse moves it (a warp is not a move of the pointer), as
	// far as the screen lets it go.
	struct {
		const char* dx;
		const char* dy;
		int expected;
	} steps[] = {
		{"2000", "0", 1},
		{"0", "2000", 3},
		{"-2000", "0", 2},
		{"0", "-2000", 0},
	};
	for (const auto& step : steps) {
		SCOPED_TRACE(std::string(step.dx) + "," + step.dy);
		// From the middle, each time to another edge than before.
		ASSERT_TRUE(Tool({"xdotool", "mousemove", "640", "512"}));
		ASSERT_TRUE(
			Tool({"xdotool", "mousemove_relative", "--", step.dx, step.dy}));
		EXPECT_TRUE(WaitForDesktop(step.expected))
			<< CurrentDesktop() << "\n"
			<< e2e::ReadFile(work / "replicant.out");
	}

	ASSERT_EQ(kill(icon.Pid(), SIGTERM), 0);
	std::optional<int> status = icon.Wait(kLimit);
	ASSERT_TRUE(status);
	EXPECT_EQ(*status, 0);
}

} // namespace
