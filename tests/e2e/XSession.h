/*
 * Helpers of the end-to-end tests, which run inside a private X session
 * (tools/e2e-session.sh): start programs from argument vectors, read their
 * output with a time limit, and ask the X tools about windows. Every wait
 * polls in 10 ms steps and ends at a limit.
 */
#ifndef E2E_X_SESSION_H
#define E2E_X_SESSION_H

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace e2e {

using Milliseconds = std::chrono::milliseconds;

struct RunResult {
	bool finished = false;
	int status = -1;
	std::string output;
};

// Runs argv (no shell), with stdin from /dev/null, and collects its
// standard output; a program still running after limit is killed.
RunResult Run(const std::vector<std::string>& argv,
	Milliseconds limit = Milliseconds(10000));

// A program left running: started with its output in logPath, stopped by
// its process id (TERM, then KILL after a grace period) when the object
// goes.
class Child {
public:
	Child(const std::vector<std::string>& argv, const std::string& logPath,
		const std::vector<std::string>& environment = {});
	~Child();

	Child(const Child&) = delete;
	Child& operator=(const Child&) = delete;

	pid_t
	Pid() const
	{
		return pid;
	}
	bool Running();
	// Waits up to limit for the exit; the status when it came.
	std::optional<int> Wait(Milliseconds limit);
	void Stop();

private:
	pid_t pid = -1;
	std::optional<int> status;
};

// Polls condition every 10 ms until it holds or limit passes.
bool Poll(const std::function<bool()>& condition, Milliseconds limit);

std::string ReadFile(const std::string& path);

// A log a probe writes one line per event into.
class LogFile {
public:
	explicit LogFile(const std::string& file)
		: path(file)
	{
	}

	const std::string&
	Path() const
	{
		return path;
	}
	std::string
	Text() const
	{
		return ReadFile(path);
	}
	size_t LineCount() const;
	// Waits for a line holding every one of parts, among the lines after
	// the first skip; its number (counted from 1) goes to lineNumber.
	bool WaitForLine(const std::vector<std::string>& parts,
		size_t* lineNumber = nullptr, size_t skip = 0,
		Milliseconds limit = Milliseconds(5000)) const;

private:
	std::string path;
};

struct Geometry {
	int x = 0;
	int y = 0;
	int width = 0;
	int height = 0;
};

// The value of an environment variable; "" when it is not set.
std::string Env(const char* name);

// The folder for screenshots and other artefacts of the end-to-end tests,
// "artefacts/e2e" in the build folder (KS_BUILD_DIR), made when missing.
std::string ArtefactDir();

// Runs xdotool with arguments, with the limit of Run; true when it
// succeeded.
bool Xdotool(std::vector<std::string> arguments);

// Runs a tool the test needs (xdotool, import, a peer) to its end, with the
// limit of Run. A tool that fails or does not end fails the running test,
// with its status and output; true when it succeeded.
bool Tool(const std::vector<std::string>& argv);

// The environment of the program under test: its boot volume, and the XDG
// data and configuration folders below xdg ("data", "config", and "sys" and
// "etc" for the system-wide ones).
std::vector<std::string> ProgramEnvironment(
	const std::string& volume, const std::string& xdg);

// The colour of one pixel of the screen as "red,green,blue", such as
// "222,219,222"; "" when it cannot be read.
std::string ScreenPixel(int x, int y);

// The windows of a process that are visible now.
int VisibleWindowsOf(pid_t pid);

// Activates window and waits until the server reports it active and the
// keyboard's focus is in it, so that typing reaches it.
bool Activate(const std::string& window);
// True while the keyboard's focus is in window (or in a window inside it).
bool HasFocus(const std::string& window);

// Two presses of a button closer in time than this are a double click. The
// GTK host takes it from the desktop's "gtk-double-click-time"; the private
// session runs no settings manager, so GTK's default holds. (openbox of the
// session is configured with the same time.)
const Milliseconds kDoubleClickTime(400);

// Moves the pointer to x,y of the screen and clicks the button there, as a
// single click: when the test's previous click was less than the
// double-click time (and a margin) ago, it waits out the rest first.
// True when xdotool did both.
bool Click(int x, int y, int button = 1);
// Clicks where the pointer is now, count times in a row as one multiple
// click (80 ms apart), spaced from the previous click as Click is.
bool ClickHere(int button = 1, int count = 1);

// Returns once the program has handled all the input it was given so far.
// Rests the pointer on one of its controls at x,y (moved there in two
// steps, as a hand moves) until the control's help tip shows, then moves
// it to awayX,awayY until the tip has gone again: a window shows a tip
// only after it has taken every message queued before, and a click made
// while the tip shows would land on the tip. alone is the count of the
// program's visible windows without a tip.
bool WaitThroughTip(pid_t pid, int alone, int x, int y, int awayX, int awayY);

// What window shows, as raw pixels (8-bit RGB); "" when it cannot be read.
std::string WindowPixels(const std::string& window);
// Waits until window has shown the same pixels in three captures in a
// row: it has stopped drawing (a blinking caret aside, which is still
// for most of its period).
bool WaitForStill(
	const std::string& window, Milliseconds limit = Milliseconds(10000));
// Waits until window shows something other than before (its earlier
// WindowPixels).
bool WaitForChange(const std::string& window, const std::string& before,
	Milliseconds limit = Milliseconds(10000));

// The first visible window whose name matches the regular expression.
std::optional<std::string> FindWindow(
	const std::string& name, Milliseconds limit);
// For a failure message: every window whose name matches the regular
// expression, visible or not, with its map state and geometry, and the
// server's tree of windows.
std::string DescribeWindows(const std::string& name);
// The content area in root coordinates, as the X server has it.
std::optional<Geometry> WindowGeometry(const std::string& window);


struct Point {
	int x = -1;
	int y = -1;
};


// Where the settings form puts its controls, as the layout probe prints it
// (the same form laid out on the headless host, which measures text as the
// GTK host does): "view x y label" for each labelled control, "item x y
// field|index" for the items of a menu or pop-up, "window w h". Points are
// in the window's coordinates.
struct FormLayout {
	std::map<std::string, Point> points;
	int width = 0;
	int height = 0;

	// True when the text held the window's size and at least one point.
	bool Parse(const std::string& text);
	bool
	Has(const std::string& name) const
	{
		return points.count(name) == 1;
	}
	// The named point; a missing name fails the running test.
	Point At(const std::string& name) const;
};

// Runs the layout probe named by KS_SETTINGS_LAYOUT_PROBE on a private boot
// volume; its output goes to output.
std::optional<FormLayout> ProbeSettingsLayout(std::string* output = nullptr);

} // namespace e2e

#endif // E2E_X_SESSION_H
