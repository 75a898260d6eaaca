/*
 * Starting and stopping the replicants and filter services. The lock file
 * is handed to the program as its descriptor 3: the lock stays held exactly
 * as long as that program (or anything it passed the descriptor on to)
 * lives, so a crashed one never leaves a stale lock and a process id read
 * from the file is trusted only while the lock is held.
 */
#include "deskbar/ServiceProcess.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "storage/BootVolume.h"

extern char** environ;

namespace {

const int kLockDescriptor = 3;
// How long a stopped program has to end after TERM, and after KILL.
const int kTermGraceMs = 5000;
const int kKillGraceMs = 2000;


std::string
LockFolder(const char* group)
{
	std::string run = BPrivate::HostPathFor("/boot/var");
	if (run.empty())
		return run;
	mkdir(run.c_str(), 0755);
	run += "/run";
	mkdir(run.c_str(), 0700);
	run += std::string("/") + group;
	mkdir(run.c_str(), 0700);
	struct stat st;
	if (lstat(run.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)
		|| st.st_uid != geteuid() || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
		return std::string();
	return run;
}


bool
ValidName(const std::string& name)
{
	return !name.empty() && name != "." && name != ".."
		&& name.find('/') == std::string::npos
		&& name.find('\n') == std::string::npos;
}


int
OpenLock(const char* group, const std::string& name)
{
	std::string folder = LockFolder(group);
	if (folder.empty() || !ValidName(name))
		return -1;
	std::string path = folder + "/" + name + ".lock";
	return open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
}


bool
TryLock(int fd)
{
	while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
		if (errno != EINTR)
			return false;
	}
	return true;
}


// A regular executable file that the user or root owns and nobody else
// may write, reached through entries nobody else may have put there.
bool
IsTrustedExecutable(const std::string& path)
{
	struct stat st;
	if (lstat(path.c_str(), &st) != 0)
		return false;
	if (st.st_uid != geteuid() && st.st_uid != 0)
		return false;
	if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
		return false;
	return (st.st_uid == geteuid() || st.st_uid == 0)
		&& (st.st_mode & (S_IWGRP | S_IWOTH)) == 0
		&& access(path.c_str(), X_OK) == 0;
}


std::string
OwnFolder()
{
	char self[PATH_MAX];
	ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
	if (length <= 0)
		return std::string();
	self[length] = '\0';
	std::string dir(self);
	size_t slash = dir.rfind('/');
	return slash == std::string::npos ? std::string() : dir.substr(0, slash);
}


void
SleepMs(int ms)
{
	struct timespec pause = {ms / 1000, (ms % 1000) * 1000000L};
	while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
	}
}


// Waits up to limitMs for the lock to come free; fd holds it then.
bool
AwaitLock(int fd, pid_t pid, int limitMs)
{
	for (int waited = 0; waited <= limitMs; waited += 10) {
		// Our own child: collect it, or it lingers as a zombie.
		if (pid > 0)
			waitpid(pid, nullptr, WNOHANG);
		if (TryLock(fd))
			return true;
		SleepMs(10);
	}
	return false;
}

} // namespace


namespace BPrivate {

std::string
PlatformAddOn(const std::string& leaf)
{
	if (!ValidName(leaf))
		return std::string();
	std::vector<std::string> folders;
	std::string own = OwnFolder();
	if (!own.empty())
		folders.push_back(own + "/add-ons");
#ifdef KS_ADDON_DIR
	folders.push_back(KS_ADDON_DIR);
#endif
	for (const std::string& folder : folders) {
		std::string candidate = folder + "/" + leaf;
		if (IsTrustedExecutable(candidate)) {
			struct stat st;
			// The folder must be as private as the file.
			if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)
				|| (st.st_uid != geteuid() && st.st_uid != 0)
				|| (st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
				continue;
			char real[PATH_MAX];
			if (realpath(candidate.c_str(), real) != nullptr)
				return real;
		}
	}
	return std::string();
}


bool
StartService(
	const char* group, const std::string& name, const std::string& executable)
{
	int fd = OpenLock(group, name);
	if (fd < 0)
		return false;
	if (!TryLock(fd)) {
		// One runs already.
		close(fd);
		return true;
	}

	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	// dup2 onto the same number would keep close-on-exec set.
	posix_spawn_file_actions_adddup2(&actions, fd, kLockDescriptor);
	posix_spawnattr_t attributes;
	posix_spawnattr_init(&attributes);
	// Its own session: the terminal or the program that asked for it may
	// go, the replicant stays.
	posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
	std::string program(executable);
	char* argv[] = {program.data(), nullptr};
	pid_t child = -1;
	int error = posix_spawn(
		&child, program.c_str(), &actions, &attributes, argv, environ);
	posix_spawn_file_actions_destroy(&actions);
	posix_spawnattr_destroy(&attributes);
	if (error == 0) {
		std::string pid = std::to_string(child) + "\n";
		if (ftruncate(fd, 0) != 0
			|| pwrite(fd, pid.data(), pid.size(), 0) != (ssize_t)pid.size()) {
			// Without its id it could not be stopped: do not keep it.
			kill(child, SIGKILL);
			waitpid(child, nullptr, 0);
			error = EIO;
		}
	}
	close(fd);
	return error == 0;
}


bool
StopService(const char* group, const std::string& name)
{
	int fd = OpenLock(group, name);
	if (fd < 0)
		return false;
	if (TryLock(fd)) {
		close(fd);
		return true;
	}

	char text[32] = {};
	ssize_t length = pread(fd, text, sizeof(text) - 1, 0);
	pid_t pid = length > 0 ? (pid_t)strtol(text, nullptr, 10) : 0;
	bool stopped = false;
	if (pid > 1) {
		kill(pid, SIGTERM);
		stopped = AwaitLock(fd, pid, kTermGraceMs);
		if (!stopped) {
			kill(pid, SIGKILL);
			stopped = AwaitLock(fd, pid, kKillGraceMs);
		}
	}
	close(fd);
	return stopped;
}


bool
HoldServiceLock(const char* group, const std::string& name)
{
	// Looked at before the lock is opened: a program started by hand has
	// no descriptor 3, and the open may well return that very number.
	struct stat given, lock;
	bool handed = fstat(kLockDescriptor, &given) == 0;
	int fd = OpenLock(group, name);
	if (fd < 0)
		return true;
	if (handed && fstat(fd, &lock) == 0 && given.st_dev == lock.st_dev
		&& given.st_ino == lock.st_ino) {
		close(fd);
		return true;
	}
	if (!TryLock(fd)) {
		close(fd);
		return false;
	}
	std::string pid = std::to_string(getpid()) + "\n";
	if (ftruncate(fd, 0) != 0
		|| pwrite(fd, pid.data(), pid.size(), 0) != (ssize_t)pid.size()) {
		close(fd);
		return true;
	}
	// Kept open, and so locked, until the process ends.
	return true;
}


std::vector<std::string>
RunningServices(const char* group)
{
	std::vector<std::string> names;
	std::string folder = LockFolder(group);
	if (folder.empty())
		return names;
	DIR* dir = opendir(folder.c_str());
	if (dir == nullptr)
		return names;
	while (struct dirent* entry = readdir(dir)) {
		std::string leaf(entry->d_name);
		const std::string suffix(".lock");
		if (leaf.size() <= suffix.size()
			|| leaf.compare(leaf.size() - suffix.size(), suffix.size(), suffix)
				!= 0)
			continue;
		std::string name = leaf.substr(0, leaf.size() - suffix.size());
		int fd = OpenLock(group, name);
		if (fd < 0)
			continue;
		if (!TryLock(fd))
			names.push_back(name);
		close(fd);
	}
	closedir(dir);
	return names;
}

} // namespace BPrivate
