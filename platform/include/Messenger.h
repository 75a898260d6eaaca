/*
 * BMessenger: the address of a message target, a handler of a looper (or a
 * looper's preferred handler), that may be copied freely and outlive its
 * target. A messenger names its target by tokens the messaging kit hands
 * out and never reuses, so one whose target is gone fails harmlessly:
 * B_BAD_PORT_ID when the looper is gone, B_BAD_HANDLER when only the
 * handler is. A default-constructed messenger has no target.
 */
#ifndef MESSENGER_H
#define MESSENGER_H

#include <Message.h>
#include <OS.h>
#include <SupportDefs.h>

class BHandler;
class BLooper;
class BMessage;

namespace BPrivate {
struct MessengerAccess;
}


class BMessenger {
public:
	BMessenger();
	// The running application of this signature: this process's own
	// be_app, or one in another process (of this user) listening for
	// messages; team picks one of several. B_BAD_VALUE when none runs,
	// B_BAD_TEAM_ID when the team does not run it.
	BMessenger(
		const char* signature, team_id team = -1, status_t* result = NULL);
	// A handler of its looper (looper NULL or the handler's), or (handler
	// NULL) the looper's preferred handler. B_MISMATCHED_VALUES when the
	// handler belongs to no looper or another one, B_BAD_VALUE when both
	// are NULL; else B_OK.
	BMessenger(const BHandler* handler, const BLooper* looper = NULL,
		status_t* result = NULL);
	BMessenger(const BMessenger& other) = default;
	BMessenger& operator=(const BMessenger& other) = default;
	~BMessenger() = default;

	// Whether the target is in this process.
	bool IsTargetLocal() const;
	// The handler (NULL for the preferred handler) and, in *looper, its
	// looper; both NULL when the target is gone. The pointers are only safe
	// to use while the looper is locked.
	BHandler* Target(BLooper** looper) const;
	// Locks the target's looper; the caller unlocks it.
	bool LockTarget() const;
	status_t LockTargetWithTimeout(bigtime_t timeout) const;

	// Queues a copy of the message and returns without waiting for it to be
	// handled. Replies go to replyTo (NULL: to be_app, as the system does
	// when the sender names nobody). B_BAD_PORT_ID when the looper is gone,
	// B_BAD_HANDLER when the handler is, B_WOULD_BLOCK (timeout 0) or
	// B_TIMED_OUT while the queue stays full.
	status_t SendMessage(uint32 command, BHandler* replyTo = NULL) const;
	status_t SendMessage(BMessage* message, BHandler* replyTo = NULL,
		bigtime_t timeout = B_INFINITE_TIMEOUT) const;
	status_t SendMessage(BMessage* message, BMessenger replyTo,
		bigtime_t timeout = B_INFINITE_TIMEOUT) const;

	// Sends a copy and waits for the answer, which replaces *reply. An
	// unanswered message gives a reply of B_NO_REPLY (and B_OK); a handler
	// chain that does not understand it, B_MESSAGE_NOT_UNDERSTOOD. Sending
	// from the target looper's own thread, or while holding its lock,
	// would wait for ever: it gives B_WOULD_BLOCK and sends nothing.
	// B_TIMED_OUT when either timeout passes. To another process, messages
	// go as flattened copies, and only a sender that waits gets replies.
	status_t SendMessage(uint32 command, BMessage* reply) const;
	status_t SendMessage(BMessage* message, BMessage* reply,
		bigtime_t deliveryTimeout = B_INFINITE_TIMEOUT,
		bigtime_t replyTimeout = B_INFINITE_TIMEOUT) const;

	// Whether the target still exists.
	bool IsValid() const;
	team_id Team() const;

	bool operator==(const BMessenger& other) const;
	bool operator!=(const BMessenger& other) const;
	// Any strict order, for sorted containers.
	bool operator<(const BMessenger& other) const;

private:
	friend struct BPrivate::MessengerAccess;

	// Tokens of the looper and the handler; handlerToken is -2 for the
	// looper's preferred handler, looperToken -1 for no target.
	int32 looperToken;
	int32 handlerToken;
	// The team of an application in another process; -1 for local ones.
	team_id team;
};

// A messenger to be_app, valid while the application exists.
extern BMessenger be_app_messenger;

#endif // MESSENGER_H
