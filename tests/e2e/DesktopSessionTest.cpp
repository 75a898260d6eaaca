/*
 * The program on desktops unlike the bare test session: a Wayland session
 * (through XWayland), no display at all, a HiDPI scale and desktop font
 * settings, a quit while an alert is open. Runs inside tools/e2e-session.sh
 * on a screen large enough for a window at twice the size, driving the
 * program itself.
 */
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <thread>

#include <Message.h>
#include <Rect.h>

#include <gtest/gtest.h>

#include "StoredSettings.h"
#include "TestSupport.h"
#include "XSession.h"

namespace {

using e2e::ArtefactDir;
using e2e::Env;
using e2e::Milliseconds;
using e2e::Xdotool;

const Milliseconds kStartLimit(15000);
const Milliseconds kEventLimit(5000);


// A listening Unix socket that never accepts: a Wayland compositor that
// hangs, the worst a client that tries it can meet.
class DeafSocket {
public:
	explicit DeafSocket(const std::string& socketPath)
		: path(socketPath)
	{
		fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
		struct sockaddr_un address = {};
		address.sun_family = AF_UNIX;
		snprintf(address.sun_path, sizeof(address.sun_path), "%s",
			socketPath.c_str());
		if (fd < 0 || bind(fd, (struct sockaddr*)&address, sizeof(address)) != 0
			|| listen(fd, 4) != 0) {
			if (fd >= 0)
				close(fd);
			fd = -1;
		}
	}

	~DeafSocket()
	{
		if (fd >= 0)
			close(fd);
		unlink(path.c_str());
	}

	bool
	Ready() const
	{
		return fd >= 0;
	}

private:
	std::string path;
	int fd = -1;
};


// ImageMagick's answer to a -format expression over two images' difference.
double
Difference(const std::string& a, const std::string& b, const char* expression)
{
	e2e::RunResult r = e2e::Run({"convert", a, b, "-compose", "difference",
		"-composite", "-format", expression, "info:"});
	if (!r.finished || r.status != 0 || r.output.empty())
		return -1;
	return std::stod(r.output);
}


std::string
Prop(const std::string& window, const char* name)
{
	return e2e::Run({"xprop", "-id", window, name}).output;
}


// "0x400010" for the decimal id xdotool prints.
std::string
Hex(const std::string& window)
{
	std::ostringstream out;
	out << "0x" << std::hex << std::stoul(window);
	return out.str();
}


// The types of the shown override-redirect windows (menus, tips) of the
// client that made window.
std::vector<std::string>
ShownPopUpTypes(const std::string& window)
{
	// X gives each client its own range of ids.
	unsigned long client = std::stoul(window) >> 21;
	std::vector<std::string> types;
	std::istringstream children(
		e2e::Run({"xwininfo", "-root", "-children"}).output);
	std::string word;
	while (children >> word) {
		if (word.rfind("0x", 0) != 0
			|| std::stoul(word, nullptr, 16) >> 21 != client)
			continue;
		std::string info = e2e::Run({"xwininfo", "-id", word}).output;
		if (info.find("IsViewable") == std::string::npos
			|| info.find("Override Redirect State: yes") == std::string::npos)
			continue;
		std::string type = Prop(word, "_NET_WM_WINDOW_TYPE");
		size_t at = type.find("_NET_WM_WINDOW_TYPE_");
		if (at != std::string::npos)
			types.push_back(
				type.substr(at + 20, type.find('\n', at) - at - 20));
	}
	return types;
}


bool
PopUpShown(const std::string& window, const std::string& type)
{
	return e2e::Poll(
		[&] {
			std::vector<std::string> shown = ShownPopUpTypes(window);
			return std::find(shown.begin(), shown.end(), type) != shown.end();
		},
		kEventLimit);
}


struct Point {
	int x = 0;
	int y = 0;
};


// Where the settings form puts what the tests click, in window points:
// from its headless twin (the layout probe), read once.
class FormLayout {
public:
	static const FormLayout&
	Get()
	{
		static const FormLayout layout;
		return layout;
	}

	bool
	Valid() const
	{
		return !points.empty();
	}

	// A labelled control's centre, a menu title, or "Project|<index>" for
	// an item of the "Project" menu.
	Point
	At(const std::string& name) const
	{
		auto found = points.find(name);
		return found != points.end() ? found->second : Point{-1000, -1000};
	}

private:
	FormLayout()
	{
		kstest::TempDir volume("ks-e2e-desktop-probe");
		e2e::RunResult r =
			e2e::Run({"env", "BEOS_BOOT_VOLUME=" + volume.Path(),
						 "KS_HOST=headless", Env("KS_SETTINGS_LAYOUT_PROBE")},
				Milliseconds(30000));
		std::istringstream in(r.finished && r.status == 0 ? r.output : "");
		std::string line;
		while (std::getline(in, line)) {
			std::istringstream words(line);
			std::string kind, name;
			Point p;
			words >> kind >> p.x >> p.y;
			std::getline(words >> std::ws, name);
			if (kind == "view" || kind == "item")
				points[name] = p;
		}
	}

	std::map<std::string, Point> points;
};

// The "About…" item of the "Project" menu.
const char* kAboutItem = "Project|5";


class DesktopSessionTest : public testing::Test {
protected:
	void
	SetUp() override
	{
		program = Env("KS_SETTINGS_APP");
		if (Env("DISPLAY").empty() || program.empty()
			|| Env("KS_SETTINGS_LAYOUT_PROBE").empty())
			GTEST_SKIP() << "needs the private X session, the program and "
							"its layout probe";
		ASSERT_TRUE(FormLayout::Get().Valid()) << "the layout probe failed";
		mkdir(xdg.Path().c_str(), 0700);
	}

	// The user's environment of a plain desktop: no file handlers, the
	// volume and run-time folder of this test.
	std::vector<std::string>
	Environment() const
	{
		return e2e::ProgramEnvironment(volume.Path(), xdg.Path());
	}

	// Starts the program with the command in front (e.g. env -u ...), and
	// waits for the settings window.
	std::unique_ptr<e2e::Child>
	Start(std::vector<std::string> prefix = {},
		std::vector<std::string> extra = {})
	{
		prefix.push_back(program);
		std::vector<std::string> environment = Environment();
		environment.insert(environment.end(), extra.begin(), extra.end());
		auto child = std::make_unique<e2e::Child>(
			prefix, dir / "settings.out", environment);
		window = e2e::FindWindow("^Kestrane Settings$", kStartLimit);
		if (window && placedAt) {
			e2e::Poll(
				[&] {
					geometry = e2e::WindowGeometry(*window);
					return geometry && geometry->x == placedAt->x
						&& geometry->y == placedAt->y;
				},
				kEventLimit);
		}
		return child;
	}

	// A click on the form at a control the layout names, scale points per
	// window point.
	bool
	ClickOn(const std::string& name, int scale = 1)
	{
		Point p = FormLayout::Get().At(name);
		return ClickAt(geometry->x + scale * p.x, geometry->y + scale * p.y);
	}

	// Opens "About…" from the form's "Project" menu, the form drawn at
	// scale; the About window.
	std::optional<std::string>
	OpenAbout(int scale = 1)
	{
		if (!ClickOn("Project", scale)) {
			ADD_FAILURE() << "no click on the menu bar";
			return std::nullopt;
		}
		if (!PopUpShown(*window, "DROPDOWN_MENU")) {
			ADD_FAILURE() << "the menu did not drop down";
			return std::nullopt;
		}
		if (!ClickOn(kAboutItem, scale)) {
			ADD_FAILURE() << "no click on " << kAboutItem;
			return std::nullopt;
		}
		std::optional<std::string> about =
			e2e::FindWindow("^About", kStartLimit);
		EXPECT_TRUE(about) << Output();
		return about;
	}

	// The About window's frame once it is laid out: taller than minHeight.
	std::optional<e2e::Geometry>
	AboutFrame(const std::string& about, int minHeight)
	{
		std::optional<e2e::Geometry> a;
		bool laidOut = e2e::Poll(
			[&] {
				a = e2e::WindowGeometry(about);
				return a && a->height > minHeight;
			},
			kEventLimit);
		EXPECT_TRUE(laidOut)
			<< "the About window is " << (a ? a->height : -1) << " pixels high";
		return laidOut ? a : std::nullopt;
	}

	bool
	ClickAt(int x, int y)
	{
		return e2e::Click(x, y);
	}

	// The window's content as the X server shows it, once painting has
	// settled: two shots in a row alike.
	std::string
	Shot(const std::string& name)
	{
		return ShotOf(*window, name);
	}
	std::string
	ShotOf(const std::string& shown, const std::string& name)
	{
		std::string path = ArtefactDir() + "/" + name;
		std::string before = dir / ("before-" + name);
		e2e::Run({"import", "-window", shown, before});
		e2e::Poll(
			[&] {
				e2e::Run({"import", "-window", shown, path});
				bool same = Difference(before, path, "%[fx:maxima]") == 0;
				if (!same)
					e2e::Run({"cp", path, before});
				return same;
			},
			kEventLimit);
		return path;
	}

	// The form's "Project" menu as it drops down, the form drawn at scale;
	// closed again once shot.
	std::string
	MenuShot(const std::string& name, int scale)
	{
		if (!ClickOn("Project", scale) || !PopUpShown(*window, "DROPDOWN_MENU"))
			return "";
		std::optional<std::string> menu =
			e2e::FindWindow("^Project$", kEventLimit);
		std::string path = menu ? ShotOf(*menu, name) : "";
		Xdotool({"key", "Escape"});
		EXPECT_TRUE(e2e::Poll(
			[&] { return ShownPopUpTypes(*window).empty(); }, kEventLimit));
		return path;
	}

	BRect
	StoredFrame(const char* key) const
	{
		std::string bytes =
			e2e::ReadFile(SettingsFolder() + "/KestraneWindows");
		BMessage frames;
		BRect frame;
		if (frames.Unflatten(bytes.data(), bytes.size()) != B_OK
			|| frames.FindRect(key, &frame) != B_OK)
			return BRect();
		return frame;
	}

	std::string
	Output() const
	{
		return e2e::ReadFile(dir / "settings.out");
	}

	std::string
	SettingsFolder() const
	{
		return volume / "home/config/settings";
	}

	std::string program;
	kstest::TempDir dir{"ks-e2e-desktop"};
	kstest::TempDir volume{"ks-e2e-desktop-volume"};
	kstest::TempDir xdg{"ks-e2e-desktop-xdg"};
	std::optional<std::string> window;
	std::optional<e2e::Geometry> geometry;
	// Where Start waits for the window to stand: the default frame's
	// corner; none when a test places the window itself.
	std::optional<BPoint> placedAt = BPoint(200, 100);
};


// A Wayland session names its compositor in WAYLAND_DISPLAY; GDK would
// take that over X11. The program stays on X11 (XWayland on a real
// desktop): its window appears although the compositor never answers.
TEST_F(DesktopSessionTest, WaylandSessionRunsOnTheXDisplay)
{
	DeafSocket compositor(dir / "wayland-0");
	ASSERT_TRUE(compositor.Ready());
	auto settings = Start({"env", "-u", "GDK_BACKEND",
		"WAYLAND_DISPLAY=" + dir / "wayland-0", "XDG_SESSION_TYPE=wayland"});
	ASSERT_TRUE(window) << Output();
	EXPECT_TRUE(settings->Running()) << Output();
	// Even when the user asks for Wayland by name.
	settings.reset();
	auto asked = Start({"env", "GDK_BACKEND=wayland,x11",
		"WAYLAND_DISPLAY=" + dir / "wayland-0"});
	EXPECT_TRUE(window) << Output();
}


// A real Wayland session: weston's headless compositor with its XWayland.
// The program finds both and shows its window on XWayland's display.
TEST_F(DesktopSessionTest, RunsInAWestonSessionThroughXWayland)
{
	if (e2e::Run({"sh", "-c", "command -v weston && command -v Xwayland"})
			.status
		!= 0)
		GTEST_SKIP() << "weston and Xwayland are not installed";
	kstest::TempDir runtime("ks-e2e-weston");
	chmod(runtime.Path().c_str(), 0700);
	e2e::LogFile log(runtime / "weston.log");
	e2e::Child weston(
		{"env", "XDG_RUNTIME_DIR=" + runtime.Path(), "weston",
			"--backend=headless-backend.so", "--xwayland",
			"--socket=ks-wayland", "--idle-time=0", "--no-config"},
		log.Path());
	size_t line = 0;
	ASSERT_TRUE(log.WaitForLine(
		{"xserver listening on display :"}, &line, 0, kStartLimit))
		<< log.Text();
	std::string text = log.Text();
	size_t at = text.find("xserver listening on display :");
	std::string display = text.substr(at + 29);
	display = display.substr(0, display.find_first_not_of(":0123456789"));

	std::vector<std::string> argv = {"env", "-u", "GDK_BACKEND",
		"XDG_RUNTIME_DIR=" + runtime.Path(), "WAYLAND_DISPLAY=ks-wayland",
		"XDG_SESSION_TYPE=wayland", "DISPLAY=" + display};
	for (const std::string& e : Environment())
		argv.push_back(e);
	argv.push_back(program);
	e2e::Child settings(argv, dir / "settings.out");
	bool shown = e2e::Poll(
		[&] {
			e2e::RunResult r = e2e::Run({"env", "DISPLAY=" + display, "xdotool",
				"search", "--onlyvisible", "--name", "^Kestrane Settings$"});
			return r.finished && r.status == 0 && !r.output.empty();
		},
		kStartLimit);
	EXPECT_TRUE(shown) << Output() << log.Text();
	EXPECT_TRUE(settings.Running()) << Output();
}


// Without an X display the program says why on its standard error and
// ends with status 1, whatever else the session names.
TEST_F(DesktopSessionTest, NoXDisplayEndsWithAMessageAndStatusOne)
{
	DeafSocket compositor(dir / "wayland-0");
	ASSERT_TRUE(compositor.Ready());
	struct Case {
		const char* what;
		std::vector<std::string> env;
		const char* message;
	} cases[] = {
		{"no display", {"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY"},
			"DISPLAY is not set"},
		{"Wayland only",
			{"env", "-u", "DISPLAY", "WAYLAND_DISPLAY=" + dir / "wayland-0"},
			"XWayland"},
		{"display that does not answer", {"env", "DISPLAY=:4095"},
			"cannot open the X11 display \":4095\""},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		std::vector<std::string> argv = c.env;
		argv.push_back("BEOS_BOOT_VOLUME=" + volume.Path());
		argv.push_back("XDG_RUNTIME_DIR=" + xdg.Path());
		argv.push_back(program);
		auto child = std::make_unique<e2e::Child>(argv, dir / "nodisplay.out");
		std::optional<int> status = child->Wait(kStartLimit);
		std::string said = e2e::ReadFile(dir / "nodisplay.out");
		ASSERT_TRUE(status) << said;
		EXPECT_EQ(1, *status) << said;
		EXPECT_NE(std::string::npos, said.find(c.message)) << said;
		EXPECT_NE(std::string::npos, said.find("xvfb-run")) << said;
	}
}


// The About window's support link without a mail program opens a warning
// that runs its own loop in the About window's thread. A quit signal then
// still ends the program, promptly, with both frames stored.
TEST_F(DesktopSessionTest, QuitWithAnAlertOpenEndsAndStoresTheFrames)
{
	auto settings = Start();
	ASSERT_TRUE(window && geometry) << Output();
	std::optional<std::string> about = OpenAbout();
	ASSERT_TRUE(about);
	std::optional<e2e::Geometry> a = AboutFrame(*about, 200);
	ASSERT_TRUE(a);
	// The support link, the last line of the window.
	ASSERT_TRUE(ClickAt(a->x + a->width / 2, a->y + a->height - 25));
	std::optional<std::string> alert =
		e2e::FindWindow("E-mail Warning", kStartLimit);
	ASSERT_TRUE(alert) << Output();
	e2e::Run({"import", "-window", "root", ArtefactDir() + "/quit-alert.png"});

	auto asked = std::chrono::steady_clock::now();
	kill(settings->Pid(), SIGTERM);
	std::optional<int> status = settings->Wait(kEventLimit);
	auto took = std::chrono::duration_cast<Milliseconds>(
		std::chrono::steady_clock::now() - asked);
	ASSERT_TRUE(status) << "still running after the quit signal\n" << Output();
	EXPECT_EQ(0, *status) << Output();
	std::cout << "ended " << took.count() << " ms after the quit signal\n";

	std::string bytes = e2e::ReadFile(SettingsFolder() + "/KestraneWindows");
	BMessage frames;
	ASSERT_EQ(B_OK, frames.Unflatten(bytes.data(), bytes.size()))
		<< bytes.size() << " bytes";
	BRect stored;
	EXPECT_EQ(B_OK, frames.FindRect("Settings", &stored));
	EXPECT_EQ(B_OK, frames.FindRect("About", &stored));
}


// A frame stored on a larger screen, or on a monitor that is gone, opens
// the window inside the screen, decorations and all; a frame that fits
// opens exactly where it was.
TEST_F(DesktopSessionTest, StoredFrameOffTheScreenOpensOnIt)
{
	const int kScreenWidth = 2560, kScreenHeight = 2048;
	struct Case {
		const char* what;
		BPoint stored;
		bool stays;
	};
	const Case cases[] = {
		{"beyond the bottom right", BPoint(5000, 4000), false},
		{"half over the right edge", BPoint(2300, 600), false},
		{"above and left of the screen", BPoint(-3000, -2000), false},
		{"on the screen", BPoint(300, 240), true},
	};
	std::filesystem::create_directories(SettingsFolder());
	placedAt.reset();
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		BMessage frames;
		frames.AddRect("Settings",
			BRect(c.stored.x, c.stored.y, c.stored.x + 553, c.stored.y + 451));
		std::string bytes(frames.FlattenedSize(), '\0');
		ASSERT_EQ(B_OK, frames.Flatten(bytes.data(), bytes.size()));
		kstest::WriteBytes(SettingsFolder() + "/KestraneWindows", bytes);

		auto settings = Start();
		ASSERT_TRUE(window) << Output();
		// Left, right, top, bottom, as the window manager draws them.
		int extents[4] = {};
		bool inside = e2e::Poll(
			[&] {
				geometry = e2e::WindowGeometry(*window);
				std::istringstream in(
					e2e::Run({"xprop", "-id", *window, "_NET_FRAME_EXTENTS"})
						.output);
				std::string word;
				while (in >> word && word != "=") {
				}
				char comma;
				in >> extents[0] >> comma >> extents[1] >> comma >> extents[2]
					>> comma >> extents[3];
				return geometry && geometry->height > 400
					&& geometry->x - extents[0] >= 0
					&& geometry->y - extents[2] >= 0
					&& geometry->x + geometry->width + extents[1]
					<= kScreenWidth
					&& geometry->y + geometry->height + extents[3]
					<= kScreenHeight
					&& (!c.stays
						|| (geometry->x == c.stored.x
							&& geometry->y == c.stored.y));
			},
			kEventLimit);
		EXPECT_TRUE(inside)
			<< "window at " << (geometry ? geometry->x : -1) << ","
			<< (geometry ? geometry->y : -1) << " size "
			<< (geometry ? geometry->width : -1) << "x"
			<< (geometry ? geometry->height : -1) << ", decorations "
			<< extents[0] << "," << extents[1] << "," << extents[2] << ","
			<< extents[3];
		settings.reset();
	}
}


// With GDK_SCALE=2 the window has twice the pixels, drawn at that
// resolution: a copy scaled down to half is the 1x window, the text is
// sharper than the 1x window blown up, clicks land on what is drawn, and
// the stored frame stays in the program's own (logical) pixels.
TEST_F(
	DesktopSessionTest, ScaledDesktopDrawsAtDevicePixelsAndClicksLandOnControls)
{
	// The pointer out of the way: a tip would cover part of the window.
	ASSERT_TRUE(Xdotool({"mousemove", "2550", "2040"}));
	auto plain = Start();
	ASSERT_TRUE(window && geometry) << Output();
	e2e::Geometry one = *geometry;
	std::string oneShot = Shot("scale-1.png");
	std::string oneMenu = MenuShot("menu-scale-1.png", 1);
	ASSERT_FALSE(oneMenu.empty());
	plain.reset();
	BRect frameAtOne = StoredFrame("Settings");
	ASSERT_TRUE(frameAtOne.IsValid());

	auto scaled = Start({"env", "GDK_SCALE=2"});
	ASSERT_TRUE(window) << Output();
	ASSERT_TRUE(e2e::Poll(
		[&] {
			geometry = e2e::WindowGeometry(*window);
			return geometry && geometry->x == 400 && geometry->y == 200
				&& geometry->width == 2 * one.width
				&& geometry->height == 2 * one.height;
		},
		kEventLimit))
		<< one.width << "x" << one.height << " at 1x";
	std::string twoShot = Shot("scale-2.png");
	std::string halved = dir / "halved.png";
	std::string doubled = dir / "doubled.png";
	ASSERT_EQ(0,
		e2e::Run(
			{"convert", twoShot, "-filter", "box", "-resize", "50%", halved})
			.status);
	ASSERT_EQ(
		0, e2e::Run({"convert", oneShot, "-scale", "200%", doubled}).status);
	// Same controls, same places: the halved copy differs from the 1x
	// window only in the antialiasing of edges and text (measured about
	// 0.0004 of full scale on average).
	double fromOne = Difference(oneShot, halved, "%[fx:mean]");
	EXPECT_GE(fromOne, 0);
	EXPECT_LT(fromOne, 0.01);
	// Not the 1x pixels blown up (that would be 0; measured about 0.008).
	double fromDoubled = Difference(doubled, twoShot, "%[fx:mean]");
	EXPECT_GT(fromDoubled, 0.002);
	// So is a menu (measured about 0.001; 0.022 with 1x pixels blown up,
	// as a menu showed whose first frame was drawn before its display
	// window was made).
	std::string twoMenu = MenuShot("menu-scale-2.png", 2);
	ASSERT_FALSE(twoMenu.empty());
	std::string halvedMenu = dir / "halved-menu.png";
	ASSERT_EQ(0,
		e2e::Run({"convert", twoMenu, "-filter", "box", "-resize", "50%",
					 halvedMenu})
			.status);
	double menuFromOne = Difference(oneMenu, halvedMenu, "%[fx:mean]");
	EXPECT_GE(menuFromOne, 0);
	EXPECT_LT(menuFromOne, 0.01);

	// "Activate on title only", then Save, at their drawn places.
	ASSERT_TRUE(ClickOn("Activate on title only", 2));
	ASSERT_TRUE(ClickOn("Save", 2));
	std::string file = SettingsFolder() + "/KestraneSettings";
	EXPECT_TRUE(e2e::WaitForStoredBool(file, "ks_titleonly", true, kEventLimit))
		<< "the clicks did not reach the check box and Save";

	// The link pointer of the About window keeps its size in points: its
	// 16 × 16 pixels become 32 × 32 on the screen.
	std::optional<std::string> about = OpenAbout(2);
	ASSERT_TRUE(about);
	std::optional<e2e::Geometry> a = AboutFrame(*about, 400);
	ASSERT_TRUE(a);
	ASSERT_TRUE(Xdotool({"mousemove", std::to_string(a->x + a->width / 2),
		std::to_string(a->y + a->height - 2 * 25)}));
	std::string peeked;
	EXPECT_TRUE(e2e::Poll(
		[&] {
			peeked = e2e::Run({Env("KS_CURSOR_PEEK")}).output;
			return peeked.find("SIZE 32 32") != std::string::npos;
		},
		kEventLimit))
		<< peeked;
	scaled.reset();
	EXPECT_EQ(frameAtOne, StoredFrame("Settings"));
}


// The desktop's font resolution (Xft.dpi in the X resources) and
// GDK_DPI_SCALE resize the text of GTK programs. The BeOS look has its
// fonts at fixed pixel sizes that the layout's rows are made for: the
// window is the same, pixel for pixel.
TEST_F(DesktopSessionTest, DesktopFontResolutionLeavesTheWindowAsItIs)
{
	ASSERT_TRUE(Xdotool({"mousemove", "2550", "2040"}));
	auto plain = Start();
	ASSERT_TRUE(window && geometry) << Output();
	e2e::Geometry one = *geometry;
	std::string oneShot = Shot("dpi-96.png");
	plain.reset();

	ASSERT_EQ(0,
		e2e::Run({"xprop", "-root", "-f", "RESOURCE_MANAGER", "8s", "-set",
					 "RESOURCE_MANAGER", "Xft.dpi:\t192\n"})
			.status);
	auto large = Start({"env", "GDK_DPI_SCALE=2"});
	e2e::Run({"xprop", "-root", "-remove", "RESOURCE_MANAGER"});
	ASSERT_TRUE(window && geometry) << Output();
	EXPECT_EQ(one.width, geometry->width);
	EXPECT_EQ(one.height, geometry->height);
	std::string largeShot = Shot("dpi-192.png");
	EXPECT_EQ(0, Difference(oneShot, largeShot, "%[fx:maxima]"));
}


// What taskbars, window managers and compositors read: the class that
// matches the desktop entry, the icons, the pop-ups' types, and which
// window an About window and an alert belong to.
TEST_F(DesktopSessionTest, WindowsCarryTheDesktopConventions)
{
	ASSERT_TRUE(Xdotool({"mousemove", "2550", "2040"}));
	auto settings = Start();
	ASSERT_TRUE(window && geometry) << Output();

	std::string entry = e2e::ReadFile(Env("KS_DESKTOP_ENTRY"));
	size_t at = entry.find("StartupWMClass=");
	ASSERT_NE(std::string::npos, at) << entry;
	std::string wmClass = entry.substr(at + 15, entry.find('\n', at) - at - 15);
	EXPECT_EQ("KestraneSettings", wmClass);
	EXPECT_NE(std::string::npos,
		Prop(*window, "WM_CLASS")
			.find("\"KestraneSettings\", \"" + wmClass + "\""))
		<< Prop(*window, "WM_CLASS");
	// Both icon resources, 16 and 32 pixels.
	std::string icons = Prop(*window, "_NET_WM_ICON");
	EXPECT_NE(std::string::npos, icons.find("Icon (16 x 16)"));
	EXPECT_NE(std::string::npos, icons.find("Icon (32 x 32)"));

	// A resting pointer's help tip.
	Point field = FormLayout::Get().At("Activation delay (10th/sec)");
	ASSERT_TRUE(Xdotool({"mousemove", std::to_string(geometry->x + field.x),
		std::to_string(geometry->y + field.y)}));
	EXPECT_TRUE(PopUpShown(*window, "TOOLTIP"));
	// The menu bar's menu drops down.
	ASSERT_TRUE(ClickOn("Project"));
	EXPECT_TRUE(PopUpShown(*window, "DROPDOWN_MENU"));
	e2e::Run(
		{"import", "-window", "root", ArtefactDir() + "/desktop-menu.png"});
	// "About…" belongs to the settings window.
	ASSERT_TRUE(ClickOn(kAboutItem));
	std::optional<std::string> about = e2e::FindWindow("^About", kStartLimit);
	ASSERT_TRUE(about) << Output();
	EXPECT_NE(std::string::npos,
		Prop(*about, "WM_TRANSIENT_FOR").find("# " + Hex(*window)))
		<< Prop(*about, "WM_TRANSIENT_FOR");
	EXPECT_NE(std::string::npos, Prop(*about, "WM_CLASS").find(wmClass));

	// A link's context menu pops up.
	std::optional<e2e::Geometry> a = AboutFrame(*about, 200);
	ASSERT_TRUE(a);
	ASSERT_TRUE(e2e::Click(a->x + a->width / 2, a->y + a->height - 25, 3));
	EXPECT_TRUE(PopUpShown(*window, "POPUP_MENU"));
	ASSERT_TRUE(Xdotool({"key", "Escape"}));
	EXPECT_TRUE(e2e::Poll(
		[&] { return ShownPopUpTypes(*window).empty(); }, kEventLimit));

	// The warning of a link without a mail program belongs to the About
	// window.
	ASSERT_TRUE(ClickAt(a->x + a->width / 2, a->y + a->height - 25));
	std::optional<std::string> alert =
		e2e::FindWindow("E-mail Warning", kStartLimit);
	ASSERT_TRUE(alert) << Output();
	EXPECT_NE(std::string::npos,
		Prop(*alert, "WM_TRANSIENT_FOR").find("# " + Hex(*about)))
		<< Prop(*alert, "WM_TRANSIENT_FOR");
	EXPECT_NE(std::string::npos,
		Prop(*alert, "_NET_WM_WINDOW_TYPE").find("_NET_WM_WINDOW_TYPE_DIALOG"));
}


// A launcher that gave the program a startup id sees the launch end
// ("remove") once the window shows, for the first launch and for a second
// one that only brings the running program forward.
TEST_F(DesktopSessionTest, StartupNotificationEndsWhenTheWindowShows)
{
	e2e::LogFile heard(dir / "startup.log");
	e2e::Child listener({Env("KS_STARTUP_LISTENER")}, heard.Path());
	ASSERT_TRUE(heard.WaitForLine({"LISTENING"}, nullptr, 0, kStartLimit));

	auto settings = Start({"env", "DESKTOP_STARTUP_ID=ks-first-launch_TIME0"});
	ASSERT_TRUE(window) << Output();
	EXPECT_TRUE(heard.WaitForLine({"remove: ID=", "ks-first-launch_TIME0"}))
		<< heard.Text();

	std::vector<std::string> argv = {
		"env", "DESKTOP_STARTUP_ID=ks-second-launch_TIME0"};
	for (const std::string& e : Environment())
		argv.push_back(e);
	argv.push_back(program);
	e2e::Child second(argv, dir / "second.out");
	std::optional<int> status = second.Wait(kStartLimit);
	ASSERT_TRUE(status) << e2e::ReadFile(dir / "second.out");
	EXPECT_EQ(0, *status);
	EXPECT_TRUE(heard.WaitForLine({"remove: ID=", "ks-second-launch_TIME0"}))
		<< heard.Text();
	EXPECT_TRUE(settings->Running());
}


// A selection in a text field is the primary selection other programs
// paste, and a middle click pastes theirs at the pointer.
TEST_F(DesktopSessionTest, PrimarySelectionGoesBothWays)
{
	ASSERT_TRUE(Xdotool({"mousemove", "2550", "2040"}));
	auto settings = Start();
	ASSERT_TRUE(window && geometry) << Output();
	// The workspace name field, in its middle: beyond the end of its text.
	Point name = FormLayout::Get().At("Name");
	std::string y = std::to_string(geometry->y + name.y);
	// Each click comes right after the pointer arrives, as a user's does,
	// with no help tip open: a tip that opened while the test waited is
	// gone first, and the pointer comes back to another spot, so that the
	// window sees it move and does not count on its rest.
	int arrivals = 0;
	auto arrive = [&] {
		std::string x = std::to_string(geometry->x + name.x + arrivals++ % 4);
		return Xdotool({"mousemove", "2550", "2040"})
			&& e2e::Poll(
				[&] { return ShownPopUpTypes(*window).empty(); }, kEventLimit)
			&& Xdotool({"mousemove", x, y});
	};
	// Three clicks, never taken with the ones before for more.
	auto selectAll = [&] { return arrive() && e2e::ClickHere(1, 3); };
	auto primary = [] {
		e2e::RunResult r = e2e::Run(
			{"xclip", "-o", "-selection", "primary"}, Milliseconds(3000));
		return r.finished && r.status == 0 ? r.output : "<none>";
	};

	ASSERT_TRUE(selectAll());
	ASSERT_TRUE(Xdotool({"type", "--delay", "30", "Hello World"}));
	// Typing replaced the selection and selected nothing.
	ASSERT_TRUE(selectAll());
	EXPECT_TRUE(
		e2e::Poll([&] { return primary() == "Hello World"; }, kEventLimit))
		<< primary();

	// Another program's primary selection, pasted where the pointer is
	// (the end of the text), not over the selection.
	ASSERT_EQ(0,
		e2e::Run({"sh", "-c",
					 "printf %s ' from xclip' | xclip -i -selection primary "
					 "-loops 4 >/dev/null 2>&1"})
			.status);
	ASSERT_TRUE(
		e2e::Poll([&] { return primary() == " from xclip"; }, kEventLimit));
	ASSERT_TRUE(arrive());
	std::string unpasted = e2e::WindowPixels(*window);
	ASSERT_TRUE(e2e::ClickHere(2));
	EXPECT_TRUE(e2e::WaitForChange(*window, unpasted)) << "nothing pasted";
	e2e::Run(
		{"import", "-window", *window, ArtefactDir() + "/primary-pasted.png"});
	ASSERT_TRUE(selectAll());
	EXPECT_TRUE(e2e::Poll(
		[&] { return primary() == "Hello World from xclip"; }, kEventLimit))
		<< primary();
}

} // namespace
