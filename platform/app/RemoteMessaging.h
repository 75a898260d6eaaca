/*
 * Messages between processes: every application listens on a Unix socket
 * in its private runtime folder, "<signature>.<team>.messenger", and posts
 * what arrives there to itself; a messenger to another team sends there.
 *
 * A request is the magic 'KSR1', a flags word (1: the sender waits for the
 * answer), the reply timeout in microseconds (int64), the length of the
 * flattened message (uint32) and the message. The answer to a waiting
 * sender is a length and a flattened message: the reply, or B_NO_REPLY
 * when the message went unanswered. Only peers of this user are served,
 * and every length is checked before anything is read or allocated.
 *
 * Replies go only to senders that wait: an asynchronous sender in another
 * team has no return address.
 */
#ifndef APP_REMOTE_MESSAGING_H
#define APP_REMOTE_MESSAGING_H

#include <Message.h>
#include <OS.h>

#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "app/UnixSocket.h"

class BLooper;

namespace BPrivate {

class ReplyWaiter;

// The looper token of a messenger to another team's application.
constexpr int32 kRemoteToken = -3;

// The largest flattened message that goes over the socket.
const size_t kMaxRemoteMessage = 16 * 1024 * 1024;


class RemoteListener {
public:
	RemoteListener();
	~RemoteListener();

	// Listens for the application; B_OK, or an error when there is no
	// private folder or socket (the application then runs without).
	status_t Start(const char* signature, BLooper* application);
	void Stop();

private:
	RemoteListener(const RemoteListener&) = delete;
	RemoteListener& operator=(const RemoteListener&) = delete;

	// Each connection is served in a thread of its own, so that a sender
	// waiting for an answer holds up nobody else.
	struct Connection {
		int fd;
		std::thread thread;
		std::atomic<bool> finished{false};
	};

	bool Serve(int connection);
	// Joins the threads of connections that are done.
	void Reap();

	BLooper* application;
	UnixListener listener;

	// Guards connections and waiters.
	std::mutex lock;
	std::list<std::unique_ptr<Connection>> connections;
	// Answers awaited for senders; Stop answers them with B_NO_REPLY.
	std::set<std::shared_ptr<ReplyWaiter>> waiters;
};


// The team of a running application of that signature in another process
// (team -1: any), or an error: B_BAD_VALUE for none, B_BAD_TEAM_ID when
// the given team does not run it.
status_t FindRemoteApplication(
	const char* signature, team_id team, team_id* found);

// Whether the team still listens.
bool RemoteTeamAlive(team_id team);

// Sends a copy of message to the application of the team; with reply,
// waits for the answer. B_BAD_PORT_ID when the team is gone, B_TIMED_OUT
// when a timeout passes.
status_t SendRemote(team_id team, const BMessage* message, BMessage* reply,
	bigtime_t deliveryTimeout, bigtime_t replyTimeout);

} // namespace BPrivate

#endif // APP_REMOTE_MESSAGING_H
