/*
 * Kit-internal access to loopers, handlers and messengers: the registry of
 * message targets, posting a message the caller hands over, and running a
 * looper's loop in the calling thread.
 *
 * Every handler (loopers included) has a token in one process-wide registry.
 * A token is never reused, so a token whose target is gone stays invalid.
 */
#ifndef APP_LOOPER_PRIVATE_H
#define APP_LOOPER_PRIVATE_H

#include <Handler.h>
#include <Looper.h>
#include <Messenger.h>
#include <OS.h>

#include <memory>

class BMessage;
class BMessageQueue;

namespace BPrivate {

struct LooperShared;
struct QueuedMessage;

// handlerToken value of a message or messenger aimed at the looper's
// preferred handler.
constexpr int32 kPreferredToken = -2;
// No target.
constexpr int32 kNoToken = -1;

struct LooperAccess {
	static int32 TokenOf(const BHandler* handler);

	// Queues message, which the looper takes whatever the result, for the
	// handler with that token (kPreferredToken: the preferred handler at
	// dispatch time; the looper's own token: the looper). Replies go to
	// replyTo (an invalid messenger: nowhere). timeout bounds the wait for
	// room in the queue (0: do not wait). B_BAD_PORT_ID when the looper is
	// gone or quitting, B_BAD_HANDLER when the handler is gone or not the
	// looper's, B_WOULD_BLOCK / B_TIMED_OUT on a full queue. ignoreCapacity
	// queues it even on a full queue, never waiting: for a host's events,
	// which must neither be lost nor keep the host waiting for a window.
	static status_t Post(int32 looperToken, int32 handlerToken,
		BMessage* message, const BMessenger& replyTo, bigtime_t timeout,
		bool ignoreCapacity = false);

	// The same for a looper the caller knows is alive (it holds its lock
	// or is its thread); handler NULL is the looper itself, usePreferred
	// the preferred handler. The host and the window kit post their events
	// this way without a copy.
	static status_t PostOwned(BLooper* looper, BMessage* message,
		BHandler* handler, bool usePreferred = false);
	// The same, but ahead of everything queued: the looper handles it
	// next, as the continuation of the message it is handling.
	static status_t PostNext(BLooper* looper, BMessage* message,
		BHandler* handler, bool usePreferred = false);

	// Locks the looper with that token; B_BAD_PORT_ID when it is gone.
	static status_t LockByToken(
		int32 looperToken, bigtime_t timeout, BLooper** looper);

	// Whether the calling thread is the looper's thread (or, for a loop
	// run in the calling thread, that thread).
	static bool IsLooperThread(const BLooper* looper);

	// Runs the loop in the calling thread until the looper quits; the
	// looper is not deleted afterwards (the application object).
	static void RunInCallingThread(BLooper* looper);
	// Ends a loop run in the calling thread; from any thread.
	static void EndLoop(BLooper* looper);
	// Make the calling thread the looper's thread (for a loop that a host
	// drives through DispatchPending), and undo that.
	static void BeginCallingThreadLoop(BLooper* looper);
	static void EndCallingThreadLoop(BLooper* looper);

	// Gives up every lock the calling thread holds on the looper, and
	// takes that many again.
	static int32 ReleaseAllLocks(BLooper* looper);
	static void Relock(BLooper* looper, int32 count);

	// Gives up the lock the constructor took, whichever thread calls
	// Run: the calling thread's own lock, or the constructing thread's
	// while that one still holds nothing but it.
	static void ReleaseConstructorLock(BLooper* looper);

	// For the host seam (AppHost.h).
	static int WakeFd(BLooper* looper);
	static bool DispatchPending(BLooper* looper);

	// A BMessageQueue object that shows the looper's queue.
	static BMessageQueue* MakeLooperQueue(
		const std::shared_ptr<LooperShared>& shared);
	// Whether the looper's loop has been told to end.
	static bool IsQuitting(const BLooper* looper);

	// Handles one queued message as the loop does (locks the looper);
	// false once the looper is quitting.
	static bool DispatchOne(BLooper* looper, const QueuedMessage& item);

private:
	static status_t PostOwnedAt(BLooper* looper, BMessage* message,
		BHandler* handler, bool usePreferred, bool next);
};

struct MessengerAccess {
	static int32
	LooperToken(const BMessenger& m)
	{
		return m.looperToken;
	}
	static int32
	HandlerToken(const BMessenger& m)
	{
		return m.handlerToken;
	}
	static BMessenger
	Make(int32 looperToken, int32 handlerToken)
	{
		BMessenger m;
		m.looperToken = looperToken;
		m.handlerToken = handlerToken;
		return m;
	}
};

} // namespace BPrivate

#endif // APP_LOOPER_PRIVATE_H
