/*
 * system(), remove() and open() that see the boot volume. Commands run from
 * an argument vector: no shell ever reads them.
 */
#include <CLibrary.h>

#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "storage/BootVolume.h"

extern char** environ;

namespace {

const int kCannotRun = 127;


std::vector<std::string>
SplitWords(const char* command)
{
	std::vector<std::string> words;
	std::string word;
	for (const char* c = command;; c++) {
		if (*c == ' ' || *c == '\t' || *c == '\0') {
			if (!word.empty())
				words.push_back(word);
			word.clear();
			if (*c == '\0')
				break;
		} else {
			word += *c;
		}
	}
	return words;
}


bool
IsBootPath(const std::string& word)
{
	return word == "/boot" || word.compare(0, 6, "/boot/") == 0;
}

// A program of the volume is run only when nobody but the user (or root)
// can have put it there or changed it: the entry, and the file it leads
// to, theirs and writable by nobody else.
bool
IsTrustedProgram(const std::string& hostPath)
{
	struct stat st;
	if (lstat(hostPath.c_str(), &st) != 0)
		return false;
	if (st.st_uid != geteuid() && st.st_uid != 0)
		return false;
	if (stat(hostPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
		return false;
	return (st.st_uid == geteuid() || st.st_uid == 0)
		&& (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

} // namespace


int
be_system(const char* command)
{
	// Like system(NULL): a command processor is at hand.
	if (command == nullptr)
		return 1;

	std::vector<std::string> words = SplitWords(command);
	if (words.empty())
		return 0;
	bool fromVolume = IsBootPath(words[0]);
	for (std::string& word : words) {
		if (IsBootPath(word))
			word = BPrivate::HostPathFor(word.c_str());
	}
	if (fromVolume && !IsTrustedProgram(words[0])) {
		errno = EACCES;
		return kCannotRun << 8;
	}
	std::vector<char*> argv;
	for (std::string& word : words)
		argv.push_back(word.data());
	argv.push_back(nullptr);

	pid_t child;
	int error =
		posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ);
	if (error != 0) {
		errno = error;
		return kCannotRun << 8;
	}

	int status;
	while (waitpid(child, &status, 0) < 0) {
		if (errno != EINTR)
			return -1;
	}
	return status;
}


int
be_remove(const char* path)
{
	if (path == nullptr) {
		errno = EINVAL;
		return -1;
	}
	return remove(BPrivate::HostPathFor(path).c_str());
}


int
be_open(const char* path, int flags, mode_t mode)
{
	if (path == nullptr) {
		errno = EINVAL;
		return -1;
	}
	return open(BPrivate::HostPathFor(path).c_str(), flags | O_CLOEXEC, mode);
}
