/*
 * The sockets between processes of this user: a listener hands on only
 * connections from this user, and a connection is made only to a listener
 * of this user. The other user is "nobody", which needs the tests to run
 * as root; elsewhere those cases are skipped.
 */
#include <gtest/gtest.h>

#include <errno.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>

#include "app/UnixSocket.h"

using BPrivate::ConnectToThisUser;
using BPrivate::UnixListener;

namespace {

const uid_t kNobody = 65534;


// A folder that the other user may reach too, under /tmp.
class SharedFolder {
public:
	SharedFolder()
	{
		char pattern[] = "/tmp/ks-unixsocket-XXXXXX";
		if (mkdtemp(pattern) != NULL) {
			path = pattern;
			chmod(path.c_str(), 0777);
		}
	}
	~SharedFolder()
	{
		std::error_code ignored;
		std::filesystem::remove_all(path, ignored);
	}
	std::string
	operator/(const char* leaf) const
	{
		return path + "/" + leaf;
	}

	std::string path;
};


// Runs body in a child process as the other user; its exit status.
int
AsOtherUser(int (*body)(const std::string&), const std::string& path)
{
	pid_t child = fork();
	if (child == 0) {
		if (setgid(kNobody) != 0 || setuid(kNobody) != 0)
			_exit(99);
		_exit(body(path));
	}
	int status = 0;
	if (child < 0 || waitpid(child, &status, 0) != child)
		return -1;
	return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}


// 0 when the listener at path closed the connection without answering.
int
ConnectAndExpectClosing(const std::string& path)
{
	int fd = socket(AF_UNIX, SOCK_STREAM, 0);
	sockaddr_un address = {};
	address.sun_family = AF_UNIX;
	strcpy(address.sun_path, path.c_str());
	if (fd < 0 || connect(fd, (sockaddr*)&address, sizeof(address)) != 0)
		return 2;
	// The listener may close the connection before the request is even
	// written, or reset it with the request unread: all are "closed".
	if (send(fd, "hello\n", 6, MSG_NOSIGNAL) != 6)
		return errno == EPIPE || errno == ECONNRESET ? 0 : 3;
	char byte;
	ssize_t got = read(fd, &byte, 1);
	return got == 0 || (got < 0 && errno == ECONNRESET) ? 0 : 4;
}


// Reads all a connection sends into text; true when that was "hello\n".
bool
ReadsHello(int fd)
{
	std::string text;
	char buffer[16];
	ssize_t got;
	while (text.size() < 6 && (got = read(fd, buffer, sizeof(buffer))) > 0)
		text.append(buffer, (size_t)got);
	return text == "hello\n";
}

} // namespace


TEST(UnixSocket, ListenerServesThisUserAndStopRemovesTheFile)
{
	SharedFolder folder;
	std::string path = folder / "own.socket";
	std::atomic<int> served{0};
	UnixListener listener;
	ASSERT_TRUE(listener.Start(path, 4, [&](int fd) {
		if (ReadsHello(fd))
			served++;
		return false;
	}));

	int fd = ConnectToThisUser(path);
	ASSERT_GE(fd, 0) << strerror(errno);
	ASSERT_EQ(6, write(fd, "hello\n", 6));
	// The listener closes the connection once it has been served.
	char byte;
	EXPECT_EQ(0, read(fd, &byte, 1));
	close(fd);
	EXPECT_EQ(1, served.load());

	listener.Stop();
	EXPECT_FALSE(std::filesystem::exists(path));
	EXPECT_EQ(-1, ConnectToThisUser(path));
	EXPECT_EQ(ENOENT, errno);
}


TEST(UnixSocket, ListenerClosesConnectionsOfAnotherUserUnread)
{
	if (getuid() != 0)
		GTEST_SKIP() << "needs root to act as another user";
	SharedFolder folder;
	std::string path = folder / "guarded.socket";
	std::atomic<int> served{0};
	UnixListener listener;
	ASSERT_TRUE(listener.Start(path, 4, [&](int) {
		served++;
		return false;
	}));
	// Anybody may connect to a file that allows it; that must not be
	// enough to be served.
	chmod(path.c_str(), 0777);

	EXPECT_EQ(0, AsOtherUser(ConnectAndExpectClosing, path));
	EXPECT_EQ(0, served.load());
}


TEST(UnixSocket, ConnectRefusesAListenerOfAnotherUser)
{
	if (getuid() != 0)
		GTEST_SKIP() << "needs root to act as another user";
	SharedFolder folder;
	std::string path = folder / "foreign.socket";
	int ready[2];
	int done[2];
	ASSERT_EQ(0, pipe(ready));
	ASSERT_EQ(0, pipe(done));
	pid_t child = fork();
	if (child == 0) {
		close(ready[0]);
		close(done[1]);
		if (setgid(kNobody) != 0 || setuid(kNobody) != 0)
			_exit(99);
		int fd = socket(AF_UNIX, SOCK_STREAM, 0);
		sockaddr_un address = {};
		address.sun_family = AF_UNIX;
		strcpy(address.sun_path, path.c_str());
		if (fd < 0 || bind(fd, (sockaddr*)&address, sizeof(address)) != 0
			|| chmod(path.c_str(), 0777) != 0 || listen(fd, 4) != 0)
			_exit(2);
		char byte = 'r';
		if (write(ready[1], &byte, 1) != 1)
			_exit(3);
		// Listens until the test is done.
		ssize_t ignored = read(done[0], &byte, 1);
		(void)ignored;
		_exit(0);
	}
	ASSERT_GT(child, 0);
	close(ready[1]);
	close(done[0]);
	char byte;
	bool listening = read(ready[0], &byte, 1) == 1;

	int fd = ConnectToThisUser(path);
	int error = errno;
	close(done[1]);
	int status = 0;
	waitpid(child, &status, 0);
	close(ready[0]);

	ASSERT_TRUE(listening) << "the other user's listener did not start";
	EXPECT_EQ(-1, fd);
	EXPECT_EQ(EACCES, error);
	if (fd >= 0)
		close(fd);
}


TEST(UnixSocket, PathsTooLongForAnAddressAreRefused)
{
	std::string path = "/tmp/" + std::string(200, 'x') + ".socket";
	EXPECT_FALSE(BPrivate::FitsSocketAddress(path));
	EXPECT_TRUE(BPrivate::FitsSocketAddress("/tmp/short.socket"));

	UnixListener listener;
	EXPECT_FALSE(listener.Start(path, 4, [](int) { return false; }));
	EXPECT_EQ(-1, ConnectToThisUser(path));
	EXPECT_EQ(ENAMETOOLONG, errno);
}
