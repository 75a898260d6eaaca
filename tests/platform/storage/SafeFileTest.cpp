/*
 * Files replaced whole and files read, when what sits under the name is
 * not a plain file of ours: links, devices, pipes, sockets, folders, files
 * of several names or of another user, and temporary files that killed
 * saves left behind; and readers of a file whose writers are killed at any
 * moment.
 */
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <File.h>
#include <SafeFile.h>

#include "FileSupport.h"
#include "StorageTestSupport.h"

namespace {

const uid_t kNobody = 65534;
const std::string kOld = "old bytes";
const std::string kNew = "new bytes, longer than the old";


std::vector<std::string>
Temporaries(const std::string& folder)
{
	std::vector<std::string> found;
	for (const auto& entry : std::filesystem::directory_iterator(folder)) {
		std::string name = entry.path().filename();
		if (name.find(".tmp-") != std::string::npos)
			found.push_back(name);
	}
	return found;
}


std::string
Describe(const std::string& path)
{
	struct stat st;
	if (lstat(path.c_str(), &st) != 0)
		return "nothing";
	if (S_ISLNK(st.st_mode))
		return "link";
	if (S_ISFIFO(st.st_mode))
		return "pipe";
	if (S_ISSOCK(st.st_mode))
		return "socket";
	if (S_ISCHR(st.st_mode))
		return "device";
	if (S_ISDIR(st.st_mode))
		return "folder";
	// A file its owner may not read (mode 0000) is read all the same,
	// which only root could do without lending itself the permission.
	if ((st.st_mode & S_IRUSR) == 0 && st.st_uid == geteuid()) {
		chmod(path.c_str(), st.st_mode | S_IRUSR);
		std::string bytes = kstest::ReadHostFile(path);
		chmod(path.c_str(), st.st_mode & 07777);
		return "file: " + bytes;
	}
	return "file: " + kstest::ReadHostFile(path);
}


class SafeFileTest : public testing::Test {
public:
	void
	SetUp() override
	{
		settings = dir / "settings";
		elsewhere = dir / "elsewhere";
		std::filesystem::create_directories(settings);
		std::filesystem::create_directories(elsewhere);
		path = settings + "/KestraneSettings";
	}

	kstest::TempDir dir{"ks-safe"};
	std::string settings;
	std::string elsewhere;
	std::string path;
	int socketFd = -1;

protected:
	void
	TearDown() override
	{
		if (socketFd >= 0)
			close(socketFd);
	}
};


// What sits at the settings path, what a save then returns, and what is
// at the path (and where a link points) afterwards.
struct ReplaceCase {
	const char* what;
	bool needsRoot;
	// Makes the case; returns the path whose content tells the result.
	std::function<std::string(SafeFileTest&)> setUp;
	status_t status;
	// What the path and the watched path describe as afterwards.
	std::string pathAfter;
	std::string watchedAfter;
};


TEST_F(SafeFileTest, ReplacesOnlyRegularFilesTheUserMayWrite)
{
	auto file = [](const std::string& at, mode_t mode) {
		kstest::WriteHostFile(at, kOld);
		chmod(at.c_str(), mode);
		return at;
	};
	const std::string oldFile = "file: " + kOld;
	const std::string newFile = "file: " + kNew;
	const std::vector<ReplaceCase> cases = {
		{"no file yet", false, [](SafeFileTest& t) { return t.path; }, B_OK,
			newFile, newFile},
		{"a file of ours", false,
			[&](SafeFileTest& t) { return file(t.path, 0644); }, B_OK, newFile,
			newFile},
		{"a read-only file of ours", false,
			[&](SafeFileTest& t) { return file(t.path, 0444); },
			B_PERMISSION_DENIED, oldFile, oldFile},
		{"a file of mode 0000", false,
			[&](SafeFileTest& t) { return file(t.path, 0); },
			B_PERMISSION_DENIED, oldFile, oldFile},
		{"another user's file", true,
			[&](SafeFileTest& t) {
				file(t.path, 0666);
				chown(t.path.c_str(), kNobody, kNobody);
				return t.path;
			},
			B_PERMISSION_DENIED, oldFile, oldFile},
		{"a link to a file of ours elsewhere", false,
			[&](SafeFileTest& t) {
				std::string target = file(t.elsewhere + "/real", 0600);
				symlink(target.c_str(), t.path.c_str());
				return target;
			},
			B_OK, "link", newFile},
		{"a link to another user's file", true,
			[&](SafeFileTest& t) {
				std::string target = file(t.elsewhere + "/theirs", 0666);
				chown(target.c_str(), kNobody, kNobody);
				symlink(target.c_str(), t.path.c_str());
				return target;
			},
			B_PERMISSION_DENIED, "link", oldFile},
		{"a link that names nothing", false,
			[](SafeFileTest& t) {
				std::string target = t.elsewhere + "/absent";
				symlink(target.c_str(), t.path.c_str());
				return target;
			},
			B_NOT_ALLOWED, "link", "nothing"},
		{"a link to a device", true,
			[](SafeFileTest& t) {
				std::string device = t.elsewhere + "/null";
				mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3));
				symlink(device.c_str(), t.path.c_str());
				return device;
			},
			B_NOT_ALLOWED, "link", "device"},
		{"a pipe", false,
			[](SafeFileTest& t) {
				mkfifo(t.path.c_str(), 0644);
				return t.path;
			},
			B_NOT_ALLOWED, "pipe", "pipe"},
		{"a link to a pipe", false,
			[](SafeFileTest& t) {
				std::string pipe = t.elsewhere + "/pipe";
				mkfifo(pipe.c_str(), 0644);
				symlink(pipe.c_str(), t.path.c_str());
				return pipe;
			},
			B_NOT_ALLOWED, "link", "pipe"},
		{"a socket", false,
			[](SafeFileTest& t) {
				t.socketFd = socket(AF_UNIX, SOCK_STREAM, 0);
				struct sockaddr_un address = {};
				address.sun_family = AF_UNIX;
				snprintf(address.sun_path, sizeof(address.sun_path), "%s",
					t.path.c_str());
				bind(t.socketFd, (struct sockaddr*)&address, sizeof(address));
				return t.path;
			},
			B_NOT_ALLOWED, "socket", "socket"},
		{"a folder", false,
			[](SafeFileTest& t) {
				mkdir(t.path.c_str(), 0755);
				return t.path;
			},
			B_IS_A_DIRECTORY, "folder", "folder"},
		{"a link to a folder", false,
			[](SafeFileTest& t) {
				symlink(t.elsewhere.c_str(), t.path.c_str());
				return t.elsewhere;
			},
			B_IS_A_DIRECTORY, "link", "folder"},
		{"a file of two names", false,
			[&](SafeFileTest& t) {
				std::string other = file(t.elsewhere + "/other-name", 0644);
				link(other.c_str(), t.path.c_str());
				return other;
			},
			B_NOT_ALLOWED, oldFile, oldFile},
	};

	for (const ReplaceCase& c : cases) {
		SCOPED_TRACE(c.what);
		if (c.needsRoot && geteuid() != 0) {
			std::cout << "[ SKIPPED  ] " << c.what
					  << ": needs root to make it\n";
			continue;
		}
		std::filesystem::remove_all(settings);
		std::filesystem::remove_all(elsewhere);
		std::filesystem::create_directories(settings);
		std::filesystem::create_directories(elsewhere);
		if (socketFd >= 0)
			close(socketFd);
		socketFd = -1;

		std::string watched = c.setUp(*this);
		EXPECT_EQ(BPrivate::ReplaceFile(path.c_str(), kNew.data(), kNew.size()),
			c.status);
		EXPECT_EQ(Describe(path), c.pathAfter);
		EXPECT_EQ(Describe(watched), c.watchedAfter);
		EXPECT_TRUE(Temporaries(settings).empty());
		EXPECT_TRUE(Temporaries(elsewhere).empty());
	}
}


TEST_F(SafeFileTest, KeepsTheModeOfTheFileItReplaces)
{
	kstest::WriteHostFile(path, kOld);
	ASSERT_EQ(chmod(path.c_str(), 0600), 0);
	ASSERT_EQ(
		BPrivate::ReplaceFile(path.c_str(), kNew.data(), kNew.size()), B_OK);
	struct stat st;
	ASSERT_EQ(stat(path.c_str(), &st), 0);
	EXPECT_EQ(st.st_mode & 07777, 0600u);

	std::string fresh = settings + "/Fresh";
	mode_t mask = umask(077);
	ASSERT_EQ(
		BPrivate::ReplaceFile(fresh.c_str(), kNew.data(), kNew.size()), B_OK);
	umask(mask);
	ASSERT_EQ(stat(fresh.c_str(), &st), 0);
	EXPECT_EQ(st.st_mode & 07777, 0644u);
}


// A process that has ended, so that its id names nobody (until reused).
pid_t
GonePid()
{
	pid_t child = fork();
	if (child == 0)
		_exit(0);
	waitpid(child, nullptr, 0);
	return child;
}


TEST_F(SafeFileTest, RemovesTheTemporariesOfKilledSavesOnly)
{
	pid_t gone = GonePid();
	ASSERT_NE(kill(gone, 0), 0);
	std::string prefix = settings + "/.KestraneSettings.tmp-";
	std::string stale = prefix + std::to_string(gone) + "-00ff00ff00ff00ff";
	std::string staleOld = prefix + std::to_string(gone) + "-17";
	// Left by killed saves whose process ids are taken again by now: by
	// another running process, and by this one.
	std::string reused = prefix + std::to_string(getppid()) + "-0123";
	std::string reusedByUs = prefix + std::to_string(getpid()) + "-4567";
	std::string running = prefix + std::to_string(getppid()) + "-89ab";
	std::string otherFile =
		settings + "/.KestraneWindows.tmp-" + std::to_string(gone) + "-89ab";
	std::string notOurs = prefix + std::to_string(gone) + "-x";
	std::string linked = prefix + std::to_string(gone) + "-cd";
	std::string pipe = prefix + std::to_string(gone) + "-ef";
	ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
	for (const std::string& name :
		{stale, staleOld, reused, reusedByUs, running, otherFile, notOurs})
		kstest::WriteHostFile(name, "left over");
	// A save at work holds its temporary file locked.
	int writing = open(running.c_str(), O_WRONLY | O_CLOEXEC);
	ASSERT_GE(writing, 0);
	ASSERT_EQ(flock(writing, LOCK_EX | LOCK_NB), 0);
	std::string precious = elsewhere + "/precious";
	kstest::WriteHostFile(precious, "keep me");
	ASSERT_EQ(symlink(precious.c_str(), linked.c_str()), 0);

	ASSERT_EQ(
		BPrivate::ReplaceFile(path.c_str(), kNew.data(), kNew.size()), B_OK);
	EXPECT_EQ(Describe(path), "file: " + kNew);
	EXPECT_EQ(Describe(stale), "nothing");
	EXPECT_EQ(Describe(staleOld), "nothing");
	EXPECT_EQ(Describe(reused), "nothing");
	EXPECT_EQ(Describe(reusedByUs), "nothing");
	// A save still at work, one of another file, a name of another form,
	// a link and a pipe stay.
	EXPECT_EQ(Describe(running), "file: left over");
	EXPECT_EQ(Describe(otherFile), "file: left over");
	EXPECT_EQ(Describe(notOurs), "file: left over");
	EXPECT_EQ(Describe(linked), "link");
	EXPECT_EQ(Describe(pipe), "pipe");
	EXPECT_EQ(Describe(precious), "file: keep me");
	close(writing);
}


// On a full disk a save fails with B_DEVICE_FULL and the old file stays
// whole, with nothing left beside it. The small disk is a file system of
// a private mount namespace, so it goes with the child that made it.
TEST_F(SafeFileTest, AFullDiskKeepsTheOldFile)
{
	int pipes[2];
	ASSERT_EQ(pipe(pipes), 0);
	pid_t child = fork();
	ASSERT_GE(child, 0);
	if (child == 0) {
		close(pipes[0]);
		auto report = [&](const std::string& text) {
			(void)!write(pipes[1], text.data(), text.size());
			_exit(0);
		};
		if (unshare(CLONE_NEWNS) != 0
			|| mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
			|| mount("ks-full", settings.c_str(), "tmpfs", 0, "size=64k") != 0)
			report("skip");
		kstest::WriteHostFile(path, kOld);
		// Fill what is left.
		int filler = open((settings + "/filler").c_str(),
			O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
		std::string block(4096, 'f');
		while (write(filler, block.data(), block.size()) > 0) {
		}
		close(filler);
		std::string large(256 * 1024, 'n');
		status_t status =
			BPrivate::ReplaceFile(path.c_str(), large.data(), large.size());
		report(std::to_string(status) + "\n" + Describe(path) + "\n"
			+ std::to_string(Temporaries(settings).size()));
	}
	close(pipes[1]);
	std::string result = kstest::ReadAll(pipes[0]);
	close(pipes[0]);
	int status = 0;
	waitpid(child, &status, 0);
	if (result == "skip")
		GTEST_SKIP() << "no private mount namespace for a small disk";
	EXPECT_EQ(
		result, std::to_string(B_DEVICE_FULL) + "\nfile: " + kOld + "\n0");
}


// The two contents the writer below alternates between: a small file and
// one large enough that a kill often lands in the middle of writing it.
const std::string kSmall = "small content";
const std::string kLarge(400000, 'L');


// Run in a child process by the next test: replaces the file by the two
// contents in turn until it is killed.
TEST(SafeFileWriter, ReplaceLoop)
{
	const char* path = getenv("KS_REPLACE_LOOP_FILE");
	if (path == nullptr)
		GTEST_SKIP() << "only run as the writer of KilledWriters";
	// Ready once a save has run whole: it removed what the writers killed
	// before left behind.
	BPrivate::ReplaceFile(path, kSmall.data(), kSmall.size());
	kstest::WriteHostFile(std::string(path) + ".ready", "");
	for (bool large = true;; large = !large) {
		const std::string& bytes = large ? kLarge : kSmall;
		BPrivate::ReplaceFile(path, bytes.data(), bytes.size());
	}
}


TEST_F(SafeFileTest, ReadersSeeTheOldOrTheNewFileWholeAcrossKilledWriters)
{
	kstest::WriteHostFile(path, kSmall);
	const std::string ready = path + ".ready";

	// A reader at work the whole time, as another program opening the file
	// at any moment would be.
	std::atomic<bool> done{false};
	std::atomic<int> reads{0};
	std::atomic<int> largeReads{0};
	std::atomic<bool> sawTorn{false};
	// What the reader saw, once sawTorn is set.
	std::string torn;
	std::thread reader([&] {
		while (!done) {
			std::string bytes;
			status_t status =
				BPrivate::ReadRegularFile(path.c_str(), -1, &bytes);
			if (status != B_OK || (bytes != kSmall && bytes != kLarge)) {
				torn = status != B_OK
					? "no file (" + std::to_string(status) + ")"
					: std::to_string(bytes.size()) + " bytes";
				sawTorn = true;
				return;
			}
			reads++;
			if (bytes == kLarge)
				largeReads++;
		}
	});

	std::mt19937 random(20261226);
	std::uniform_int_distribution<int> delay(0, 20000);
	int leftOver = 0;
	for (int round = 0; round < 50 && !sawTorn; round++) {
		SCOPED_TRACE(round);
		unlink(ready.c_str());
		kstest::ChildTest writer(
			"SafeFileWriter.ReplaceLoop", "KS_REPLACE_LOOP_FILE=" + path);
		pid_t child = writer.Pid();
		ASSERT_GT(child, 0);
		bool started =
			kstest::WaitFor([&] { return access(ready.c_str(), F_OK) == 0; },
				std::chrono::seconds(30));
		if (started)
			std::this_thread::sleep_for(
				std::chrono::microseconds(delay(random)));
		writer.Kill();
		ASSERT_TRUE(started) << "the writer did not start";

		// The first save of each writer removed what the writers killed
		// before it left: at most the temporary file of the writer killed
		// just now remains.
		std::vector<std::string> left = Temporaries(settings);
		EXPECT_LE(left.size(), 1u);
		for (const std::string& name : left) {
			pid_t by = -1;
			EXPECT_TRUE(BPrivate::IsTemporaryFileOf(
							name.c_str(), "KestraneSettings", &by)
				&& by == child)
				<< "left behind: " << name;
		}
		leftOver += !left.empty();
	}
	done = true;
	reader.join();
	EXPECT_EQ(torn, "") << "a reader saw a file that is neither content";

	// The next save leaves nothing behind.
	ASSERT_EQ(
		BPrivate::ReplaceFile(path.c_str(), kNew.data(), kNew.size()), B_OK);
	EXPECT_TRUE(Temporaries(settings).empty());
	EXPECT_EQ(kstest::ReadHostFile(path), kNew);

	// The kills did land in the middle of saves, and the reader did see
	// the file change.
	EXPECT_GT(leftOver, 0);
	EXPECT_GT(largeReads, 0);
	EXPECT_GT(reads, largeReads);
}


TEST(SafeFileNames, TemporaryNamesCarryTheirWriter)
{
	pid_t writer = 0;
	EXPECT_TRUE(BPrivate::IsTemporaryFileOf(
		".List.tmp-123-0123456789abcdef", "List", &writer));
	EXPECT_EQ(writer, 123);
	for (const char* name :
		{".List.tmp-123-", ".List.tmp--1-ab", ".List.tmp-12x-ab",
			".List.tmp-0-ab", ".List.tmp-1-AB", "List.tmp-1-ab",
			".Other.tmp-1-ab", ".List.tmp-1-ab/", ".List.tmp- 1-ab"})
		EXPECT_FALSE(BPrivate::IsTemporaryFileOf(name, "List", nullptr))
			<< name;
}


TEST_F(SafeFileTest, ReadingTakesRegularFilesOfTheirSizeOnly)
{
	kstest::WriteHostFile(path, kOld);
	std::string pipe = settings + "/pipe";
	ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
	std::string link = settings + "/link";
	ASSERT_EQ(symlink(path.c_str(), link.c_str()), 0);

	std::string data;
	EXPECT_EQ(BPrivate::ReadRegularFile(path.c_str(), 100, &data), B_OK);
	EXPECT_EQ(data, kOld);
	EXPECT_EQ(BPrivate::ReadRegularFile(link.c_str(), 100, &data), B_OK);
	EXPECT_EQ(BPrivate::ReadRegularFile(path.c_str(), 4, &data), B_BAD_DATA);
	EXPECT_EQ(
		BPrivate::ReadRegularFile(pipe.c_str(), 100, &data), B_NOT_ALLOWED);
	EXPECT_EQ(BPrivate::ReadRegularFile(settings.c_str(), 100, &data),
		B_IS_A_DIRECTORY);
	EXPECT_EQ(
		BPrivate::ReadRegularFile((settings + "/absent").c_str(), 100, &data),
		B_ENTRY_NOT_FOUND);

	// A file object on a pipe neither waits for a writer nor for a reader.
	BFile reading(pipe.c_str(), B_READ_ONLY);
	EXPECT_EQ(reading.InitCheck(), B_NOT_ALLOWED);
	BFile writing(pipe.c_str(), B_WRITE_ONLY | B_CREATE_FILE | B_ERASE_FILE);
	EXPECT_EQ(writing.InitCheck(), B_NOT_ALLOWED);
	EXPECT_EQ(Describe(pipe), "pipe");
}

} // namespace
