/*
 * The lock file and the activation socket of an exclusively launched
 * application.
 */
#include "app/ExclusiveLaunch.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>

#include <SafeFile.h>

#include "app/LaunchStartupId.h"
#include "app/UnixSocket.h"

namespace BPrivate {

namespace {

const int kConnectAttempts = 40;
const int kConnectPauseMs = 50;
const int kAnswerTimeoutMs = 2000;
const size_t kMaxRequest = 512;


// A folder this user alone may use: a real folder (not a link), ours, and
// closed to everybody else.
bool
IsPrivateFolder(const std::string& path)
{
	struct stat info;
	if (lstat(path.c_str(), &info) != 0)
		return false;
	return S_ISDIR(info.st_mode) && info.st_uid == getuid()
		&& (info.st_mode & 077) == 0;
}


// A folder that others cannot change: ours, writable by nobody else.
bool
IsOwnedAndClosed(const std::string& path)
{
	struct stat info;
	if (stat(path.c_str(), &info) != 0)
		return false;
	return S_ISDIR(info.st_mode) && info.st_uid == getuid()
		&& (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}


std::string
HomeFolder()
{
	const char* home = getenv("HOME");
	if (home != NULL && home[0] == '/')
		return home;
	struct passwd* entry = getpwuid(getuid());
	if (entry != NULL && entry->pw_dir != NULL && entry->pw_dir[0] == '/')
		return entry->pw_dir;
	return "";
}


std::string
Sanitise(const char* signature)
{
	std::string name;
	for (const char* c = signature; *c != '\0'; c++) {
		char ch = *c;
		if (ch >= 'A' && ch <= 'Z')
			ch = ch - 'A' + 'a';
		bool plain = (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9')
			|| ch == '.' || ch == '-' || ch == '_';
		name += plain ? ch : '_';
	}
	return name;
}


bool
WriteAll(int fd, const std::string& text)
{
	size_t done = 0;
	while (done < text.size()) {
		ssize_t written =
			send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
		if (written < 0 && errno == EINTR)
			continue;
		if (written <= 0)
			return false;
		done += (size_t)written;
	}
	return true;
}


// Reads one line (without its newline) within the time limit.
bool
ReadLine(int fd, std::string* line, int timeoutMs)
{
	auto end =
		std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
	line->clear();
	while (line->size() < kMaxRequest) {
		int left = (int)std::chrono::duration_cast<std::chrono::milliseconds>(
			end - std::chrono::steady_clock::now())
					   .count();
		if (left <= 0)
			return false;
		pollfd watch = {fd, POLLIN, 0};
		int ready = poll(&watch, 1, left);
		if (ready < 0 && errno == EINTR)
			continue;
		if (ready <= 0)
			return false;
		char buffer[128];
		ssize_t got = recv(fd, buffer, sizeof(buffer), 0);
		if (got < 0 && errno == EINTR)
			continue;
		if (got <= 0)
			return false;
		for (ssize_t i = 0; i < got; i++) {
			if (buffer[i] == '\n')
				return true;
			*line += buffer[i];
		}
	}
	return false;
}

} // namespace


ExclusiveLaunch::ExclusiveLaunch()
	: lockFd(-1)
{
}


ExclusiveLaunch::~ExclusiveLaunch()
{
	Stop();
}


std::string
ExclusiveLaunch::BaseName(const char* signature)
{
	std::string name = Sanitise(signature);
	// Keeps the socket's path within the 107 bytes of an address.
	if (name.size() > 48) {
		size_t hash = std::hash<std::string>()(name);
		char suffix[24];
		snprintf(suffix, sizeof(suffix), "-%016zx", hash);
		name = name.substr(0, 24) + suffix;
	}
	return name;
}


std::string
ExclusiveLaunch::RuntimeFolder(const char*)
{
	const char* runtime = getenv("XDG_RUNTIME_DIR");
	if (runtime != NULL && runtime[0] == '/' && IsPrivateFolder(runtime))
		return runtime;

	// Without one, a folder of the user's own in their cache folder: a
	// name in a shared folder such as /tmp could be taken first by anybody.
	// The cache may be shared by several machines, so the folder is this
	// machine's.
	std::string cache;
	const char* cacheHome = getenv("XDG_CACHE_HOME");
	if (cacheHome != NULL && cacheHome[0] == '/')
		cache = cacheHome;
	else {
		std::string home = HomeFolder();
		if (home.empty())
			return "";
		cache = home + "/.cache";
	}
	// Never made in a home that is not ours (root run with a user's
	// $HOME): the user could no longer write their own cache folder.
	if (!MakeOwnFolder(cache, 0700) || !IsOwnedAndClosed(cache))
		return "";
	char host[256] = {};
	if (gethostname(host, sizeof(host) - 1) != 0 || host[0] == '\0')
		strcpy(host, "localhost");
	std::string folder = cache + "/beos-launch-" + Sanitise(host);
	if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
		return "";
	if (!IsPrivateFolder(folder))
		return "";
	return folder;
}


ExclusiveLaunch::Role
ExclusiveLaunch::Start(
	const char* signature, std::function<void(const std::string&)> onActivate)
{
	Stop();
	std::string folder = RuntimeFolder(signature);
	if (folder.empty()) {
		fprintf(stderr,
			"%s: no private folder for the one-instance guard "
			"($XDG_RUNTIME_DIR, or a folder of this user's in the cache "
			"folder); running without it\n",
			program_invocation_short_name);
		return kUnguarded;
	}
	std::string base = folder + "/" + BaseName(signature);
	std::string socketPath = base + ".socket";
	if (!FitsSocketAddress(socketPath))
		return kUnguarded;

	lockFd = open((base + ".lock").c_str(),
		O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
	if (lockFd < 0)
		return kUnguarded;

	if (flock(lockFd, LOCK_EX | LOCK_NB) == 0) {
		// The primary: whatever socket file is left belongs to a run that
		// ended, since that run held the lock while it lived. Without the
		// socket this is still the only instance; others simply cannot
		// reach it.
		activate = std::move(onActivate);
		listener.Start(socketPath, 8, [this](int connection) {
			Answer(connection);
			return false;
		});
		return kPrimary;
	}

	close(lockFd);
	lockFd = -1;
	if (errno != EWOULDBLOCK)
		return kUnguarded;

	// Another instance runs. It may hold the lock without listening yet.
	for (int attempt = 0; attempt < kConnectAttempts; attempt++) {
		int fd = ConnectToThisUser(socketPath);
		if (fd >= 0) {
			const std::string& startup = LaunchStartupId();
			std::string request = "activate";
			if (!startup.empty() && startup.find('\n') == std::string::npos)
				request += " " + startup;
			std::string answer;
			bool answered = WriteAll(fd, request + "\n")
				&& ReadLine(fd, &answer, kAnswerTimeoutMs) && answer == "ok";
			close(fd);
			// An instance that holds the lock but does not answer (stopped,
			// or hung) still runs: this one must not, nor pretend that the
			// other came forward.
			return answered ? kSecondary : kUnanswered;
		}
		// A listener of another user's fails here too: it is not ours to
		// ask, and the lock says that ours runs.
		if (errno != ENOENT && errno != ECONNREFUSED)
			break;
		usleep(kConnectPauseMs * 1000);
	}
	// The running instance holds the lock but does not listen: it still
	// runs, so this one must not.
	return kUnanswered;
}


void
ExclusiveLaunch::Stop()
{
	listener.Stop();
	if (lockFd >= 0) {
		close(lockFd);
		lockFd = -1;
	}
}


void
ExclusiveLaunch::Answer(int connection)
{
	// The listener has made sure that the requester runs as this user:
	// nobody else may bring the application forward.
	std::string request;
	if (!ReadLine(connection, &request, kAnswerTimeoutMs))
		return;
	if (request.compare(0, 8, "activate") != 0
		|| (request.size() > 8 && request[8] != ' ')) {
		WriteAll(connection, "unknown\n");
		return;
	}
	std::string startup = request.size() > 9 ? request.substr(9) : "";
	if (activate)
		activate(startup);
	WriteAll(connection, "ok\n");
}

} // namespace BPrivate
