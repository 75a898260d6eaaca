/*
 * What the process's start takes out of the environment before main, while
 * it has one thread: the launcher's startup id, which the program keeps,
 * and the variable GDK would otherwise remove itself while the fonts load
 * in their thread. The test runs itself again with them set.
 */
#include <gtest/gtest.h>

#include <spawn.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/LaunchStartupId.h"
#include "host/GtkHost.h"

extern char** environ;

namespace {

const char* const kChild = "KS_PROCESS_START_CHILD";

} // namespace


TEST(ProcessStart, Child)
{
	if (getenv(kChild) == nullptr)
		GTEST_SKIP() << "run by TakesLaunchVariablesOutBeforeMain";
	// The program's own host, as a program links it.
	EXPECT_NE(nullptr, (void*)&host::CreateGtkHost);
	EXPECT_EQ(nullptr, getenv("DESKTOP_STARTUP_ID"));
	EXPECT_EQ(nullptr, getenv("GDK_NATIVE_WINDOWS"));
	EXPECT_EQ("launcher-1_TIME5", BPrivate::LaunchStartupId());
}


TEST(ProcessStart, TakesLaunchVariablesOutBeforeMain)
{
	char self[4096];
	ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
	ASSERT_GT(length, 0);
	self[length] = '\0';
	std::string filter = "--gtest_filter=ProcessStart.Child";
	char* argv[] = {self, filter.data(), nullptr};
	std::vector<std::string> environment;
	for (char** e = environ; *e != nullptr; e++)
		environment.push_back(*e);
	environment.push_back(std::string(kChild) + "=1");
	environment.push_back("DESKTOP_STARTUP_ID=launcher-1_TIME5");
	environment.push_back("GDK_NATIVE_WINDOWS=1");
	std::vector<char*> envp;
	for (std::string& entry : environment)
		envp.push_back(entry.data());
	envp.push_back(nullptr);
	pid_t child = -1;
	ASSERT_EQ(
		0, posix_spawn(&child, self, nullptr, nullptr, argv, envp.data()));
	int status = 0;
	ASSERT_EQ(child, waitpid(child, &status, 0));
	EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
		<< "the child's checks failed (status " << status << ")";
}
