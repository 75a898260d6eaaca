/*
 * BLocker: a re-entrant lock built on a host mutex and condition variable.
 * The holder and its lock count are atomics so that other threads may look
 * at them (LockingThread, CountLocks) without taking the mutex.
 */
#include <Locker.h>

#include <stdlib.h>
#include <string.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>


static std::atomic<sem_id> sNextSem{1};


// The lock's state, shared with every thread waiting in LockWithTimeout:
// a waiter keeps it alive, so that deleting the BLocker can wake the
// waiters with a failure instead of leaving them on a freed condition.
struct LockState {
	std::mutex mutex;
	std::condition_variable released;
	std::atomic<thread_id> owner{-1};
	std::atomic<int32> count{0};
	std::atomic<int32> requests{0};
	// Set, under mutex, by the BLocker's destructor.
	bool deleted = false;
};


struct BLocker::Data {
	std::shared_ptr<LockState> state = std::make_shared<LockState>();
	char* name = NULL;
	sem_id sem = -1;
};


BLocker::BLocker()
	: BLocker("some BLocker", true)
{
}


BLocker::BLocker(const char* name)
	: BLocker(name, true)
{
}


BLocker::BLocker(bool benaphoreStyle)
	: BLocker("some BLocker", benaphoreStyle)
{
}


BLocker::BLocker(const char* name, bool benaphoreStyle)
	: data(new Data)
{
	(void)benaphoreStyle;
	data->name = strdup(name != NULL ? name : "some BLocker");
	data->sem = sNextSem.fetch_add(1, std::memory_order_relaxed);
}


BLocker::~BLocker()
{
	{
		std::lock_guard<std::mutex> guard(data->state->mutex);
		data->state->deleted = true;
	}
	// Waiters hold their own reference to the state and fail now.
	data->state->released.notify_all();
	free(data->name);
	delete data;
}


status_t
BLocker::InitCheck() const
{
	return data->name != NULL ? B_OK : B_NO_MEMORY;
}


bool
BLocker::Lock()
{
	return LockWithTimeout(B_INFINITE_TIMEOUT) == B_OK;
}


status_t
BLocker::LockWithTimeout(bigtime_t timeout)
{
	thread_id self = find_thread(NULL);
	// From here on only the state is used: the BLocker may be deleted
	// while this thread waits.
	std::shared_ptr<LockState> state = data->state;
	// Only this thread can have stored its own id, so this read is exact.
	if (state->owner.load(std::memory_order_relaxed) == self) {
		state->count.fetch_add(1, std::memory_order_relaxed);
		return B_OK;
	}

	std::unique_lock<std::mutex> guard(state->mutex);
	if (state->deleted)
		return B_BAD_SEM_ID;
	state->requests.fetch_add(1, std::memory_order_relaxed);
	auto canGo = [&state] {
		return state->deleted
			|| state->owner.load(std::memory_order_relaxed) == -1;
	};
	if (timeout >= B_INFINITE_TIMEOUT) {
		state->released.wait(guard, canGo);
	} else {
		if (timeout < 0)
			timeout = 0;
		auto deadline = std::chrono::steady_clock::now()
			+ std::chrono::microseconds(timeout);
		if (!state->released.wait_until(guard, deadline, canGo)) {
			state->requests.fetch_sub(1, std::memory_order_relaxed);
			return B_TIMED_OUT;
		}
	}
	if (state->deleted) {
		state->requests.fetch_sub(1, std::memory_order_relaxed);
		return B_BAD_SEM_ID;
	}
	state->owner.store(self, std::memory_order_relaxed);
	state->count.store(1, std::memory_order_relaxed);
	return B_OK;
}


void
BLocker::Unlock()
{
	LockState* state = data->state.get();
	thread_id self = find_thread(NULL);
	if (state->owner.load(std::memory_order_relaxed) != self)
		return;
	if (state->count.fetch_sub(1, std::memory_order_relaxed) > 1)
		return;

	{
		std::lock_guard<std::mutex> guard(state->mutex);
		state->owner.store(-1, std::memory_order_relaxed);
		state->requests.fetch_sub(1, std::memory_order_relaxed);
	}
	state->released.notify_one();
}


thread_id
BLocker::LockingThread() const
{
	return data->state->owner.load(std::memory_order_relaxed);
}


bool
BLocker::IsLocked() const
{
	return data->state->owner.load(std::memory_order_relaxed)
		== find_thread(NULL);
}


int32
BLocker::CountLocks() const
{
	return data->state->count.load(std::memory_order_relaxed);
}


int32
BLocker::CountLockRequests() const
{
	return data->state->requests.load(std::memory_order_relaxed);
}


sem_id
BLocker::Sem() const
{
	return data->sem;
}


const char*
BLocker::Name() const
{
	return data->name;
}
