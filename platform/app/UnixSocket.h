/*
 * The Unix stream sockets the application kit talks over between processes
 * of this user: the one-instance guard and the messengers to other teams.
 *
 * Anybody who can reach a socket file may connect to it, and a socket file
 * in a folder may have been put there by somebody else: both ends check
 * that the process at the other end runs as this user before they trust it.
 */
#ifndef APP_UNIX_SOCKET_H
#define APP_UNIX_SOCKET_H

#include <functional>
#include <string>
#include <thread>

namespace BPrivate {

// Whether the process at the other end of a connected Unix socket runs as
// this user.
bool PeerIsThisUser(int fd);

// Whether path fits a socket address.
bool FitsSocketAddress(const std::string& path);

// A connection to the socket at path whose listener runs as this user, or
// -1 with errno set: ENOENT for an empty path, ENAMETOOLONG for a path
// too long, what connect()
// gave, or EACCES when the listener is another user's.
int ConnectToThisUser(const std::string& path);


// A socket file that accepts connections in a thread of its own. Only
// connections from processes of this user are handed on; others are
// closed unread.
class UnixListener {
public:
	// Answers one connection in the listening thread; true when it keeps
	// the descriptor (it closes it itself then), false to have it closed.
	typedef std::function<bool(int connection)> Serve;

	UnixListener();
	~UnixListener();

	// Removes a file of that name, binds there and starts listening;
	// false when it could not (nothing is left open then).
	bool Start(const std::string& path, int backlog, Serve serve);
	// Stops the thread, closes the socket and removes its file.
	void Stop();

private:
	UnixListener(const UnixListener&) = delete;
	UnixListener& operator=(const UnixListener&) = delete;

	void Listen();

	int socketFd;
	int stopFd;
	std::string socketPath;
	Serve serve;
	std::thread thread;
};

} // namespace BPrivate

#endif // APP_UNIX_SOCKET_H
