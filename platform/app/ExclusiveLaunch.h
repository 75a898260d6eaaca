/*
 * One running instance per signature: a lock file decides which process is
 * the primary; the primary listens on a Unix socket beside it, and a second
 * instance asks it there to come to the front.
 *
 * The folder is $XDG_RUNTIME_DIR when it is a private folder of this user,
 * else "beos-launch-<host>" in the user's cache folder
 * (${XDG_CACHE_HOME:-$HOME/.cache}), made with mode 0700 and checked (a
 * folder, not a link, owned by this user, mode 0700, in a folder of the
 * user's that nobody else may write) before use. Never a name in a shared
 * folder, which another user could take first.
 */
#ifndef APP_EXCLUSIVE_LAUNCH_H
#define APP_EXCLUSIVE_LAUNCH_H

#include <functional>
#include <string>

#include "app/UnixSocket.h"

namespace BPrivate {

class ExclusiveLaunch {
public:
	enum Role {
		// This process holds the lock and listens.
		kPrimary,
		// Another process holds it and has been asked to activate.
		kSecondary,
		// Another process holds it but did not answer in time (stopped,
		// or hung): this one must not run either.
		kUnanswered,
		// Could not tell (no usable folder): run unguarded.
		kUnguarded
	};

	ExclusiveLaunch();
	~ExclusiveLaunch();

	// onActivate runs in a listener thread with the requester's startup id
	// (may be empty) for every request of a second instance.
	Role Start(const char* signature,
		std::function<void(const std::string&)> onActivate);
	// Stops listening and releases the lock.
	void Stop();

	// For tests: the folder and the file names used for a signature.
	static std::string RuntimeFolder(const char* signature);
	static std::string BaseName(const char* signature);

private:
	ExclusiveLaunch(const ExclusiveLaunch&) = delete;
	ExclusiveLaunch& operator=(const ExclusiveLaunch&) = delete;

	void Answer(int connection);

	int lockFd;
	UnixListener listener;
	std::function<void(const std::string&)> activate;
};

} // namespace BPrivate

#endif // APP_EXCLUSIVE_LAUNCH_H
