/*
 * BLocker across threads: re-entry, who holds it, timeouts, and mutual
 * exclusion under load.
 */
#include <Locker.h>

#include <Autolock.h>
#include <OS.h>

#include <gtest/gtest.h>

#include "TestSupport.h"

#include <atomic>
#include <set>
#include <thread>
#include <vector>


// Drives BLocker from several threads and checks who holds it, how often, and what others see. The
// holder may lock again, and each lock needs its own unlock before another thread can get in.
// Threads report through locals or atomics that are mostly checked after join(). Two tests wait
// until CountLockRequests() shows that the waiters have arrived, and only then unlock or delete
// the lock.
TEST(LockerTest, ReentryIsCountedAndSeenFromOtherThreads)
{
	BLocker lock("test");
	thread_id self = find_thread(NULL);
	EXPECT_EQ(lock.LockingThread(), -1);
	ASSERT_TRUE(lock.Lock());
	ASSERT_TRUE(lock.Lock());
	// A zero timeout succeeds at once for the holder and counts as a third lock; the same call
	// from another thread times out below.
	ASSERT_EQ(lock.LockWithTimeout(0), B_OK);
	EXPECT_EQ(lock.CountLocks(), 3);
	EXPECT_TRUE(lock.IsLocked());
	EXPECT_EQ(lock.LockingThread(), self);

	thread_id other = -1;
	// The results start at values the checks below reject, so a thread that failed to set them
	// would be noticed.
	bool otherSeesLocked = true;
	status_t tryStatus = B_OK;
	status_t waitStatus = B_OK;
	bigtime_t waited = 0;
	std::thread([&] {
		other = find_thread(NULL);
		// IsLocked() asks whether the calling thread holds the lock, so it is false here although
		// the lock is taken.
		otherSeesLocked = lock.IsLocked();
		tryStatus = lock.LockWithTimeout(0);
		bigtime_t start = system_time();
		waitStatus = lock.LockWithTimeout(30000);
		waited = system_time() - start;
		// Not the holder: this must not release the lock.
		lock.Unlock();
	}).join();
	EXPECT_NE(other, self);
	EXPECT_FALSE(otherSeesLocked);
	EXPECT_EQ(tryStatus, B_TIMED_OUT);
	EXPECT_EQ(waitStatus, B_TIMED_OUT);
	EXPECT_GE(waited, 30000);
	EXPECT_EQ(lock.CountLocks(), 3);
	EXPECT_EQ(lock.LockingThread(), self);

	lock.Unlock();
	lock.Unlock();
	// Two of three unlocks are done, so the lock is still held.
	EXPECT_EQ(lock.LockingThread(), self);
	lock.Unlock();
	EXPECT_EQ(lock.LockingThread(), -1);
	EXPECT_EQ(lock.CountLocks(), 0);
	EXPECT_FALSE(lock.IsLocked());

	status_t laterStatus = B_ERROR;
	thread_id holder = -1;
	std::thread([&] {
		laterStatus = lock.LockWithTimeout(0);
		holder = lock.LockingThread();
		lock.Unlock();
	}).join();
	EXPECT_EQ(laterStatus, B_OK);
	EXPECT_GT(holder, 0);
	EXPECT_NE(holder, self);
	EXPECT_EQ(lock.LockingThread(), -1);
}


TEST(LockerTest, WaiterGetsTheLockWhenTheLastUnlockComes)
{
	BLocker lock;
	ASSERT_TRUE(lock.Lock());
	ASSERT_TRUE(lock.Lock());
	std::atomic<bool> acquired{false};
	std::thread waiter([&] {
		if (lock.Lock()) {
			acquired = true;
			lock.Unlock();
		}
	});
	// The holder and the waiter.
	EXPECT_TRUE(kstest::WaitFor([&] { return lock.CountLockRequests() == 2; }));
	lock.Unlock();
	// The first unlock leaves one of two locks in place. The pause gives the waiter time to get in
	// wrongly before the check.
	snooze(20000);
	EXPECT_FALSE(acquired.load());
	lock.Unlock();
	waiter.join();
	EXPECT_TRUE(acquired.load());
	EXPECT_EQ(lock.CountLockRequests(), 0);
}


TEST(LockerTest, NestedLockingExcludesOtherThreads)
{
	BLocker lock;
	// Plain variables on purpose: only the lock keeps the threads apart, so a failure of it can
	// show as an overlap or a lost count.
	int counter = 0;
	int inside = 0;
	bool overlapped = false;
	std::vector<std::thread> threads;
	for (int t = 0; t < 4; t++) {
		threads.emplace_back([&] {
			for (int i = 0; i < 2000; i++) {
				BAutolock outer(lock);
				ASSERT_TRUE(outer.IsLocked());
				// Locks a second time through the pointer constructor. It is destroyed before
				// outer, so the lock is freed only at the end of each pass.
				BAutolock inner(&lock);
				if (++inside != 1)
					overlapped = true;
				counter++;
				inside--;
			}
		});
	}
	for (std::thread& thread : threads)
		thread.join();
	// Four threads with 2000 passes each.
	EXPECT_EQ(counter, 8000);
	EXPECT_FALSE(overlapped);
	EXPECT_EQ(lock.LockingThread(), -1);
}


TEST(LockerTest, ThreadIdsAreDistinctAndStable)
{
	std::set<thread_id> ids;
	std::vector<std::thread> threads;
	// Each thread writes only its own element, so the vectors need no lock.
	std::vector<thread_id> first(8), second(8);
	for (int t = 0; t < 8; t++) {
		threads.emplace_back([&, t] {
			first[t] = find_thread(NULL);
			snooze(1000);
			second[t] = find_thread(NULL);
		});
	}
	for (std::thread& thread : threads)
		thread.join();
	for (int t = 0; t < 8; t++) {
		EXPECT_EQ(first[t], second[t]);
		EXPECT_GT(first[t], 0);
		ids.insert(first[t]);
	}
	ids.insert(find_thread(NULL));
	// Eight threads and the test's own, all with different ids.
	EXPECT_EQ(ids.size(), 9u);
}


TEST(LockerTest, DeletingTheLockFailsItsWaiters)
{
	// On the heap, so that it can be deleted while others still wait on it.
	BLocker* lock = new BLocker("doomed");
	ASSERT_TRUE(lock->Lock());
	std::atomic<int> failed{0};
	std::atomic<status_t> timedResult{B_OK};
	std::thread waiter([&] {
		if (!lock->Lock())
			failed++;
	});
	// Sixty seconds is far longer than the test should take, so the wait ends because of the
	// deletion and not by timing out.
	std::thread timedWaiter(
		[&] { timedResult = lock->LockWithTimeout(60 * 1000000LL); });
	// The holder and both waiters; each waiter has entered its wait.
	ASSERT_TRUE(
		kstest::WaitFor([&] { return lock->CountLockRequests() == 3; }));
	delete lock;
	waiter.join();
	timedWaiter.join();
	EXPECT_EQ(failed.load(), 1);
	// The timed wait reports the deleted semaphore, not B_TIMED_OUT.
	EXPECT_EQ(timedResult.load(), B_BAD_SEM_ID);
}
