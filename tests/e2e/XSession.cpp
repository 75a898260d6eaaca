/*
 * Helpers of the end-to-end tests: processes and X queries.
 */
#include "XSession.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

extern char** environ;

namespace e2e {

namespace {

std::vector<char*>
ArgvOf(const std::vector<std::string>& argv)
{
	std::vector<char*> out;
	for (const std::string& a : argv)
		out.push_back(const_cast<char*>(a.c_str()));
	out.push_back(nullptr);
	return out;
}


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


RunResult
Run(const std::vector<std::string>& argv, Milliseconds limit)
{
	RunResult result;
	int pipeFds[2];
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
		waitpid(pid, &raw, 0);
		return result;
	}
	result.finished = true;
	result.status = DecodeStatus(raw);
	return result;
}


Child::Child(const std::vector<std::string>& argv, const std::string& logPath,
	const std::vector<std::string>& environment)
{
	// The given variables replace inherited ones of the same name: with
	// both in the block, getenv() would find the inherited one first.
	auto nameOf = [](const std::string& entry) {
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


size_t
LogFile::LineCount() const
{
	std::string text = Text();
	return std::count(text.begin(), text.end(), '\n');
}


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

} // namespace e2e
