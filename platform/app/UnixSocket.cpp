/*
 * The Unix stream sockets between processes of this user.
 */
#include "app/UnixSocket.h"

#include <errno.h>
#include <poll.h>
#include <stdint.h>
#include <string.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace BPrivate {

namespace {

// Connects to and listens on Unix stream sockets, dropping peers whose user id is not this
// process's. Both ends share MakeAddress for the path and PeerIsThisUser for the check.
// UnixListener::Start binds the file and runs Listen in a thread, which polls the socket together
// with an eventfd; Stop signals that eventfd, joins the thread and only then closes both
// descriptors.
bool
MakeAddress(const std::string& path, sockaddr_un* address)
{
	memset(address, 0, sizeof(*address));
	address->sun_family = AF_UNIX;
	// The terminating NUL must fit too: with Linux's 108-byte sun_path, 107 characters pass and
	// 108 fail.
	if (path.size() >= sizeof(address->sun_path))
		return false;
	memcpy(address->sun_path, path.c_str(), path.size() + 1);
	return true;
}

} // namespace


bool
PeerIsThisUser(int fd)
{
	struct ucred credentials;
	socklen_t length = sizeof(credentials);
	if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
		return false;
	return credentials.uid == getuid();
}


bool
FitsSocketAddress(const std::string& path)
{
	sockaddr_un address;
	return MakeAddress(path, &address);
}


int
ConnectToThisUser(const std::string& path)
{
	if (path.empty()) {
		errno = ENOENT;
		return -1;
	}
	sockaddr_un address;
	if (!MakeAddress(path, &address)) {
		errno = ENAMETOOLONG;
		return -1;
	}
	int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
	if (fd < 0)
		return -1;
	if (connect(fd, (sockaddr*)&address, sizeof(address)) != 0) {
		// close() may overwrite errno, so connect()'s error is kept across it.
		int error = errno;
		close(fd);
		errno = error;
		return -1;
	}
	if (!PeerIsThisUser(fd)) {
		close(fd);
		errno = EACCES;
		return -1;
	}
	return fd;
}


UnixListener::UnixListener()
	: socketFd(-1),
	  stopFd(-1)
{
}


UnixListener::~UnixListener()
{
	Stop();
}


bool
UnixListener::Start(const std::string& path, int backlog, Serve handler)
{
	// Assigning to a std::thread that is still joinable ends the process, so an earlier run is
	// stopped first.
	Stop();
	sockaddr_un address;
	if (!MakeAddress(path, &address))
		return false;
	unlink(path.c_str());
	socketFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
	stopFd = eventfd(0, EFD_CLOEXEC);
	if (socketFd < 0 || stopFd < 0
		|| bind(socketFd, (sockaddr*)&address, sizeof(address)) != 0
		|| listen(socketFd, backlog) != 0) {
		// Any file of that name now is the one bind made.
		if (socketFd >= 0) {
			close(socketFd);
			unlink(path.c_str());
		}
		if (stopFd >= 0)
			close(stopFd);
		socketFd = stopFd = -1;
		return false;
	}
	socketPath = path;
	serve = std::move(handler);
	// Started last, since Listen reads socketFd, stopFd and serve without a lock.
	thread = std::thread([this] { Listen(); });
	return true;
}


void
UnixListener::Stop()
{
	if (thread.joinable()) {
		// An eventfd takes eight-byte writes. Listen never reads the count back, so the wake-up
		// holds even when it comes before poll().
		uint64_t one = 1;
		ssize_t ignored = write(stopFd, &one, sizeof(one));
		(void)ignored;
		thread.join();
	}
	if (socketFd >= 0) {
		close(socketFd);
		socketFd = -1;
		unlink(socketPath.c_str());
	}
	if (stopFd >= 0) {
		close(stopFd);
		stopFd = -1;
	}
	serve = nullptr;
}


void
UnixListener::Listen()
{
	for (;;) {
		pollfd watch[2] = {{socketFd, POLLIN, 0}, {stopFd, POLLIN, 0}};
		int ready = poll(watch, 2, -1);
		if (ready < 0 && errno == EINTR)
			continue;
		// The stop signal is looked at first, so connections still waiting are not accepted after
		// it.
		if (ready < 0 || (watch[1].revents & POLLIN) != 0)
			return;
		if ((watch[0].revents & POLLIN) == 0)
			continue;
		int connection = accept4(socketFd, NULL, NULL, SOCK_CLOEXEC);
		if (connection < 0)
			continue;
		if (!PeerIsThisUser(connection) || !serve(connection))
			close(connection);
	}
}

} // namespace BPrivate
