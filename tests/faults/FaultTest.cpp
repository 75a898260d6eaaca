/*
 * The settings file and the frames file under faults from outside: a
 * settings folder that turns read-only while the program saves, a full
 * file system, the program killed at any moment of a save, and a frames
 * file cut short at every length.
 */
#include "SettingsWindowTestSupport.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/wait.h>

#include <random>

#include "FaultRecord.h"
#include "IWindowPrefs.h"
#include "SettingsFile.h"

extern char** environ;

namespace {

using namespace formtest;
using faults::RecordNumber;
using faults::RecordValues;

// The account that permissions bind when the tests run as root.
const uid_t kNobody = 65534;


// The record the file holds whole: its number, -1 when it is none of them,
// -2 when there is no file.
int32
RecordOnDisk(const std::string& path)
{
	BFile file(path.c_str(), B_READ_ONLY);
	if (file.InitCheck() != B_OK)
		return -2;
	BMessage message;
	if (message.Unflatten(&file) != B_OK)
		return -1;
	return RecordNumber(message);
}


bool
StoreRecord(const std::string& path, int32 n)
{
	BMessage message;
	RecordValues(n).AddTo(&message);
	return SettingsFile::Store(path.c_str(), message);
}


// Entries of folder other than the settings file.
std::vector<std::string>
Strays(const std::string& folder)
{
	std::vector<std::string> strays;
	for (const auto& entry : std::filesystem::directory_iterator(folder)) {
		if (entry.path().filename() != SettingsFile::kFileName)
			strays.push_back(entry.path().filename());
	}
	return strays;
}


// The save loop program, started from an argument vector.
struct Saver {
	pid_t pid = -1;
	int output = -1;
	std::string text;

	Saver(const std::string& path, long first, long count, long uid = -1)
	{
		std::vector<std::string> args = {
			KS_SAVE_LOOP, path, std::to_string(first), std::to_string(count)};
		if (uid >= 0)
			args.push_back(std::to_string(uid));
		std::vector<char*> argv;
		for (std::string& arg : args)
			argv.push_back(arg.data());
		argv.push_back(nullptr);
		int fds[2];
		if (pipe2(fds, O_CLOEXEC) != 0)
			return;
		posix_spawn_file_actions_t actions;
		posix_spawn_file_actions_init(&actions);
		posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
		if (posix_spawn(
				&pid, KS_SAVE_LOOP, &actions, nullptr, argv.data(), environ)
			!= 0)
			pid = -1;
		posix_spawn_file_actions_destroy(&actions);
		close(fds[1]);
		output = fds[0];
	}

	~Saver()
	{
		if (pid > 0) {
			kill(pid, SIGKILL);
			waitpid(pid, nullptr, 0);
		}
		if (output >= 0)
			close(output);
	}

	// Waits (at most 10 s) until the program wrote something.
	bool
	WaitForOutput()
	{
		struct pollfd ready = {output, POLLIN, 0};
		if (poll(&ready, 1, 10000) != 1)
			return false;
		char buffer[4096];
		ssize_t got = read(output, buffer, sizeof buffer);
		if (got > 0)
			text.append(buffer, got);
		return got > 0;
	}

	// Waits for the end (killing it first when asked) and reads what it
	// wrote; the exit status.
	int
	Finish(bool kill = false)
	{
		if (kill)
			::kill(pid, SIGKILL);
		text += kstest::ReadAll(output);
		int status = 0;
		waitpid(pid, &status, 0);
		pid = -1;
		return status;
	}

	// The last record reported stored, or fallback; and the counts.
	long
	LastStored(long fallback, int* stored = nullptr, int* failed = nullptr)
	{
		std::istringstream lines(text);
		std::string word;
		long n, last = fallback;
		int ok = 0, fail = 0;
		while (lines >> word >> n) {
			if (word == "ok") {
				last = n;
				ok++;
			} else {
				fail++;
			}
		}
		if (stored != nullptr)
			*stored = ok;
		if (failed != nullptr)
			*failed = fail;
		return last;
	}
};


class FaultTest : public FormTest {
protected:
	std::string
	Path() const
	{
		return SettingsPath();
	}
};


TEST_F(FaultTest, FolderTurningReadOnlyWhileSavingKeepsTheLastGoodFile)
{
	ASSERT_TRUE(StoreRecord(Path(), 0));
	long uid = -1;
	if (geteuid() == 0) {
		// Root ignores permissions: the saver runs as an ordinary user.
		uid = kNobody;
		for (std::string dir = SettingsFolder();
			 dir.size() > 1 && dir.rfind(volume.Path(), 0) == 0;
			 dir = std::filesystem::path(dir).parent_path()) {
			ASSERT_EQ(chown(dir.c_str(), kNobody, kNobody), 0);
			chmod(dir.c_str(), 0755);
		}
		ASSERT_EQ(chown(Path().c_str(), kNobody, kNobody), 0);
	}

	Saver saver(Path(), 1, 600, uid);
	ASSERT_GT(saver.pid, 0);
	std::atomic<bool> done{false};
	std::thread toggler([&] {
		for (int i = 0; !done; i++) {
			chmod(SettingsFolder().c_str(), i % 2 == 0 ? 0555 : 0755);
			std::this_thread::sleep_for(std::chrono::microseconds(700));
		}
	});
	int status = saver.Finish();
	done = true;
	toggler.join();
	chmod(SettingsFolder().c_str(), 0755);
	ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << saver.text;

	int stored = 0, failed = 0;
	long last = saver.LastStored(0, &stored, &failed);
	EXPECT_GT(stored, 0) << "no save fell into a writable moment";
	EXPECT_GT(failed, 0) << "no save fell into a read-only moment";
	// A save reported as done is on the disk; one reported as failed is not.
	EXPECT_EQ(RecordOnDisk(Path()), last);
}


TEST_F(FaultTest, FullFileSystemFailsTheSaveAndKeepsTheOldFile)
{
	if (geteuid() != 0)
		GTEST_SKIP() << "mounting a 64 KiB tmpfs needs root; not tested";
	kstest::TempDir small("full");
	if (mount("tmpfs", small.Path().c_str(), "tmpfs", 0, "size=64k") != 0)
		GTEST_SKIP() << "cannot mount a 64 KiB tmpfs here (" << strerror(errno)
					 << "); not tested";
	// Unmounted however the test ends, before the folder is removed.
	struct Unmount {
		const std::string& where;
		~Unmount() { umount2(where.c_str(), MNT_DETACH); }
	} unmount{small.Path()};
	std::string path = small / SettingsFile::kFileName;

	ASSERT_TRUE(StoreRecord(path, 1));
	ASSERT_EQ(RecordOnDisk(path), 1);
	// Fill what is left.
	std::string filler = small / "filler";
	{
		int fd = open(filler.c_str(), O_WRONLY | O_CREAT, 0644);
		ASSERT_GE(fd, 0);
		std::string block(1024, 'x');
		while (write(fd, block.data(), block.size()) > 0) {
		}
		while (write(fd, block.data(), 1) > 0) {
		}
		close(fd);
	}

	EXPECT_FALSE(StoreRecord(path, 2));
	EXPECT_EQ(RecordOnDisk(path), 1);
	std::vector<std::string> strays = Strays(small.Path());
	EXPECT_EQ(strays, std::vector<std::string>{"filler"})
		<< "the failed save left its temporary file";

	// Room again: saving works again.
	unlink(filler.c_str());
	EXPECT_TRUE(StoreRecord(path, 3));
	EXPECT_EQ(RecordOnDisk(path), 3);
}


TEST_F(FaultTest, KilledAtAnyMomentOfSavingLeavesTheOldOrTheNewFile)
{
	const int kRuns = 200;
	long onDisk = 0;
	ASSERT_TRUE(StoreRecord(Path(), 0));
	std::mt19937 random(20261222);
	std::uniform_int_distribution<int> delayUs(0, 3000);
	int mixed = 0;
	for (int run = 1; run <= kRuns; run++) {
		long first = run * 100000L;
		Saver saver(Path(), first, 0);
		ASSERT_GT(saver.pid, 0);
		// Once the loop runs (its first save is reported), at any moment.
		ASSERT_TRUE(saver.WaitForOutput()) << "the saver did not start";
		std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
		int status = saver.Finish(true);
		ASSERT_TRUE(WIFSIGNALED(status)) << "the saver ended by itself";

		long last = saver.LastStored(-1);
		int32 now = RecordOnDisk(Path());
		// Either what was there, or the record reported last, or the next
		// one when the kill came between its rename and its report.
		long next = last < 0 ? first : last + 1;
		bool sound = now == (last < 0 ? onDisk : last) || now == next;
		if (!sound) {
			mixed++;
			ADD_FAILURE() << "run " << run << ": the file holds " << now
						  << ", the last reported save was " << last;
		}
		if (now >= 0)
			onDisk = now;
	}
	EXPECT_EQ(mixed, 0);
}


// A frames file cut at every length: both windows' frames fall back to
// the defaults, and only the whole file gives the stored ones.
TEST_F(FaultTest, FramesFileCutShortGivesTheDefaultFrames)
{
	BRect settings(321, 123, 700, 500), about(40, 50, 400, 300);
	BRect fallback(1, 2, 3, 4);
	{
		IWindowPrefs prefs{BPath(FramesPath().c_str())};
		prefs.StoreRect("Settings", settings);
		prefs.StoreRect("About", about);
	}
	std::string whole = ReadBytes(FramesPath());
	ASSERT_GT(whole.size(), 32u);
	for (size_t length = 0; length <= whole.size(); length++) {
		WriteBytes(FramesPath(), whole.substr(0, length), 0644);
		IWindowPrefs prefs{BPath(FramesPath().c_str())};
		bool complete = length == whole.size();
		EXPECT_EQ(
			prefs.GetRect("Settings", fallback), complete ? settings : fallback)
			<< "cut at " << length;
		EXPECT_EQ(prefs.GetRect("About", fallback), complete ? about : fallback)
			<< "cut at " << length;
	}

	// The real application opens its window where it opens without a file.
	std::filesystem::remove(FramesPath());
	Start();
	BRect built = info.frame;
	Stop();
	for (size_t length :
		{size_t(0), size_t(9), whole.size() / 2, whole.size() - 1}) {
		WriteBytes(FramesPath(), whole.substr(0, length), 0644);
		Start();
		EXPECT_EQ(info.frame.LeftTop(), built.LeftTop()) << "cut at " << length;
		Stop();
	}
	WriteBytes(FramesPath(), whole, 0644);
	Start();
	EXPECT_EQ(info.frame.LeftTop(), settings.LeftTop());
	Stop();
}


::testing::Environment* const kDesktop =
	::testing::AddGlobalTestEnvironment(new formtest::DesktopEnvironment);

} // namespace
