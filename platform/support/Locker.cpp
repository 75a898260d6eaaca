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
#include <mutex>


static std::atomic<sem_id> sNextSem{1};


struct BLocker::Data {
	std::mutex mutex;
	std::condition_variable released;
	std::atomic<thread_id> owner{-1};
	std::atomic<int32> count{0};
	std::atomic<int32> requests{0};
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
	// Only this thread can have stored its own id, so this read is exact.
	if (data->owner.load(std::memory_order_relaxed) == self) {
		data->count.fetch_add(1, std::memory_order_relaxed);
		return B_OK;
	}

	std::unique_lock<std::mutex> guard(data->mutex);
	data->requests.fetch_add(1, std::memory_order_relaxed);
	auto isFree = [this] {
		return data->owner.load(std::memory_order_relaxed) == -1;
	};
	if (timeout >= B_INFINITE_TIMEOUT) {
		data->released.wait(guard, isFree);
	} else {
		if (timeout < 0)
			timeout = 0;
		auto deadline = std::chrono::steady_clock::now()
			+ std::chrono::microseconds(timeout);
		if (!data->released.wait_until(guard, deadline, isFree)) {
			data->requests.fetch_sub(1, std::memory_order_relaxed);
			return B_TIMED_OUT;
		}
	}
	data->owner.store(self, std::memory_order_relaxed);
	data->count.store(1, std::memory_order_relaxed);
	return B_OK;
}


void
BLocker::Unlock()
{
	thread_id self = find_thread(NULL);
	if (data->owner.load(std::memory_order_relaxed) != self)
		return;
	if (data->count.fetch_sub(1, std::memory_order_relaxed) > 1)
		return;

	{
		std::lock_guard<std::mutex> guard(data->mutex);
		data->owner.store(-1, std::memory_order_relaxed);
		data->requests.fetch_sub(1, std::memory_order_relaxed);
	}
	data->released.notify_one();
}


thread_id
BLocker::LockingThread() const
{
	return data->owner.load(std::memory_order_relaxed);
}


bool
BLocker::IsLocked() const
{
	return data->owner.load(std::memory_order_relaxed) == find_thread(NULL);
}


int32
BLocker::CountLocks() const
{
	return data->count.load(std::memory_order_relaxed);
}


int32
BLocker::CountLockRequests() const
{
	return data->requests.load(std::memory_order_relaxed);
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
