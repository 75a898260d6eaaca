/*
 * Helpers of the tests of files replaced whole: a folder's entries, a call
 * made as a user who may not write to a folder, and a writer in a process
 * of its own that a test can kill at any moment.
 */
#ifndef FILE_SUPPORT_H
#define FILE_SUPPORT_H

#include <dirent.h>
#include <signal.h>
#include <spawn.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

extern char** environ;

namespace kstest {


// The entries of a folder in the order the directory lists them, without
// "." and "..".
inline std::vector<std::string>
FolderEntries(const std::string& folder)
{
	std::vector<std::string> names;
	DIR* dir = opendir(folder.c_str());
	if (dir == nullptr)
		return names;
	while (dirent* entry = readdir(dir)) {
		if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0)
			names.push_back(entry->d_name);
	}
	closedir(dir);
	return names;
}


// Runs store as a user who may read folder but not write to it, and gives
// what it returned: as root in a child process that gives up its rights
// (root would write anyway), otherwise in this process with the folder made
// read-only for the call.
inline bool
WithoutWriteAccess(
	const std::string& folder, const std::function<bool()>& store)
{
	if (geteuid() != 0) {
		chmod(folder.c_str(), 0555);
		bool stored = store();
		chmod(folder.c_str(), 0755);
		return stored;
	}
	chmod(folder.c_str(), 0755);
	pid_t child = fork();
	if (child == 0) {
		if (setgid(65534) != 0 || setuid(65534) != 0)
			_exit(2);
		_exit(store() ? 1 : 0);
	}
	int status = 0;
	if (child < 0 || waitpid(child, &status, 0) != child
		|| !WIFEXITED(status)) {
		ADD_FAILURE() << "the store without write access did not end";
		return true;
	}
	EXPECT_NE(WEXITSTATUS(status), 2) << "could not give up root";
	return WEXITSTATUS(status) == 1;
}


// This test program started again to run the one test named by filter
// ("Suite.Name"), with variable=value in its environment: a writer that
// another test kills. The process is killed and waited for when the object
// goes, if that has not happened before.
class ChildTest {
public:
	ChildTest(const std::string& filter, const std::string& variable)
	{
		char self[4096];
		ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
		if (length <= 0)
			return;
		self[length] = '\0';
		std::vector<std::string> environment;
		for (char** e = environ; *e != nullptr; e++)
			environment.push_back(*e);
		environment.push_back(variable);
		std::vector<char*> envp;
		for (std::string& entry : environment)
			envp.push_back(entry.data());
		envp.push_back(nullptr);
		std::string option = "--gtest_filter=" + filter;
		char* argv[] = {self, option.data(), nullptr};
		if (posix_spawn(&pid, self, nullptr, nullptr, argv, envp.data()) != 0)
			pid = -1;
	}

	~ChildTest() { Kill(); }

	ChildTest(const ChildTest&) = delete;
	ChildTest& operator=(const ChildTest&) = delete;

	pid_t
	Pid() const
	{
		return pid;
	}

	// Kills the child and waits for its end.
	void
	Kill()
	{
		if (pid <= 0)
			return;
		kill(pid, SIGKILL);
		waitpid(pid, nullptr, 0);
		pid = -1;
	}

private:
	pid_t pid = -1;
};

} // namespace kstest

#endif // FILE_SUPPORT_H
