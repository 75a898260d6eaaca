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
	explicit LogFile(const std::string& path)
		: path(path)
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

// The first visible window whose name matches the regular expression.
std::optional<std::string> FindWindow(
	const std::string& name, Milliseconds limit);
// The content area in root coordinates, as the X server has it.
std::optional<Geometry> WindowGeometry(const std::string& window);

} // namespace e2e

#endif // E2E_X_SESSION_H
