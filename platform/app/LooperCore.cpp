/*
 * The looper's lock and queue, and the registry of message targets.
 */
#include "app/LooperCore.h"

#include <Message.h>

#include <errno.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <limits>

#include "app/LooperPrivate.h"

namespace BPrivate {


// Holds the parts of a looper that can outlast it, a re-entrant lock and a message queue, and a
// process-wide table from integer tokens to handlers and their loopers. A sender resolves a token
// under the table's mutex, receives a shared reference to the lock and queue, then pushes or waits
// with the table free again. A loop blocks in Pop, while a host can watch WakeFd and use TryPop.
// Shutdown goes in steps: Stop ends the loop but leaves items queued, Close refuses new ones and
// hands back the rest, and MarkDead fails threads waiting for the lock.
Deadline::Deadline(bigtime_t timeout)
	: infinite(false)
{
	if (timeout < 0)
		timeout = 0;
	// A year or more counts as never; it also keeps the addition in range.
	if (timeout >= (bigtime_t)365 * 24 * 3600 * 1000000LL) {
		infinite = true;
		return;
	}
	when =
		std::chrono::steady_clock::now() + std::chrono::microseconds(timeout);
}


static std::atomic<sem_id> sNextLockId(1);


LockCore::LockCore()
	: owner(-1),
	  count(0),
	  waiting(0),
	  dead(false),
	  id(sNextLockId.fetch_add(1))
{
}


status_t
LockCore::Acquire(bigtime_t timeout)
{
	thread_id self = find_thread(NULL);
	std::unique_lock<std::mutex> guard(mutex);
	// Checked before dead, so a destructor that has marked the lock dead can still nest locks in
	// its own thread.
	if (owner == self) {
		count++;
		return B_OK;
	}
	if (dead)
		return B_BAD_VALUE;

	// Fixed once, before waiting: a wake-up that finds the lock taken again does not extend the
	// timeout. With a timeout of 0 a free lock is still taken, since the condition is tested
	// before any wait.
	Deadline deadline(timeout);
	waiting++;
	auto ready = [this] { return owner == -1 || dead; };
	if (deadline.Infinite())
		freed.wait(guard, ready);
	else
		freed.wait_until(guard, deadline.When(), ready);
	waiting--;
	if (dead)
		return B_BAD_VALUE;
	if (owner != -1)
		return B_TIMED_OUT;
	owner = self;
	count = 1;
	return B_OK;
}


void
LockCore::Release()
{
	std::lock_guard<std::mutex> guard(mutex);
	if (owner != find_thread(NULL) || count == 0)
		return;
	if (--count == 0) {
		owner = -1;
		freed.notify_all();
	}
}


// Gives up every nesting level at once and returns how many there were, so that the caller can
// restore them later; 0 means the caller did not hold the lock.
int32
LockCore::ReleaseAll()
{
	std::lock_guard<std::mutex> guard(mutex);
	if (owner != find_thread(NULL))
		return 0;
	int32 held = count;
	count = 0;
	owner = -1;
	freed.notify_all();
	return held;
}


// Sets the nesting depth of a lock the caller already holds. A thread that held it 3 times gets 3
// from ReleaseAll, has a count of 1 after Acquire, and Reset(3) restores the depth its pending
// Release calls expect.
void
LockCore::Reset(int32 wanted)
{
	std::lock_guard<std::mutex> guard(mutex);
	if (owner != find_thread(NULL))
		return;
	count = wanted;
	if (count <= 0) {
		count = 0;
		owner = -1;
		freed.notify_all();
	}
}


// Releases on behalf of another thread, which Release refuses to do. The count must match exactly:
// with expected 1, a holder that has locked again keeps its lock.
bool
LockCore::ReleaseFor(thread_id holder, int32 expected)
{
	std::lock_guard<std::mutex> guard(mutex);
	if (owner != holder || count != expected)
		return false;
	count = 0;
	owner = -1;
	freed.notify_all();
	return true;
}


void
LockCore::MarkDead()
{
	std::lock_guard<std::mutex> guard(mutex);
	// The owner stays set, so the destroying thread keeps the lock; waiters wake and fail with
	// B_BAD_VALUE instead of taking it.
	dead = true;
	freed.notify_all();
}


thread_id
LockCore::Owner() const
{
	std::lock_guard<std::mutex> guard(mutex);
	return owner;
}


int32
LockCore::Count() const
{
	std::lock_guard<std::mutex> guard(mutex);
	return count;
}


int32
LockCore::Requests() const
{
	std::lock_guard<std::mutex> guard(mutex);
	// The holder counts as one request: one owner and two waiting threads give 3.
	return waiting + (owner != -1 ? 1 : 0);
}


bool
LockCore::HeldByCaller() const
{
	std::lock_guard<std::mutex> guard(mutex);
	return owner != -1 && owner == find_thread(NULL);
}


// #pragma mark - QueueCore


QueueCore::QueueCore(size_t maxMessages)
	: capacity(maxMessages),
	  stopped(false),
	  closed(false),
	  wakeFd(-1),
	  signalled(false),
	  lockOwner(-1),
	  lockCount(0)
{
}


QueueCore::~QueueCore()
{
	for (QueuedMessage& item : items)
		delete item.message;
	if (wakeFd >= 0)
		close(wakeFd);
}


void
QueueCore::SignalLocked()
{
	// The descriptor is written once per non-empty spell, not once per message; three pushes into
	// an empty queue make one write, and the drain on emptying clears it.
	if (wakeFd < 0 || signalled)
		return;
	uint64_t one = 1;
	ssize_t ignored = write(wakeFd, &one, sizeof(one));
	(void)ignored;
	signalled = true;
}


void
QueueCore::DrainLocked()
{
	if (wakeFd < 0 || !signalled)
		return;
	uint64_t value;
	ssize_t ignored = read(wakeFd, &value, sizeof(value));
	(void)ignored;
	signalled = false;
}


// Takes over the message only on B_OK; on failure the caller still owns it and must delete it. A
// full queue gives B_WOULD_BLOCK at once for a timeout of 0 or less. A stopped queue still accepts
// items, a closed one does not.
status_t
QueueCore::Push(
	const QueuedMessage& item, bigtime_t timeout, bool ignoreCapacity)
{
	std::unique_lock<std::recursive_mutex> guard(mutex);
	if (closed)
		return B_BAD_PORT_ID;
	if (!ignoreCapacity && capacity > 0 && items.size() >= capacity) {
		if (timeout <= 0)
			return B_WOULD_BLOCK;
		Deadline deadline(timeout);
		auto room = [this] { return closed || items.size() < capacity; };
		if (deadline.Infinite())
			notFull.wait(guard, room);
		else if (!notFull.wait_until(guard, deadline.When(), room))
			return B_TIMED_OUT;
		// The wait also ends when the queue closes, and an item added then would miss the list
		// Close hands back.
		if (closed)
			return B_BAD_PORT_ID;
	}
	items.push_back(item);
	SignalLocked();
	notEmpty.notify_one();
	return B_OK;
}


status_t
QueueCore::PushFront(const QueuedMessage& item)
{
	// Capacity is not checked here, so the queue can grow past its limit.
	std::lock_guard<std::recursive_mutex> guard(mutex);
	if (closed)
		return B_BAD_PORT_ID;
	items.push_front(item);
	SignalLocked();
	notEmpty.notify_one();
	return B_OK;
}


// After an item has left: an emptied queue drains, and a sender waiting
// for room may go on.
void
QueueCore::RemovedLocked()
{
	if (items.empty())
		DrainLocked();
	notFull.notify_one();
}


void
QueueCore::PopFrontLocked(QueuedMessage* item)
{
	*item = items.front();
	items.pop_front();
	RemovedLocked();
}


bool
QueueCore::Pop(QueuedMessage* item)
{
	std::unique_lock<std::recursive_mutex> guard(mutex);
	notEmpty.wait(guard, [this] { return stopped || !items.empty(); });
	// Stopping wins over queued items: they stay behind for Close or the destructor to collect.
	if (stopped)
		return false;
	PopFrontLocked(item);
	return true;
}


bool
QueueCore::TryPop(QueuedMessage* item)
{
	std::lock_guard<std::recursive_mutex> guard(mutex);
	if (items.empty())
		return false;
	PopFrontLocked(item);
	return true;
}


// Takes the message out without deleting it; on true it belongs to the caller.
bool
QueueCore::Remove(BMessage* message)
{
	std::lock_guard<std::recursive_mutex> guard(mutex);
	for (auto it = items.begin(); it != items.end(); ++it) {
		if (it->message == message) {
			items.erase(it);
			RemovedLocked();
			return true;
		}
	}
	return false;
}


void
QueueCore::Stop()
{
	std::lock_guard<std::recursive_mutex> guard(mutex);
	stopped = true;
	notEmpty.notify_all();
	// A host watching the descriptor must look once more to see the end.
	SignalLocked();
}


bool
QueueCore::Stopped() const
{
	std::lock_guard<std::recursive_mutex> guard(mutex);
	return stopped;
}


std::vector<BMessage*>
QueueCore::Close()
{
	std::lock_guard<std::recursive_mutex> guard(mutex);
	closed = true;
	stopped = true;
	std::vector<BMessage*> left;
	for (QueuedMessage& item : items)
		left.push_back(item.message);
	// Ownership passes to the caller with the returned list; emptying the queue keeps the
	// destructor from deleting the same messages again.
	items.clear();
	DrainLocked();
	notEmpty.notify_all();
	notFull.notify_all();
	return left;
}


bool
QueueCore::Closed() const
{
	return closed;
}


size_t
QueueCore::Count() const
{
	std::lock_guard<std::recursive_mutex> guard(mutex);
	return items.size();
}


BMessage*
QueueCore::At(size_t index) const
{
	std::lock_guard<std::recursive_mutex> guard(mutex);
	return index < items.size() ? items[index].message : NULL;
}


BMessage*
QueueCore::FindWhat(uint32 what, int32 index) const
{
	std::lock_guard<std::recursive_mutex> guard(mutex);
	if (index < 0)
		return NULL;
	for (const QueuedMessage& item : items) {
		// The index counts down on matches only: with index 1 and commands A, B, A, the first A
		// lowers it to 0 and the second A is returned. The queue still owns the result.
		if (item.message->what == what && index-- == 0)
			return item.message;
	}
	return NULL;
}


bool
QueueCore::IsFirst(const BMessage* message) const
{
	std::lock_guard<std::recursive_mutex> guard(mutex);
	return !items.empty() && items.front().message == message;
}


int
QueueCore::WakeFd()
{
	std::lock_guard<std::recursive_mutex> guard(mutex);
	if (wakeFd < 0) {
		wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
		if (wakeFd < 0)
			return -1;
		// Earlier pushes had no descriptor to write to, so their signal is made up for here.
		if (!items.empty() || stopped)
			SignalLocked();
	}
	return wakeFd;
}


void
QueueCore::Lock()
{
	mutex.lock();
	lockOwner = find_thread(NULL);
	lockCount++;
}


void
QueueCore::Unlock()
{
	if (lockOwner != find_thread(NULL))
		return;
	// Cleared while the mutex is still held; afterwards it could wipe out the next owner's entry.
	if (--lockCount == 0)
		lockOwner = -1;
	mutex.unlock();
}


bool
QueueCore::LockedByCaller() const
{
	return lockOwner == find_thread(NULL);
}


// #pragma mark - TargetRegistry


TargetRegistry&
TargetRegistry::Default()
{
	// Never destroyed: loopers and timers may outlive static destruction.
	static TargetRegistry* registry = new TargetRegistry;
	return *registry;
}


TargetRegistry::TargetRegistry()
	: nextToken(1)
{
}


int32
TargetRegistry::Add(BHandler* handler)
{
	std::lock_guard<std::mutex> guard(mutex);
	// Tokens count up and a removed one is not put back, so a message for a deleted handler does
	// not reach the next one made.
	int32 token = nextToken++;
	entries[token] = TargetEntry{handler, kNoToken, nullptr};
	return token;
}


void
TargetRegistry::Remove(int32 token)
{
	std::shared_ptr<LooperShared> last;
	std::lock_guard<std::mutex> guard(mutex);
	auto it = entries.find(token);
	if (it == entries.end())
		return;
	// The shared parts are released after the lock (last is older than
	// guard), in case they were the last reference.
	last = std::move(it->second.shared);
	entries.erase(it);
}


void
TargetRegistry::SetLooper(int32 handlerToken, int32 looperToken)
{
	std::lock_guard<std::mutex> guard(mutex);
	auto it = entries.find(handlerToken);
	if (it != entries.end())
		it->second.looperToken = looperToken;
}


void
TargetRegistry::SetShared(
	int32 looperToken, std::shared_ptr<LooperShared> shared)
{
	std::lock_guard<std::mutex> guard(mutex);
	auto it = entries.find(looperToken);
	if (it != entries.end())
		it->second.shared = std::move(shared);
}


status_t
TargetRegistry::Resolve(int32 looperToken, int32 handlerToken,
	std::shared_ptr<LooperShared>* shared, BLooper** looper, BHandler** handler)
{
	std::lock_guard<std::mutex> guard(mutex);
	auto it = entries.find(looperToken);
	if (it == entries.end() || !it->second.shared)
		return B_BAD_PORT_ID;
	// A looper being destroyed closes its queue first, while its entry may still be in the table.
	if (it->second.shared->queue.Closed())
		return B_BAD_PORT_ID;
	BHandler* target = NULL;
	if (handlerToken == looperToken)
		target = it->second.handler;
	else if (handlerToken != kPreferredToken && handlerToken != kNoToken) {
		// A handler that has moved to another looper is refused, as its messages would run under
		// the wrong lock.
		auto h = entries.find(handlerToken);
		if (h == entries.end() || h->second.looperToken != looperToken)
			return B_BAD_HANDLER;
		target = h->second.handler;
	}
	// Copied under the mutex, so the lock and queue stay alive for the caller even if the looper
	// is deleted right afterwards. Results are written on success only.
	if (shared != NULL)
		*shared = it->second.shared;
	if (looper != NULL)
		*looper = static_cast<BLooper*>(it->second.handler);
	if (handler != NULL)
		*handler = target;
	return B_OK;
}


// Looks the handler up again at delivery: it may have been deleted or moved while its message was
// queued, and then the result is NULL.
BHandler*
TargetRegistry::HandlerOf(int32 looperToken, int32 handlerToken)
{
	std::lock_guard<std::mutex> guard(mutex);
	auto h = entries.find(handlerToken);
	if (h == entries.end())
		return NULL;
	if (handlerToken != looperToken && h->second.looperToken != looperToken)
		return NULL;
	return h->second.handler;
}


void
TargetRegistry::SetThread(thread_id thread, BLooper* looper)
{
	std::lock_guard<std::mutex> guard(mutex);
	threads[thread] = looper;
}


void
TargetRegistry::ClearThread(thread_id thread)
{
	std::lock_guard<std::mutex> guard(mutex);
	// Erasing an absent thread does nothing, so the looper's destructor and its ending thread can
	// both call this.
	threads.erase(thread);
}


BLooper*
TargetRegistry::LooperForThread(thread_id thread)
{
	std::lock_guard<std::mutex> guard(mutex);
	auto it = threads.find(thread);
	return it == threads.end() ? NULL : it->second;
}

} // namespace BPrivate
