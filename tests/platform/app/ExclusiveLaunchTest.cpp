/*
 * Exclusive launch across processes: a second start activates the running
 * instance and exits 0; the lock dies with its process; the folder for the
 * lock and the socket must be private.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/ExclusiveLaunch.h"
#include <Node.h>
#include <Roster.h>
#include <TypeConstants.h>

#include "TestSupport.h"

extern char** environ;

namespace {

const char* kAppSignature = "application/x-vnd.kestrane-exclusive-test";


pid_t
Start(const std::string& log, const char* mode = NULL,
	const char* program = KS_EXCLUSIVE_APP)
{
	std::vector<char*> argv{(char*)program, (char*)log.c_str()};
	if (mode != NULL)
		argv.push_back((char*)mode);
	argv.push_back(NULL);
	pid_t pid = -1;
	if (posix_spawn(&pid, program, NULL, NULL, argv.data(), environ) != 0)
		return -1;
	return pid;
}


// The exit status, or -1 when the process did not end in time (it is
// killed then).
int
WaitExit(pid_t pid, std::chrono::milliseconds limit)
{
	int status = 0;
	bool ended = kstest::WaitFor(
		[&] { return waitpid(pid, &status, WNOHANG) == pid; }, limit);
	if (!ended) {
		kill(pid, SIGKILL);
		waitpid(pid, &status, 0);
		return -1;
	}
	return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}


bool
LogHas(const std::string& log, const std::string& line)
{
	std::ifstream in(log);
	std::string read;
	while (std::getline(in, read)) {
		if (read == line)
			return true;
	}
	return false;
}


std::string
Entry(const char* what, pid_t pid)
{
	return std::string(what) + " " + std::to_string(pid);
}


class ExclusiveLaunchTest : public ::testing::Test {
protected:
	kstest::TempDir runtime{"runtime"};
	kstest::TempDir scratch{"exclusive"};
	kstest::ScopedEnv runtimeEnv{"XDG_RUNTIME_DIR", runtime.Path().c_str()};
	kstest::ScopedEnv startupEnv{"DESKTOP_STARTUP_ID", "test-startup"};
	std::string log = scratch / "log";
};


TEST_F(ExclusiveLaunchTest, SecondStartActivatesTheFirstAndExits)
{
	pid_t first = Start(log);
	ASSERT_GT(first, 0);
	ASSERT_TRUE(
		kstest::WaitFor([&] { return LogHas(log, Entry("ready", first)); },
			std::chrono::seconds(10)));

	pid_t second = Start(log);
	ASSERT_GT(second, 0);
	EXPECT_EQ(0, WaitExit(second, std::chrono::seconds(10)));
	// It ended inside the constructor of its application object.
	EXPECT_FALSE(LogHas(log, Entry("constructed", second)));

	EXPECT_EQ(0, WaitExit(first, std::chrono::seconds(10)));
	EXPECT_TRUE(LogHas(log, Entry("activated", first)));
	EXPECT_TRUE(LogHas(log, Entry("ended", first)));
	// The second launch's id reached the first, though neither process
	// kept it in its environment past its start.
	EXPECT_TRUE(LogHas(log, Entry("startup test-startup", first)));
	EXPECT_FALSE(LogHas(log, Entry("startup id in the environment", first)));
	EXPECT_FALSE(LogHas(log, Entry("startup id in the environment", second)));

	// The lock file stays (it is never stale); the socket goes with its
	// owner.
	std::string base =
		runtime / BPrivate::ExclusiveLaunch::BaseName(kAppSignature);
	EXPECT_TRUE(std::filesystem::exists(base + ".lock"));
	EXPECT_FALSE(std::filesystem::exists(base + ".socket"));
}


// A running instance that is stopped cannot come forward: the second start
// gives up after its wait, says so and fails, and starts no second window.
TEST_F(ExclusiveLaunchTest, AStoppedInstanceMakesTheSecondStartFail)
{
	pid_t first = Start(log);
	ASSERT_GT(first, 0);
	ASSERT_TRUE(
		kstest::WaitFor([&] { return LogHas(log, Entry("ready", first)); },
			std::chrono::seconds(10)));
	ASSERT_EQ(0, kill(first, SIGSTOP));

	std::string errors = scratch / "errors";
	std::vector<char*> argv{(char*)KS_EXCLUSIVE_APP, (char*)log.c_str(), NULL};
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_addopen(
		&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
	pid_t second = -1;
	ASSERT_EQ(0,
		posix_spawn(
			&second, KS_EXCLUSIVE_APP, &actions, NULL, argv.data(), environ));
	posix_spawn_file_actions_destroy(&actions);
	EXPECT_EQ(1, WaitExit(second, std::chrono::seconds(20)));
	EXPECT_FALSE(LogHas(log, Entry("constructed", second)));
	std::ifstream in(errors);
	std::string said(
		(std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	EXPECT_NE(said.find("does not answer"), std::string::npos) << said;

	kill(first, SIGCONT);
	kill(first, SIGTERM);
	WaitExit(first, std::chrono::seconds(10));
}


TEST_F(ExclusiveLaunchTest, LockDiesWithItsProcess)
{
	pid_t crashed = Start(log);
	ASSERT_GT(crashed, 0);
	ASSERT_TRUE(
		kstest::WaitFor([&] { return LogHas(log, Entry("ready", crashed)); },
			std::chrono::seconds(10)));
	kill(crashed, SIGKILL);
	waitpid(crashed, NULL, 0);

	// The next start is the primary, although the crashed run left its
	// socket file behind.
	pid_t next = Start(log, "quit-when-ready");
	ASSERT_GT(next, 0);
	EXPECT_EQ(0, WaitExit(next, std::chrono::seconds(10)));
	EXPECT_TRUE(LogHas(log, Entry("ready", next)));
	EXPECT_TRUE(LogHas(log, Entry("ended", next)));
}


TEST_F(ExclusiveLaunchTest, FlagsMayComeFromTheExecutablesAttribute)
{
	// A copy of a program that states no flags in its code: without the
	// attribute it may run twice, with it only once.
	std::string program = scratch / "attribute_launch_app";
	std::filesystem::copy_file(KS_ATTRIBUTE_APP, program);
	std::filesystem::permissions(program, std::filesystem::perms::owner_all);

	pid_t first = Start(log, NULL, program.c_str());
	ASSERT_TRUE(
		kstest::WaitFor([&] { return LogHas(log, Entry("ready", first)); },
			std::chrono::seconds(10)));
	pid_t second = Start(log, "quit-when-ready", program.c_str());
	EXPECT_EQ(0, WaitExit(second, std::chrono::seconds(10)));
	EXPECT_TRUE(LogHas(log, Entry("ready", second)));
	kill(first, SIGTERM);
	WaitExit(first, std::chrono::seconds(10));

	uint32 flags = B_EXCLUSIVE_LAUNCH;
	ASSERT_EQ((ssize_t)sizeof(flags),
		BNode(program.c_str())
			.WriteAttr(
				"BEOS:APP_FLAGS", B_APP_FLAGS_TYPE, 0, &flags, sizeof(flags)));
	first = Start(log, NULL, program.c_str());
	ASSERT_TRUE(
		kstest::WaitFor([&] { return LogHas(log, Entry("ready", first)); },
			std::chrono::seconds(10)));
	second = Start(log, NULL, program.c_str());
	EXPECT_EQ(0, WaitExit(second, std::chrono::seconds(10)));
	EXPECT_FALSE(LogHas(log, Entry("constructed", second)));
	EXPECT_EQ(0, WaitExit(first, std::chrono::seconds(10)));
	EXPECT_TRUE(LogHas(log, Entry("activated", first)));
}


TEST(ExclusiveLaunchFolder, OnlyPrivateFoldersAreUsed)
{
	std::string signature =
		"application/x-vnd.ks-folder-test-" + std::to_string(getpid());
	kstest::TempDir home("home");
	kstest::ScopedEnv homeEnv("HOME", home.Path().c_str());
	kstest::ScopedEnv cacheEnv("XDG_CACHE_HOME", NULL);
	char host[256] = {};
	gethostname(host, sizeof(host) - 1);
	std::string fallback = home.Path() + "/.cache/beos-launch-";
	for (const char* c = host; *c != '\0'; c++) {
		bool plain = (*c >= 'a' && *c <= 'z') || (*c >= '0' && *c <= '9')
			|| *c == '.' || *c == '-' || *c == '_';
		fallback += plain              ? *c
			: (*c >= 'A' && *c <= 'Z') ? *c - 'A' + 'a'
									   : '_';
	}

	kstest::TempDir good("runtime");
	{
		kstest::ScopedEnv env("XDG_RUNTIME_DIR", good.Path().c_str());
		EXPECT_EQ(good.Path(),
			BPrivate::ExclusiveLaunch::RuntimeFolder(signature.c_str()));
	}

	// Open to others, relative, or missing: the private fallback in the
	// user's cache folder, made with mode 0700; never a shared folder.
	kstest::TempDir open("open");
	chmod(open.Path().c_str(), 0755);
	for (const char* value :
		{open.Path().c_str(), "relative/dir", (const char*)NULL}) {
		kstest::ScopedEnv env("XDG_RUNTIME_DIR", value);
		EXPECT_EQ(fallback,
			BPrivate::ExclusiveLaunch::RuntimeFolder(signature.c_str()));
		struct stat info;
		ASSERT_EQ(0, lstat(fallback.c_str(), &info));
		EXPECT_TRUE(S_ISDIR(info.st_mode));
		EXPECT_EQ(0700u, info.st_mode & 0777);
	}
	std::error_code ignored;
	std::filesystem::remove_all(fallback, ignored);

	// A fallback that is a link, or open to others, or in a cache folder
	// others may write, is refused.
	kstest::ScopedEnv env("XDG_RUNTIME_DIR", NULL);
	ASSERT_EQ(0, symlink(good.Path().c_str(), fallback.c_str()));
	EXPECT_EQ("", BPrivate::ExclusiveLaunch::RuntimeFolder(signature.c_str()));
	std::filesystem::remove(fallback, ignored);
	ASSERT_EQ(0, mkdir(fallback.c_str(), 0700));
	chmod(fallback.c_str(), 0777);
	EXPECT_EQ("", BPrivate::ExclusiveLaunch::RuntimeFolder(signature.c_str()));
	chmod(fallback.c_str(), 0700);
	chmod((home.Path() + "/.cache").c_str(), 0777);
	EXPECT_EQ("", BPrivate::ExclusiveLaunch::RuntimeFolder(signature.c_str()));
	chmod((home.Path() + "/.cache").c_str(), 0700);
	EXPECT_EQ(
		fallback, BPrivate::ExclusiveLaunch::RuntimeFolder(signature.c_str()));

	// Root run with a user's $HOME: nothing is made in the user's home,
	// which would leave the user a cache folder they cannot write.
	if (geteuid() == 0) {
		kstest::TempDir theirs("theirs");
		ASSERT_EQ(0, chown(theirs.Path().c_str(), 65534, 65534));
		kstest::ScopedEnv theirHome("HOME", theirs.Path().c_str());
		EXPECT_EQ(
			"", BPrivate::ExclusiveLaunch::RuntimeFolder(signature.c_str()));
		EXPECT_FALSE(std::filesystem::exists(theirs.Path() + "/.cache"));

		// A shared folder with the sticky bit, as /tmp, may hold ours.
		ASSERT_EQ(0, chmod(theirs.Path().c_str(), 01777));
		std::string cache = theirs.Path() + "/cache";
		kstest::ScopedEnv sharedCache("XDG_CACHE_HOME", cache.c_str());
		std::string folder =
			BPrivate::ExclusiveLaunch::RuntimeFolder(signature.c_str());
		EXPECT_EQ(cache, folder.substr(0, cache.size()));
		struct stat made;
		ASSERT_EQ(0, stat(cache.c_str(), &made));
		EXPECT_EQ(geteuid(), made.st_uid);
	}
}


TEST(ExclusiveLaunchFolder, LongSignaturesStillFitASocketAddress)
{
	std::string signature = "application/x-vnd." + std::string(200, 'a');
	std::string name = BPrivate::ExclusiveLaunch::BaseName(signature.c_str());
	EXPECT_LE(name.size(), 48u);
	// Distinct signatures keep distinct names.
	std::string other = "application/x-vnd." + std::string(199, 'a') + "b";
	EXPECT_NE(name, BPrivate::ExclusiveLaunch::BaseName(other.c_str()));
	// Nothing but plain characters reaches the file system.
	EXPECT_EQ("application_x-vnd.a_b_..c",
		BPrivate::ExclusiveLaunch::BaseName("Application/X-Vnd.A b/..c"));
}

} // namespace
