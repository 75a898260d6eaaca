/*
 * Messages between processes over the applications' Unix sockets.
 */
#include "app/RemoteMessaging.h"

#include <dirent.h>
#include <errno.h>
#include <poll.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include <Looper.h>
#include <Messenger.h>

#include "app/ExclusiveLaunch.h"
#include "app/LooperCore.h"
#include "app/LooperPrivate.h"
#include "app/MessagePrivate.h"
#include "app/UnixSocket.h"


namespace BPrivate {

namespace {

// Carries flattened messages between applications over Unix sockets, with a RemoteListener at the
// receiving end and SendRemote at the other. The listener thread runs Serve for each connection,
// which reads one request and posts it to the application in order of arrival. When the sender
// wants an answer, a further thread waits on a ReplyWaiter, writes the answer back on the same
// connection and closes it. Teams are found by the names of their socket files, and a connection
// attempt shows whether one still listens. The transfers share one loop, Move, that works against
// an absolute deadline.
const uint32 kRequestMagic = 'KSR1';
const uint32 kWantsReply = 0x1;
// Magic at offset 0, flags at 4, reply timeout at 8 and length at 16, 20 bytes in all. SendRemote
// and Serve both write these offsets out by hand, so a change to the layout must be made in both.
const size_t kRequestHeaderSize = 4 + 4 + 8 + 4;
// How long a peer may take to deliver a request once connected.
const int kRequestTimeoutMs = 5000;
constexpr const char* kSocketSuffix = ".messenger";


// Milliseconds left until deadline (system_time), -1 for none.
int
MillisecondsLeft(bigtime_t deadline)
{
	if (deadline >= B_INFINITE_TIMEOUT)
		return -1;
	bigtime_t left = deadline - system_time();
	if (left <= 0)
		return 0;
	// Rounds up, so that poll does not return early and spin: 1500 microseconds left give 2 ms,
	// and 400 give 1 ms, not 0.
	return left / 1000 > 0x7fffffff ? 0x7fffffff : (int)(left / 1000 + 1);
}


bigtime_t
DeadlineAfter(bigtime_t timeout)
{
	if (timeout >= B_INFINITE_TIMEOUT)
		return B_INFINITE_TIMEOUT;
	if (timeout < 0)
		timeout = 0;
	return system_time() + timeout;
}


enum TransferResult { kDone, kTimedOut, kBroken };


// Moves exactly size bytes before the deadline.
TransferResult
Move(int fd, char* data, size_t size, bool sending, bigtime_t deadline)
{
	size_t done = 0;
	while (done < size) {
		pollfd watch = {fd, (short)(sending ? POLLOUT : POLLIN), 0};
		// The time left is worked out again on each round, so interruptions and partial transfers
		// do not extend the deadline. Once it has passed, poll gets 0 and still reports data or
		// room that is there already.
		int ready = poll(&watch, 1, MillisecondsLeft(deadline));
		if (ready < 0 && errno == EINTR)
			continue;
		if (ready == 0)
			return kTimedOut;
		if (ready < 0)
			return kBroken;
		ssize_t moved = sending
			? send(fd, data + done, size - done, MSG_NOSIGNAL | MSG_DONTWAIT)
			: recv(fd, data + done, size - done, MSG_DONTWAIT);
		if (moved < 0 && (errno == EINTR || errno == EAGAIN))
			continue;
		// A recv of 0 means that the peer closed the connection before all bytes came, which
		// counts as broken, not as timed out.
		if (moved <= 0)
			return kBroken;
		done += (size_t)moved;
	}
	return kDone;
}


bool
Transfer(int fd, char* data, size_t size, bool sending, bigtime_t deadline)
{
	return Move(fd, data, size, sending, deadline) == kDone;
}


bool
SendFlattened(int fd, const BMessage& message, bigtime_t deadline)
{
	ssize_t size = message.FlattenedSize();
	if (size <= 0 || (size_t)size > kMaxRemoteMessage)
		return false;
	std::vector<char> bytes(4 + (size_t)size);
	uint32 length = (uint32)size;
	memcpy(bytes.data(), &length, 4);
	if (message.Flatten(bytes.data() + 4, size) != B_OK)
		return false;
	return Transfer(fd, bytes.data(), bytes.size(), true, deadline);
}


// Reads a length and a flattened message of that length.
status_t
ReceiveFlattened(int fd, BMessage* message, bigtime_t deadline)
{
	uint32 length;
	TransferResult result = Move(fd, (char*)&length, 4, false, deadline);
	if (result != kDone)
		return result == kTimedOut ? B_TIMED_OUT : B_BAD_PORT_ID;
	// The length comes from the peer, so it is checked before the buffer is allocated.
	if (length == 0 || length > kMaxRemoteMessage)
		return B_BAD_DATA;
	std::vector<char> bytes(length);
	result = Move(fd, bytes.data(), length, false, deadline);
	if (result != kDone)
		return result == kTimedOut ? B_TIMED_OUT : B_BAD_PORT_ID;
	return message->Unflatten(bytes.data(), (ssize_t)length);
}


// The socket of the team's application, or "".
std::string
SocketOfTeam(team_id team)
{
	std::string folder = ExclusiveLaunch::RuntimeFolder(NULL);
	if (folder.empty())
		return "";
	// The leading dot keeps team numbers apart: for team 12 the tail is ".12.messenger", which
	// matches "demo.12.messenger" but not "demo.112.messenger".
	std::string tail = "." + std::to_string(team) + kSocketSuffix;
	DIR* listing = opendir(folder.c_str());
	if (listing == NULL)
		return "";
	std::string found;
	while (struct dirent* entry = readdir(listing)) {
		std::string name = entry->d_name;
		if (name.size() > tail.size()
			&& name.compare(name.size() - tail.size(), tail.size(), tail)
				== 0) {
			found = folder + "/" + name;
			break;
		}
	}
	closedir(listing);
	return found;
}


} // namespace


RemoteListener::RemoteListener()
	: application(NULL)
{
}


RemoteListener::~RemoteListener()
{
	Stop();
}


status_t
RemoteListener::Start(const char* signature, BLooper* app)
{
	Stop();
	std::string folder = ExclusiveLaunch::RuntimeFolder(signature);
	if (folder.empty())
		return B_ERROR;
	std::string path = folder + "/" + ExclusiveLaunch::BaseName(signature) + "."
		+ std::to_string(current_team()) + kSocketSuffix;
	if (!FitsSocketAddress(path))
		return B_NAME_TOO_LONG;
	// A file of this name belongs to an earlier process of the same id:
	// the listener replaces it.
	application = app;
	// The application is set before this call because Serve reads it in the listener thread. Each
	// new connection first joins the reply threads that have finished, so they do not pile up
	// until Stop.
	if (!listener.Start(path, 16, [this](int fd) {
			Reap();
			return Serve(fd);
		})) {
		application = NULL;
		return B_ERROR;
	}
	return B_OK;
}


void
RemoteListener::Stop()
{
	// The listener has to stop first: its callback runs Serve and Reap, which change connections,
	// and the loop below walks that list without the lock.
	listener.Stop();
	// The senders still waiting get B_NO_REPLY.
	{
		std::lock_guard<std::mutex> guard(lock);
		for (const std::shared_ptr<ReplyWaiter>& waiter : waiters)
			waiter->Deliver(new BMessage(B_NO_REPLY));
		waiters.clear();
	}
	// Joined outside the lock, since each reply thread takes it to remove its waiter; holding it
	// here would deadlock.
	for (auto& connection : connections)
		connection->thread.join();
	connections.clear();
}


void
RemoteListener::Reap()
{
	std::list<std::unique_ptr<Connection>> done;
	{
		std::lock_guard<std::mutex> guard(lock);
		for (auto it = connections.begin(); it != connections.end();) {
			if ((*it)->finished) {
				done.push_back(std::move(*it));
				it = connections.erase(it);
			} else
				++it;
		}
	}
	// The entries were moved out under the lock, but the joins happen after it is released. A
	// Connection must be joined before it is destroyed, because its thread uses it through a plain
	// pointer.
	for (auto& connection : done)
		connection->thread.join();
}


// Reads one request and posts it to the application, in the listener
// thread, so that messages keep the order in which they came. A sender
// that waits is answered from a thread of its own; then the connection is
// that thread's (true).
bool
RemoteListener::Serve(int fd)
{
	// One deadline of five seconds covers header and body together, so a slow sender cannot hold
	// the listener thread for longer while it reads.
	bigtime_t deadline = system_time() + kRequestTimeoutMs * 1000LL;
	char header[kRequestHeaderSize];
	if (!Transfer(fd, header, sizeof(header), false, deadline))
		return false;
	uint32 magic;
	uint32 flags;
	int64 replyTimeout;
	uint32 length;
	memcpy(&magic, header, 4);
	memcpy(&flags, header + 4, 4);
	memcpy(&replyTimeout, header + 8, 8);
	memcpy(&length, header + 16, 4);
	if (magic != kRequestMagic || length == 0 || length > kMaxRemoteMessage)
		return false;
	std::vector<char> bytes(length);
	if (!Transfer(fd, bytes.data(), length, false, deadline))
		return false;
	BMessage* message = new BMessage;
	if (message->Unflatten(bytes.data(), (ssize_t)length) != B_OK) {
		delete message;
		return false;
	}
	MessageAccess::SetSourceRemote(message, true);

	// A full queue holds the listener up for a while, never for ever: the
	// application may be quitting.
	int32 looper = LooperAccess::TokenOf(application);
	bigtime_t postTimeout = kRequestTimeoutMs * 1000LL;
	if ((flags & kWantsReply) == 0) {
		LooperAccess::Post(
			looper, kPreferredToken, message, BMessenger(), postTimeout);
		return false;
	}

	std::shared_ptr<ReplyWaiter> waiter = std::make_shared<ReplyWaiter>();
	MessageAccess::SetReplyWaiter(
		message, new std::shared_ptr<ReplyWaiter>(waiter));
	if (LooperAccess::Post(
			looper, kPreferredToken, message, BMessenger(), postTimeout)
		!= B_OK)
		return false;
	// The answer may have been delivered before this point; the waiter keeps it and Wait then
	// returns at once. Holding the lock until the thread is stored makes the new thread wait
	// before it removes its waiter.
	std::lock_guard<std::mutex> guard(lock);
	waiters.insert(waiter);
	connections.push_back(std::make_unique<Connection>());
	Connection* connection = connections.back().get();
	connection->fd = fd;
	connection->thread = std::thread([this, connection, waiter, replyTimeout] {
		// A little longer than the sender waits, so that the sender's own
		// timeout, not this end's closing, ends an unanswered wait.
		bigtime_t wait = replyTimeout >= B_INFINITE_TIMEOUT - 1000000
			? B_INFINITE_TIMEOUT
			: (replyTimeout < 0 ? 0 : replyTimeout) + 1000000;
		// A sender's timeout of 2000000 becomes 3000000 here, and -1 becomes 1000000. Values
		// within a second of B_INFINITE_TIMEOUT count as infinite, since adding to them could
		// overflow.
		BMessage* answer = waiter->Wait(wait);
		{
			std::lock_guard<std::mutex> waitersGuard(lock);
			waiters.erase(waiter);
		}
		if (answer != NULL) {
			SendFlattened(connection->fd, *answer, system_time() + 1000000);
			delete answer;
		}
		// When no answer was written, this close is what the sender sees, and SendRemote turns it
		// into B_NO_REPLY.
		close(connection->fd);
		// Set last, after the final use of the connection, so that Reap joins a thread with
		// nothing left to do.
		connection->finished = true;
	});
	return true;
}


status_t
FindRemoteApplication(const char* signature, team_id team, team_id* found)
{
	if (signature == NULL)
		return B_BAD_VALUE;
	std::string folder = ExclusiveLaunch::RuntimeFolder(signature);
	if (folder.empty())
		return B_BAD_VALUE;
	std::string prefix = ExclusiveLaunch::BaseName(signature) + ".";
	DIR* listing = opendir(folder.c_str());
	if (listing == NULL)
		return B_BAD_VALUE;
	std::vector<team_id> teams;
	while (struct dirent* entry = readdir(listing)) {
		std::string name = entry->d_name;
		size_t suffix = strlen(kSocketSuffix);
		if (name.size() <= prefix.size() + suffix
			|| name.compare(0, prefix.size(), prefix) != 0
			|| name.compare(name.size() - suffix, suffix, kSocketSuffix) != 0)
			continue;
		// What stands between prefix and suffix must be a whole positive number. For the prefix
		// "demo.", "demo.12.messenger" gives 12, while "demo.extra.12.messenger" gives "extra.12"
		// and is passed over.
		std::string number =
			name.substr(prefix.size(), name.size() - prefix.size() - suffix);
		char* end = NULL;
		long value = strtol(number.c_str(), &end, 10);
		if (end != NULL && *end == '\0' && value > 0 && value != current_team())
			teams.push_back((team_id)value);
	}
	closedir(listing);

	for (team_id candidate : teams) {
		if (team >= 0 && candidate != team)
			continue;
		// A socket file can outlast its process, so a name alone proves nothing. Without a given
		// team, the first candidate that accepts a connection wins, in the order of the folder
		// listing.
		if (RemoteTeamAlive(candidate)) {
			*found = candidate;
			return B_OK;
		}
	}
	return team >= 0 ? B_BAD_TEAM_ID : B_BAD_VALUE;
}


bool
RemoteTeamAlive(team_id team)
{
	// The other end sees a connection that closes without a request; Serve fails to read the
	// header and drops it.
	int fd = ConnectToThisUser(SocketOfTeam(team));
	if (fd < 0)
		return false;
	close(fd);
	return true;
}


status_t
SendRemote(team_id team, const BMessage* message, BMessage* reply,
	bigtime_t deliveryTimeout, bigtime_t replyTimeout)
{
	int fd = ConnectToThisUser(SocketOfTeam(team));
	if (fd < 0)
		return B_BAD_PORT_ID;

	ssize_t size = message->FlattenedSize();
	if (size <= 0 || (size_t)size > kMaxRemoteMessage) {
		close(fd);
		return B_BAD_VALUE;
	}
	std::vector<char> bytes(kRequestHeaderSize + (size_t)size);
	uint32 magic = kRequestMagic;
	uint32 flags = reply != NULL ? kWantsReply : 0;
	int64 timeout = replyTimeout;
	uint32 length = (uint32)size;
	memcpy(bytes.data(), &magic, 4);
	memcpy(bytes.data() + 4, &flags, 4);
	memcpy(bytes.data() + 8, &timeout, 8);
	memcpy(bytes.data() + 16, &length, 4);
	status_t status = message->Flatten(bytes.data() + kRequestHeaderSize, size);
	if (status == B_OK
		&& !Transfer(fd, bytes.data(), bytes.size(), true,
			DeadlineAfter(deliveryTimeout)))
		status =
			deliveryTimeout < B_INFINITE_TIMEOUT ? B_TIMED_OUT : B_BAD_PORT_ID;
	// Without reply the work ends here: B_OK then means that the socket took all the bytes, not
	// that the application has queued the message.
	if (status == B_OK && reply != NULL) {
		BMessage answer;
		// The reply timeout starts once the request is sent, so the whole call can last as long as
		// both timeouts together.
		status = ReceiveFlattened(fd, &answer, DeadlineAfter(replyTimeout));
		if (status == B_OK) {
			*reply = answer;
			MessageAccess::SetIsReply(reply, true);
		} else if (status == B_BAD_PORT_ID) {
			// The application went before it answered.
			*reply = BMessage(B_NO_REPLY);
			status = B_OK;
		} else if (status != B_TIMED_OUT)
			status = B_BAD_REPLY;
	}
	close(fd);
	return status;
}

} // namespace BPrivate
