/*
 * be_system and be_remove on the boot volume, and the stand-in input server
 * they start.
 */
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include <CLibrary.h>
#include <Entry.h>
#include <Node.h>
#include <TypeConstants.h>

#include "deskbar/ServiceProcess.h"
#include "StorageTestSupport.h"


static int
ExitCode(int status)
{
	return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}


TEST(CLibrary, MappedPathsWithBlanksAndQuotesStayOneArgument)
{
	kstest::TempDir dir;
	std::string root = dir.Path() + "/a volume 'with' \"quotes\"";
	kstest::ScopedEnv env("BEOS_BOOT_VOLUME", root.c_str());
	BEntry("/boot/home").Exists();
	kstest::WriteHostFile(root + "/home/source", "payload");

	int status = be_system("/bin/cp /boot/home/source /boot/home/copy");
	EXPECT_EQ(ExitCode(status), 0);
	EXPECT_EQ(kstest::ReadHostFile(root + "/home/copy"), "payload");

	EXPECT_EQ(be_remove("/boot/home/copy"), 0);
	EXPECT_NE(access((root + "/home/copy").c_str(), F_OK), 0);
	EXPECT_EQ(be_remove("/boot/home/copy"), -1);
}


TEST(CLibrary, NoShellReadsTheCommand)
{
	kstest::BootVolume volume;
	BEntry("/boot/home").Exists();
	std::string marker = volume.Host("/boot/home/marker");

	// Shell syntax is only words for the program.
	int status =
		be_system("/bin/echo ignored ; /usr/bin/touch /boot/home/marker");
	EXPECT_EQ(ExitCode(status), 0);
	EXPECT_NE(access(marker.c_str(), F_OK), 0);

	// The words reach the program literally: touch makes a file named
	// "$(echo" in the current folder, here the test's scratch folder.
	char previous[PATH_MAX];
	ASSERT_NE(getcwd(previous, sizeof(previous)), nullptr);
	ASSERT_EQ(chdir(volume.Scratch().c_str()), 0);
	status = be_system("/usr/bin/touch $(echo /boot/home/marker)");
	ASSERT_EQ(chdir(previous), 0);
	EXPECT_EQ(ExitCode(status), 0);
	EXPECT_NE(access(marker.c_str(), F_OK), 0);
	EXPECT_EQ(access((volume.Scratch() + "/$(echo").c_str(), F_OK), 0);
	EXPECT_EQ(access((marker + ")").c_str(), F_OK), 0);
}


TEST(CLibrary, ReturnsTheWaitStatusAsSystemDoes)
{
	EXPECT_EQ(ExitCode(be_system("/bin/true")), 0);
	EXPECT_EQ(ExitCode(be_system("/bin/false")), 1);
	EXPECT_EQ(ExitCode(be_system("\t  /bin/false  ")), 1);
	EXPECT_EQ(ExitCode(be_system("/no/such/program")), 127);
	// PATH is searched, as a shell would for a bare name.
	EXPECT_EQ(ExitCode(be_system("true")), 0);
	EXPECT_NE(be_system(nullptr), 0);
	EXPECT_EQ(be_system("   "), 0);
}


TEST(InputServer, RestartRecordsTheFiltersWithTheirAttributes)
{
	kstest::TempDir dir;
	std::string root = dir.Path() + "/boot volume";
	kstest::ScopedEnv env("BEOS_BOOT_VOLUME", root.c_str());
	BEntry("/boot/home").Exists();
	std::string filters = root + "/home/config/add-ons/input_server/filters";
	kstest::WriteHostFile(filters + "/KSServerFilter", "filter");
	kstest::WriteHostFile(filters + "/Another", "another");

	bool attributes = kstest::SupportsUserXattrs(filters);
	if (attributes) {
		BNode node((filters + "/KSServerFilter").c_str());
		node.WriteAttr("BEOS:TYPE", B_MIME_STRING_TYPE, 0,
			"application/x-vnd.Be-elfexecutable", 35);
		node.WriteAttr("KS:version", B_STRING_TYPE, 0, "2.2.1", 6);
		node.WriteAttr("KS:flags", B_INT32_TYPE, 0, "\1\0\0\0", 4);
	}

	const char* command = "/boot/beos/system/servers/input_server -q";
	ASSERT_EQ(ExitCode(be_system(command)), 0);
	ASSERT_EQ(ExitCode(be_system(command)), 0);

	std::string log = kstest::ReadHostFile(root + "/var/log/input_server.log");
	std::string record = "filter \"Another\"\n"
						 "filter \"KSServerFilter\"\n";
	if (attributes) {
		record = "filter \"Another\"\n"
				 "filter \"KSServerFilter\"\n"
				 "\tattribute \"BEOS:TYPE\" type 'MIMS' size 35 value "
				 "\"application/x-vnd.Be-elfexecutable\"\n"
				 "\tattribute \"KS:flags\" type 'LONG' size 4\n"
				 "\tattribute \"KS:version\" type 'CSTR' size 6 value "
				 "\"2.2.1\"\n";
	}
	record += "end\n";

	// Two restarts, two whole records, in order.
	size_t first = log.find("restart pid ");
	ASSERT_NE(first, std::string::npos) << log;
	size_t second = log.find("restart pid ", first + 1);
	ASSERT_NE(second, std::string::npos) << log;
	std::string one = log.substr(first, second - first);
	std::string two = log.substr(second);
	for (const std::string& part : {one, two}) {
		size_t body = part.find('\n') + 1;
		EXPECT_EQ(part.substr(body), record) << log;
	}
}


TEST(InputServer, WithoutTheRestartFlagItDoesNothing)
{
	kstest::BootVolume volume;
	BEntry("/boot/home").Exists();
	EXPECT_EQ(ExitCode(be_system("/boot/beos/system/servers/input_server")), 2);
	EXPECT_NE(
		access(volume.Host("/boot/var/log/input_server.log").c_str(), F_OK), 0);
}


// A log that cannot be written is reported, but the restart goes on: the
// service of a filter that is no longer installed still stops.
TEST(InputServer, ARestartStopsTheServicesEvenWithoutItsLog)
{
	kstest::BootVolume volume;
	BEntry("/boot/home").Exists();
	pid_t service = fork();
	ASSERT_GE(service, 0);
	if (service == 0) {
		// Started by hand, as at login: no lock handed down, and its first
		// free descriptor is the one a started service gets it on.
		close(3);
		if (!BPrivate::HoldServiceLock("input_server", "Removed"))
			_exit(2);
		pause();
		_exit(0);
	}
	// Never left behind, whatever fails below.
	struct Reaper {
		pid_t pid;
		~Reaper()
		{
			if (pid > 0 && kill(pid, SIGKILL) == 0)
				waitpid(pid, nullptr, 0);
		}
	} reaper{service};
	auto running = [] {
		auto names = BPrivate::RunningServices("input_server");
		return std::find(names.begin(), names.end(), "Removed") != names.end();
	};
	ASSERT_TRUE(kstest::WaitFor(running));
	// A folder in the log's place.
	ASSERT_EQ(mkdir(volume.Host("/boot/var/log").c_str(), 0755), 0);
	ASSERT_EQ(
		mkdir(volume.Host("/boot/var/log/input_server.log").c_str(), 0755), 0);

	EXPECT_EQ(
		ExitCode(be_system("/boot/beos/system/servers/input_server -q")), 1);
	int status = 0;
	bool ended = kstest::WaitFor(
		[&] { return waitpid(service, &status, WNOHANG) == service; });
	if (ended)
		reaper.pid = -1;
	EXPECT_TRUE(ended) << "the service runs on";
	EXPECT_FALSE(running());
}
