/*
 * The inner parts of the messaging kit shared by its sources: the
 * re-entrant lock of a looper, its queue, and the process-wide registry of
 * message targets. What a messenger may reach after its looper is gone
 * (the lock, the queue) is shared: the registry and the looper hold it, and
 * a sender holds it while it posts.
 */
#ifndef APP_LOOPER_CORE_H
#define APP_LOOPER_CORE_H

#include <Handler.h>
#include <Looper.h>
#include <Messenger.h>
#include <OS.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

class BMessage;

namespace BPrivate {

// A deadline for a relative timeout in microseconds; B_INFINITE_TIMEOUT and
// anything too long to add are "never".
struct Deadline {
	explicit Deadline(bigtime_t timeout);
	bool
	Infinite() const
	{
		return infinite;
	}
	std::chrono::steady_clock::time_point
	When() const
	{
		return when;
	}

	bool infinite;
	std::chrono::steady_clock::time_point when;
};


// The looper's lock: re-entrant for its holder, waiters woken when it is
// freed, and failing every later attempt once the looper is gone.
class LockCore {
public:
	LockCore();

	// B_OK, B_TIMED_OUT (B_WOULD_BLOCK never: 0 is "try"), B_BAD_VALUE once
	// the looper is gone.
	status_t Acquire(bigtime_t timeout);
	// Only the holder may release; others do nothing.
	void Release();
	// Releases every lock the calling thread holds; how many there were.
	int32 ReleaseAll();
	// Forces the caller to hold exactly count locks (the loop after a quit
	// unwound its stack).
	void Reset(int32 count);
	// Frees the lock held by another thread, only when that thread holds
	// it exactly count times; whether it did.
	bool ReleaseFor(thread_id holder, int32 count);
	// Wakes the waiters: they fail from now on. The holder keeps the lock.
	void MarkDead();

	thread_id Owner() const;
	int32 Count() const;
	int32 Requests() const;
	bool HeldByCaller() const;
	sem_id
	Id() const
	{
		return id;
	}

private:
	mutable std::mutex mutex;
	std::condition_variable freed;
	thread_id owner;
	int32 count;
	int32 waiting;
	bool dead;
	sem_id id;
};


struct QueuedMessage {
	BMessage* message;
	// The handler named by the sender (kNoToken: the looper itself).
	int32 handlerToken;
	bool usePreferred;
};


// Messages waiting for a looper, oldest first. The mutex is re-entrant so
// that BMessageQueue::Lock can hold it across calls.
class QueueCore {
public:
	explicit QueueCore(size_t capacity);
	~QueueCore();

	// Takes item.message only on B_OK. Waits for room up to timeout
	// (full: B_WOULD_BLOCK for 0, else B_TIMED_OUT); B_BAD_PORT_ID once
	// closed. ignoreCapacity for the kit's own postings.
	status_t Push(const QueuedMessage& item, bigtime_t timeout,
		bool ignoreCapacity = false);
	// At the head, to be taken next, whatever the capacity; never waits.
	// For a message that carries on the one being handled.
	status_t PushFront(const QueuedMessage& item);
	// Waits for a message until the queue is told to stop; false then.
	bool Pop(QueuedMessage* item);
	// Without waiting; false when empty.
	bool TryPop(QueuedMessage* item);
	// Takes out one message; false when not queued.
	bool Remove(BMessage* message);

	// Makes Pop return false from now on (messages stay queued).
	void Stop();
	bool Stopped() const;
	// Refuses new messages and hands out those left, for deletion.
	std::vector<BMessage*> Close();
	bool Closed() const;

	size_t Count() const;
	BMessage* At(size_t index) const;
	BMessage* FindWhat(uint32 what, int32 index) const;
	bool IsFirst(const BMessage* message) const;

	// An eventfd readable while messages are queued; made on first use.
	int WakeFd();

	void Lock();
	void Unlock();
	// Whether the calling thread holds Lock() (BMessageQueue::IsLocked).
	bool LockedByCaller() const;

private:
	void SignalLocked();
	void DrainLocked();
	void PopFrontLocked(QueuedMessage* item);
	void RemovedLocked();

	mutable std::recursive_mutex mutex;
	std::condition_variable_any notEmpty;
	std::condition_variable_any notFull;
	std::deque<QueuedMessage> items;
	size_t capacity;
	bool stopped;
	// Read without the mutex (the registry asks while holding its own
	// lock, and a thread holding the queue's lock may wait for that one).
	std::atomic<bool> closed;
	int wakeFd;
	bool signalled;
	// The thread holding Lock() and how often, for LockedByCaller; only
	// the holder writes them.
	std::atomic<thread_id> lockOwner;
	int32 lockCount;
};


// What outlives a looper for the senders that still hold it.
struct LooperShared {
	explicit LooperShared(size_t capacity)
		: queue(capacity),
		  thread(-1)
	{
	}

	LockCore lock;
	QueueCore queue;
	// The thread running the loop (-1 while none).
	std::atomic<thread_id> thread;
};


// The registry of message targets. Every handler has a token; a looper's
// entry also holds its shared parts.
struct TargetEntry {
	BHandler* handler;
	// The looper the handler belongs to (kNoToken when none); a looper's
	// own token for a looper.
	int32 looperToken;
	std::shared_ptr<LooperShared> shared;
};

class TargetRegistry {
public:
	static TargetRegistry& Default();

	int32 Add(BHandler* handler);
	void Remove(int32 token);
	void SetLooper(int32 handlerToken, int32 looperToken);
	void SetShared(int32 looperToken, std::shared_ptr<LooperShared> shared);

	// The looper's shared parts when handlerToken (unless kNoToken or
	// kPreferredToken) still belongs to it. B_BAD_PORT_ID or
	// B_BAD_HANDLER otherwise.
	status_t Resolve(int32 looperToken, int32 handlerToken,
		std::shared_ptr<LooperShared>* shared, BLooper** looper = NULL,
		BHandler** handler = NULL);
	// The handler with that token if it belongs to the looper, else NULL.
	BHandler* HandlerOf(int32 looperToken, int32 handlerToken);

	void SetThread(thread_id thread, BLooper* looper);
	void ClearThread(thread_id thread);
	BLooper* LooperForThread(thread_id thread);

private:
	TargetRegistry();

	std::mutex mutex;
	int32 nextToken;
	std::unordered_map<int32, TargetEntry> entries;
	std::unordered_map<thread_id, BLooper*> threads;
};

// A synchronous sender waiting for its answer. The sent message holds a
// std::shared_ptr<ReplyWaiter> (on the heap) as its reply waiter.
class ReplyWaiter {
public:
	~ReplyWaiter();

	// Takes reply; a late one (after the sender gave up) is deleted.
	void Deliver(BMessage* reply);
	// The answer, or NULL when none came within timeout (the sender then
	// gives up for good).
	BMessage* Wait(bigtime_t timeout);

private:
	std::mutex mutex;
	std::condition_variable arrived;
	BMessage* reply = NULL;
	bool done = false;
	bool abandoned = false;
};

// Sends message, which it takes whatever the result, to target; replies go
// to replyTo. From the target looper's own thread it never waits for room.
status_t SendOwned(const BMessenger& target, BMessage* message,
	const BMessenger& replyTo, bigtime_t timeout);
// Sends message (taken) and waits for the answer, which replaces *reply.
// B_WOULD_BLOCK from the target looper's own thread.
status_t SendOwnedAndWait(const BMessenger& target, BMessage* message,
	BMessage* reply, bigtime_t deliveryTimeout, bigtime_t replyTimeout);

// Marks message with where its replies go.
void SetReturnAddress(BMessage* message, const BMessenger& replyTo);
// Reads it back (an invalid messenger when there is none).
BMessenger GetReturnAddress(const BMessage* message);

// Makes sure the delivery hooks of BMessage are set.
void InstallDeliveryHooks();

} // namespace BPrivate

#endif // APP_LOOPER_CORE_H
