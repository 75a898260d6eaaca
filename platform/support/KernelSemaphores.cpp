/*
 * Semaphores of the kernel kit: a count and a queue of waiters served in
 * order, under the kernel lock.
 */
#include <OS.h>

#include <string.h>

#include <deque>
#include <map>
#include <memory>
#include <string>

#include "support/KernelPrivate.h"


namespace {

// Implements counting semaphores that serve waiters strictly in arrival order. An acquire that
// can't be met at once queues a record on its own stack and waits; a release raises the count, and
// Serve hands it out from the head of the queue, marking each record as granted. The kernel lock
// guards the table, the counts and the queues. A waiter that gives up removes its record or
// returns its grant before it leaves.
struct Waiter {
	int32 wanted;
	thread_id thread;
	// Set by whoever serves or deletes the semaphore.
	bool granted = false;
};


struct Semaphore {
	sem_id id;
	std::string name;
	// What is there to take; never below 0. get_sem_count subtracts what
	// the queue still wants.
	int32 count;
	thread_id latestHolder = -1;
	bool deleted = false;
	// Points to records on the stacks of waiting threads, so each must be out of the queue before
	// its acquire_sem_etc returns.
	std::deque<Waiter*> queue;
	std::condition_variable changed;
};

typedef std::shared_ptr<Semaphore> SemRef;


struct SemTable {
	std::map<sem_id, SemRef> sems;
	sem_id next = 1;
};


SemTable&
Table()
{
	static SemTable* table = new SemTable;
	return *table;
}


SemRef
Find(sem_id id)
{
	auto found = Table().sems.find(id);
	return found == Table().sems.end() ? nullptr : found->second;
}


// Hands the count to the waiters at the head of the queue, in order, as
// far as it goes. Kernel lock held.
void
Serve(Semaphore* sem)
{
	bool served = false;
	// Stops at a head that wants too much, even if a later waiter would fit. With count 2 and
	// waiters for 3 and 1, nobody is served; after a release of 2 both are, and the count is 0.
	while (!sem->queue.empty() && sem->queue.front()->wanted <= sem->count) {
		Waiter* head = sem->queue.front();
		sem->queue.pop_front();
		// Taken on the waiter's behalf, so the woken thread does not subtract again.
		sem->count -= head->wanted;
		sem->latestHolder = head->thread;
		head->granted = true;
		served = true;
	}
	// The waiters share one condition, so all are woken and each checks its own granted flag.
	if (served)
		sem->changed.notify_all();
}

} // namespace


sem_id
create_sem(int32 count, const char* name)
{
	if (count < 0)
		return B_BAD_VALUE;
	SemRef sem = std::make_shared<Semaphore>();
	sem->name = name != nullptr ? name : "unnamed semaphore";
	if (sem->name.size() > B_OS_NAME_LENGTH - 1)
		sem->name.resize(B_OS_NAME_LENGTH - 1);
	sem->count = count;

	std::lock_guard<std::mutex> guard(BPrivate::KernelLock());
	if (Table().next <= 0)
		return B_NO_MORE_SEMS;
	sem->id = Table().next++;
	Table().sems[sem->id] = sem;
	return sem->id;
}


status_t
delete_sem(sem_id id)
{
	std::lock_guard<std::mutex> guard(BPrivate::KernelLock());
	SemRef sem = Find(id);
	if (sem == nullptr)
		return B_BAD_SEM_ID;
	Table().sems.erase(id);
	sem->deleted = true;
	// Drops the pointers before the waiters wake and their stack records vanish.
	sem->queue.clear();
	sem->changed.notify_all();
	return B_OK;
}


status_t
acquire_sem(sem_id id)
{
	return acquire_sem_etc(id, 1, 0, 0);
}


status_t
acquire_sem_etc(sem_id id, int32 count, uint32 flags, bigtime_t timeout)
{
	if (count < 1)
		return B_BAD_VALUE;
	std::unique_lock<std::mutex> lock(BPrivate::KernelLock());
	SemRef sem = Find(id);
	if (sem == nullptr)
		return B_BAD_SEM_ID;

	thread_id self = find_thread(NULL);
	status_t result = B_OK;
	// Requires an empty queue, so a newcomer can't overtake waiters even when the count would
	// suffice for it.
	if (sem->queue.empty() && sem->count >= count) {
		sem->count -= count;
		sem->latestHolder = self;
	} else if ((flags & (B_RELATIVE_TIMEOUT | B_ABSOLUTE_TIMEOUT))
			== B_RELATIVE_TIMEOUT
		&& timeout <= 0) {
		result = B_WOULD_BLOCK;
	} else {
		Waiter waiter{count, self};
		sem->queue.push_back(&waiter);
		result = BPrivate::KernelWait(
			lock, sem->changed, [&] { return waiter.granted || sem->deleted; },
			BPrivate::KernelDeadline(flags, timeout), B_THREAD_WAITING, id);
		// Deletion wins over a grant or a timeout: the record is already out of the queue and
		// there is no count to give back.
		if (sem->deleted) {
			result = B_BAD_SEM_ID;
		} else if (result != B_OK) {
			if (waiter.granted) {
				// Served as the wait ended: give it back.
				sem->count += count;
			} else {
				// Not served, so the record is still queued and must go before this stack frame
				// ends.
				for (auto it = sem->queue.begin(); it != sem->queue.end();
					 ++it) {
					if (*it == &waiter) {
						sem->queue.erase(it);
						break;
					}
				}
			}
			// Those behind this waiter may be served now.
			Serve(sem.get());
		}
	}
	// Last, because a killed thread ends here and its record must be out of the queue by then.
	BPrivate::KernelCheckpoint(lock);
	return result;
}


status_t
release_sem(sem_id id)
{
	return release_sem_etc(id, 1, 0);
}


status_t
release_sem_etc(sem_id id, int32 count, uint32 flags)
{
	(void)flags;
	if (count < 0)
		return B_BAD_VALUE;
	std::unique_lock<std::mutex> lock(BPrivate::KernelLock());
	SemRef sem = Find(id);
	if (sem == nullptr)
		return B_BAD_SEM_ID;
	// Written as a subtraction so that the test itself can't overflow; the count stays within
	// int32.
	if (count > 0x7fffffff - sem->count)
		return B_BAD_VALUE;
	sem->count += count;
	Serve(sem.get());
	BPrivate::KernelCheckpoint(lock);
	return B_OK;
}


status_t
get_sem_count(sem_id id, int32* threadCount)
{
	if (threadCount == nullptr)
		return B_BAD_VALUE;
	std::lock_guard<std::mutex> guard(BPrivate::KernelLock());
	SemRef sem = Find(id);
	if (sem == nullptr)
		return B_BAD_SEM_ID;
	// Negative while waiters want more than there is: count 1 with waiters for 3 and 2 gives -4.
	int32 count = sem->count;
	for (const Waiter* waiter : sem->queue)
		count -= waiter->wanted;
	*threadCount = count;
	return B_OK;
}


status_t
get_sem_info(sem_id id, sem_info* info)
{
	if (info == nullptr)
		return B_BAD_VALUE;
	// Called before the guard below, since it takes the kernel lock itself and a std::mutex can't
	// be locked twice by one thread.
	status_t result = get_sem_count(id, &info->count);
	if (result != B_OK)
		return result;
	std::lock_guard<std::mutex> guard(BPrivate::KernelLock());
	// Looked up again, as the semaphore may have been deleted while the lock was free.
	SemRef sem = Find(id);
	if (sem == nullptr)
		return B_BAD_SEM_ID;
	info->sem = id;
	info->team = current_team();
	memset(info->name, 0, sizeof(info->name));
	strncpy(info->name, sem->name.c_str(), B_OS_NAME_LENGTH - 1);
	info->latest_holder = sem->latestHolder;
	return B_OK;
}
