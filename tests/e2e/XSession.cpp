/*
 * Helpers of the end-to-end tests: processes and X queries.
 */
#include "XSession.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "TestSupport.h"

// Test steps reach the outside world here by spawning programs from argument vectors: Run collects
// the standard output of a short-lived tool, while Child keeps a program running with its output
// in a log file. The window, pointer and pixel helpers build on Run, parsing what xdotool, import
// and xwininfo print. Poll turns such one-shot questions into bounded waits. The click helpers
// share the time of the last click, so a click sent by calling Xdotool directly escapes their
// spacing.
extern char** environ;

namespace e2e {

namespace {

// The result borrows the characters of argv, so argv must outlive it and stay unchanged until the
// spawn call returns. The closing null pointer is what ends the list for posix_spawnp; an
// environment block has the same form, so Child uses this for both.
std::vector<char*>
ArgvOf(const std::vector<std::string>& argv)
{
	std::vector<char*> out;
	for (const std::string& a : argv)
		out.push_back(const_cast<char*>(a.c_str()));
	out.push_back(nullptr);
	return out;
}


// Folds a wait status into one number as shells do: exit code 3 gives 3, death by SIGKILL (9)
// gives 128 + 9 = 137.
int
DecodeStatus(int raw)
{
	if (WIFEXITED(raw))
		return WEXITSTATUS(raw);
	if (WIFSIGNALED(raw))
		return 128 + WTERMSIG(raw);
	return -1;
}

} // namespace


// The condition is tested before any sleep and once more at the deadline, so even a zero limit
// gives it a chance. A condition that is itself slow is not interrupted, and can carry the wait
// past the limit.
bool
Poll(const std::function<bool()>& condition, Milliseconds limit)
{
	auto end = std::chrono::steady_clock::now() + limit;
	while (!condition()) {
		if (std::chrono::steady_clock::now() >= end)
			return condition();
		std::this_thread::sleep_for(Milliseconds(10));
	}
	return true;
}


// A failed pipe, a failed spawn and a program killed at the limit all return finished as false and
// status as -1; after a kill, output still holds what was read. Standard error is not captured: it
// goes wherever the test's own goes.
RunResult
Run(const std::vector<std::string>& argv, Milliseconds limit)
{
	RunResult result;
	int pipeFds[2];
	// Close-on-exec keeps both pipe ends out of spawned programs; the dup2 action below gives the
	// child a copy as descriptor 1 that does survive exec.
	if (pipe2(pipeFds, O_CLOEXEC) != 0)
		return result;

	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
	posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
	pid_t pid;
	std::vector<char*> args = ArgvOf(argv);
	int error =
		posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
	posix_spawn_file_actions_destroy(&actions);
	// While this process held the write end, read() could never report the end of the output.
	close(pipeFds[1]);
	if (error != 0) {
		close(pipeFds[0]);
		return result;
	}

	// Read until the pipe closes or time is up. A program that forks a
	// child holding the pipe (xclip does) is caught by the limit.
	auto end = std::chrono::steady_clock::now() + limit;
	int raw = 0;
	bool exited = false;
	for (;;) {
		auto left = std::chrono::duration_cast<Milliseconds>(
			end - std::chrono::steady_clock::now());
		if (left.count() <= 0)
			break;
		struct pollfd p = {pipeFds[0], POLLIN, 0};
		// Waiting 10 ms at most lets the loop notice an exit even when a silent descendant keeps
		// the pipe open.
		int n = poll(&p, 1, left.count() < 10 ? left.count() : 10);
		if (n > 0) {
			char buffer[4096];
			ssize_t got = read(pipeFds[0], buffer, sizeof(buffer));
			if (got > 0) {
				result.output.append(buffer, got);
				continue;
			}
			if (got == 0 && exited)
				break;
		}
		// Reached only on a turn that read no data. The program's own exit ends the run, whoever
		// else still holds the pipe.
		if (!exited && waitpid(pid, &raw, WNOHANG) == pid) {
			exited = true;
			// Drain what is left without blocking, then stop.
			struct pollfd q = {pipeFds[0], POLLIN, 0};
			while (poll(&q, 1, 0) > 0) {
				char buffer[4096];
				ssize_t got = read(pipeFds[0], buffer, sizeof(buffer));
				if (got <= 0)
					break;
				result.output.append(buffer, got);
			}
			break;
		}
	}
	close(pipeFds[0]);
	if (!exited) {
		kill(pid, SIGKILL);
		// SIGKILL cannot be caught, so this blocking wait ends soon; it reaps the child so that no
		// zombie stays.
		waitpid(pid, &raw, 0);
		return result;
	}
	result.finished = true;
	result.status = DecodeStatus(raw);
	return result;
}


// When the spawn fails, pid stays -1: Running() is then false, Wait() returns no status and Stop()
// does nothing.
Child::Child(const std::vector<std::string>& argv, const std::string& logPath,
	const std::vector<std::string>& environment)
{
	// The given variables replace inherited ones of the same name: with
	// both in the block, getenv() would find the inherited one first.
	auto nameOf = [](const std::string& entry) {
		// "A=1" gives "A"; an entry without "=" is its own name.
		return entry.substr(0, entry.find('='));
	};
	std::vector<std::string> env;
	for (char** e = environ; *e != nullptr; e++) {
		std::string entry = *e;
		bool replaced = false;
		for (const std::string& given : environment)
			replaced = replaced || nameOf(given) == nameOf(entry);
		if (!replaced)
			env.push_back(entry);
	}
	for (const std::string& e : environment)
		env.push_back(e);

	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
	posix_spawn_file_actions_addopen(
		&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
	// Actions run in the order added, so descriptor 1 is already the log when 2 becomes a copy of
	// it.
	posix_spawn_file_actions_adddup2(&actions, 1, 2);
	std::vector<char*> args = ArgvOf(argv);
	std::vector<char*> envp = ArgvOf(env);
	if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data())
		!= 0)
		pid = -1;
	posix_spawn_file_actions_destroy(&actions);
}


Child::~Child()
{
	Stop();
}


// A successful waitpid reaps the process, after which the system may reuse its id. Storing status
// at that moment keeps later calls from waiting on, or signalling, that id again.
bool
Child::Running()
{
	if (pid < 0 || status)
		return false;
	int raw;
	if (waitpid(pid, &raw, WNOHANG) == pid) {
		status = DecodeStatus(raw);
		return false;
	}
	return true;
}


// Running() fills in status as a side effect, so an empty result means the program is still
// running or never started.
std::optional<int>
Child::Wait(Milliseconds limit)
{
	Poll([this] { return !Running(); }, limit);
	return status;
}


void
Child::Stop()
{
	if (!Running())
		return;
	kill(pid, SIGTERM);
	if (!Wait(Milliseconds(3000))) {
		kill(pid, SIGKILL);
		int raw;
		waitpid(pid, &raw, 0);
		status = DecodeStatus(raw);
	}
}


std::string
ReadFile(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(in), {});
}


// Counts newlines, so a last line still being written is left out: "a\nb" gives 1.
size_t
LogFile::LineCount() const
{
	std::string text = Text();
	return std::count(text.begin(), text.end(), '\n');
}


// Each poll reads the whole file afresh. lineNumber is written only on a match.
bool
LogFile::WaitForLine(const std::vector<std::string>& parts, size_t* lineNumber,
	size_t skip, Milliseconds limit) const
{
	return Poll(
		[&] {
			std::istringstream lines(Text());
			std::string line;
			size_t index = 0;
			while (std::getline(lines, line)) {
				// The test uses the index before the increment: with skip 2 the third line is the
				// first examined, and index is then 3. A returned lineNumber can thus be passed as
				// the next skip to search on after that line.
				if (index++ < skip)
					continue;
				bool all = true;
				for (const std::string& part : parts)
					all = all && line.find(part) != std::string::npos;
				if (all) {
					if (lineNumber != nullptr)
						*lineNumber = index;
					return true;
				}
			}
			return false;
		},
		limit);
}


std::string
Env(const char* name)
{
	const char* value = std::getenv(name);
	return value != nullptr ? value : "";
}


// mkdir makes one level at a time, hence two calls; the build folder itself must exist. A folder
// already there just makes the call fail, which is ignored.
std::string
ArtefactDir()
{
	std::string dir = Env("KS_BUILD_DIR");
	if (dir.empty())
		dir = ".";
	dir += "/artefacts";
	mkdir(dir.c_str(), 0755);
	dir += "/e2e";
	mkdir(dir.c_str(), 0755);
	return dir;
}


bool
Xdotool(std::vector<std::string> arguments)
{
	arguments.insert(arguments.begin(), "xdotool");
	RunResult r = Run(arguments);
	return r.finished && r.status == 0;
}


bool
Tool(const std::vector<std::string>& argv)
{
	RunResult r = Run(argv);
	EXPECT_TRUE(r.finished && r.status == 0)
		<< argv[0] << " " << (argv.size() > 1 ? argv[1] : "") << ": "
		<< r.status << " " << r.output;
	return r.finished && r.status == 0;
}


std::vector<std::string>
ProgramEnvironment(const std::string& volume, const std::string& xdg)
{
	return {"BEOS_BOOT_VOLUME=" + volume, "XDG_DATA_HOME=" + xdg + "/data",
		"XDG_CONFIG_HOME=" + xdg + "/config", "XDG_DATA_DIRS=" + xdg + "/sys",
		"XDG_CONFIG_DIRS=" + xdg + "/etc"};
}


std::string
ScreenPixel(int x, int y)
{
	// One pixel of the root window as text, "0,0: (222,219,222)  #DEDBDE
	// srgb(222,219,222)": the numbers in the first parentheses.
	RunResult r = Run({"import", "-window", "root", "-crop",
		"1x1+" + std::to_string(x) + "+" + std::to_string(y), "-depth", "8",
		"txt:-"});
	if (!r.finished || r.status != 0)
		return "";
	size_t line = r.output.rfind("0,0:");
	if (line == std::string::npos)
		return "";
	size_t open = r.output.find('(', line);
	size_t close = r.output.find(')', open);
	if (open == std::string::npos || close == std::string::npos)
		return "";
	return r.output.substr(open + 1, close - open - 1);
}


// xdotool prints one window id per line. The status is not looked at, so a search without output
// counts as 0.
int
VisibleWindowsOf(pid_t pid)
{
	RunResult r = Run(
		{"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid)});
	return std::count(r.output.begin(), r.output.end(), '\n');
}


bool
HasFocus(const std::string& window)
{
	// xdotool climbs from the focus window to the client window above it
	// (GTK puts the focus on a child of its toplevel).
	RunResult r = Run({"xdotool", "getwindowfocus"});
	// The leading "0" turns empty output into 0 instead of an exception from stoul. Comparing
	// numbers also ignores the newline after the id; window must start with decimal digits.
	return r.finished && r.status == 0
		&& std::stoul("0" + r.output) == std::stoul(window);
}


bool
Activate(const std::string& window)
{
	Run({"xdotool", "windowactivate", "--sync", window});
	return Poll(
		[&] {
			RunResult r = Run({"xdotool", "getactivewindow"});
			return r.finished && r.status == 0
				&& std::stoul("0" + r.output) == std::stoul(window)
				&& HasFocus(window);
		},
		Milliseconds(5000));
}


namespace {

// When the last click of this test program ended.
std::optional<std::chrono::steady_clock::time_point> sLastClick;

// If the last click ended 120 ms ago, this sleeps 400 + 100 - 120 = 380 ms. The time is recorded
// even when xdotool fails.
bool
SpacedClick(int button, int count)
{
	// The server stamps the press after xdotool starts, so a gap measured
	// from the end of the previous click is never longer than the one the
	// program sees. The margin covers the rounding of the server's
	// milliseconds.
	const Milliseconds kMargin(100);
	if (sLastClick) {
		auto due = *sLastClick + kDoubleClickTime + kMargin;
		auto now = std::chrono::steady_clock::now();
		if (due > now)
			std::this_thread::sleep_for(due - now);
	}
	bool done = count == 1
		? Xdotool({"click", std::to_string(button)})
		: Xdotool({"click", "--repeat", std::to_string(count), "--delay", "80",
			std::to_string(button)});
	sLastClick = std::chrono::steady_clock::now();
	return done;
}

} // namespace


bool
Click(int x, int y, int button)
{
	bool moved = Xdotool({"mousemove", std::to_string(x), std::to_string(y)});
	// The click comes first in the expression so that it is made, and its time recorded, even when
	// the move failed.
	return SpacedClick(button, 1) && moved;
}


bool
ClickHere(int button, int count)
{
	return SpacedClick(button, count);
}


bool
WaitThroughTip(pid_t pid, int alone, int x, int y, int awayX, int awayY)
{
	auto windows = [&] { return VisibleWindowsOf(pid); };
	Xdotool({"mousemove", std::to_string(x - 3), std::to_string(y)});
	Xdotool({"mousemove", std::to_string(x), std::to_string(y)});
	bool shown =
		Poll([&] { return windows() == alone + 1; }, Milliseconds(10000));
	EXPECT_TRUE(shown) << "no help tip at " << x << "," << y;
	Xdotool({"mousemove", std::to_string(awayX), std::to_string(awayY)});
	bool gone = Poll([&] { return windows() == alone; }, Milliseconds(10000));
	EXPECT_TRUE(gone) << "the help tip stayed";
	return shown && gone;
}


std::string
WindowPixels(const std::string& window)
{
	RunResult r = Run({"import", "-window", window, "-depth", "8", "rgb:-"});
	return r.finished && r.status == 0 ? r.output : "";
}


bool
WaitForChange(
	const std::string& window, const std::string& before, Milliseconds limit)
{
	return Poll(
		[&] {
			// An unreadable window gives "", which must not pass for a change.
			std::string now = WindowPixels(window);
			return !now.empty() && now != before;
		},
		limit);
}


std::optional<std::string>
FindWindow(const std::string& name, Milliseconds limit)
{
	std::optional<std::string> found;
	Poll(
		[&] {
			RunResult r =
				Run({"xdotool", "search", "--onlyvisible", "--name", name});
			if (!r.finished || r.status != 0)
				return false;
			std::istringstream lines(r.output);
			std::string first;
			if (!std::getline(lines, first) || first.empty())
				return false;
			found = first;
			return true;
		},
		limit);
	return found;
}


std::string
DescribeWindows(const std::string& name)
{
	std::string text = "windows named " + name + ":\n";
	RunResult search = Run({"xdotool", "search", "--name", name});
	std::istringstream ids(search.output);
	std::string id;
	while (std::getline(ids, id)) {
		RunResult info = Run({"xwininfo", "-id", id});
		text += info.output;
	}
	text += "tree:\n" + Run({"xwininfo", "-root", "-tree"}).output;
	return text;
}


std::optional<Geometry>
WindowGeometry(const std::string& window)
{
	RunResult r = Run({"xwininfo", "-id", window});
	if (!r.finished || r.status != 0)
		return std::nullopt;
	Geometry g;
	int seen = 0;
	std::istringstream lines(r.output);
	std::string line;
	// Labels match case-sensitively, so "Border width:" is not taken for "Width:". Each hit adds
	// one to seen, and a total other than 4 rejects the output.
	auto field = [&line](const char* label, int& value) {
		size_t at = line.find(label);
		if (at == std::string::npos)
			return false;
		value = std::stoi(line.substr(at + strlen(label)));
		return true;
	};
	while (std::getline(lines, line)) {
		seen += field("Absolute upper-left X:", g.x);
		seen += field("Absolute upper-left Y:", g.y);
		seen += field("Width:", g.width);
		seen += field("Height:", g.height);
	}
	if (seen != 4)
		return std::nullopt;
	return g;
}


bool
FormLayout::Parse(const std::string& text)
{
	std::istringstream in(text);
	std::string line;
	while (std::getline(in, line)) {
		std::istringstream words(line);
		std::string kind;
		Point p;
		words >> kind >> p.x >> p.y;
		if (kind == "window") {
			width = p.x;
			height = p.y;
			continue;
		}
		std::string name;
		// The name is the rest of the line, so it may hold spaces: "view 12 40 Some label" stores
		// "Some label" at 12,40. A repeated name keeps its last point.
		std::getline(words >> std::ws, name);
		if (kind == "view" || kind == "item")
			points[name] = p;
	}
	return width > 0 && !points.empty();
}


// The failed expectation does not stop the test; the caller goes on with the point -1,-1.
Point
FormLayout::At(const std::string& name) const
{
	auto found = points.find(name);
	EXPECT_NE(found, points.end()) << "the probe did not list " << name;
	return found != points.end() ? found->second : Point();
}


std::optional<FormLayout>
ProbeSettingsLayout(std::string* output)
{
	std::string probe = Env("KS_SETTINGS_LAYOUT_PROBE");
	if (probe.empty())
		return std::nullopt;
	kstest::TempDir volume("ks-e2e-layout-probe");
	// Run passes on the test's own environment, so env adds the variables. The temporary volume
	// lasts until this function returns.
	RunResult run = Run(
		{"env", "BEOS_BOOT_VOLUME=" + volume.Path(), "KS_HOST=headless", probe},
		Milliseconds(30000));
	if (output != nullptr)
		*output = run.output;
	FormLayout layout;
	if (!run.finished || run.status != 0 || !layout.Parse(run.output))
		return std::nullopt;
	return layout;
}


bool
WaitForStill(const std::string& window, Milliseconds limit)
{
	std::string last;
	int same = 0;
	return Poll(
		[&] {
			std::string now = WindowPixels(window);
			// Captures A, B, B, B give 0, 0, 1, 2: two repeats mean three equal pictures. An
			// unreadable capture starts the count again.
			same = !now.empty() && now == last ? same + 1 : 0;
			last = now;
			return same >= 2;
		},
		limit);
}

} // namespace e2e
