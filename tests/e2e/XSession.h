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

// Activates window and waits until the server reports it active, so that
// typing reaches it.
bool Activate(const std::string& window);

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
