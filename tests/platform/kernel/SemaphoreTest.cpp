/*
 * Semaphores of the kernel kit: counts, the order waiters are served in,
 * timeouts and deletion under waiters.
 */
#include <OS.h>

#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "TestSupport.h"


namespace {

// Checks semaphore counts, errors, the queue of waiters and use as a lock. For the queue tests a
// spawned thread runs Acquire on an Acquirer, which brings in the request and takes back the
// result. A negative count is the number of units still waited for, so polling CountOf tells when
// a waiter has queued. If the id is bad, CountOf returns its large starting value, which no test
// expects.
int32
CountOf(sem_id sem)
{
	int32 count = 0x7fffffff;
	get_sem_count(sem, &count);
	return count;
}


// Shared by the test and its thread, so it has to live until the thread has been waited for.
struct Acquirer {
	sem_id sem;
	int32 count;
	// Starts at 1, which is neither B_OK nor one of the negative errors, and so means that the
	// acquire has not returned.
	std::atomic<status_t> result{1};
};


int32
Acquire(void* data)
{
	Acquirer* acquirer = (Acquirer*)data;
	// No flags means no timeout: this returns only when the units are granted or the wait fails.
	acquirer->result = acquire_sem_etc(acquirer->sem, acquirer->count, 0, 0);
	return 0;
}

} // namespace


TEST(SemaphoreTest, CountsTimeoutsAndErrors)
{
	EXPECT_EQ(create_sem(-1, "negative"), B_BAD_VALUE);
	sem_id sem = create_sem(2, "counted");
	ASSERT_GT(sem, 0);

	sem_info info;
	ASSERT_EQ(get_sem_info(sem, &info), B_OK);
	EXPECT_STREQ(info.name, "counted");
	EXPECT_EQ(info.count, 2);
	EXPECT_EQ(info.team, current_team());

	// The cases run in order on one semaphore: the first takes both units, and the others need it
	// empty. The count after a failed wait shows that its claim was withdrawn.
	struct Case {
		const char* what;
		int32 count;
		uint32 flags;
		bigtime_t timeout;
		status_t expected;
		int32 countAfter;
	};
	const Case cases[] = {
		{"take two", 2, 0, 0, B_OK, 0},
		{"none left, no wait", 1, B_RELATIVE_TIMEOUT, 0, B_WOULD_BLOCK, 0},
		{"none left, short wait", 1, B_RELATIVE_TIMEOUT, 1000, B_TIMED_OUT, 0},
		{"none left, time passed", 1, B_ABSOLUTE_TIMEOUT, 0, B_TIMED_OUT, 0},
		{"count zero", 0, 0, 0, B_BAD_VALUE, 0},
	};
	for (const Case& c : cases) {
		EXPECT_EQ(acquire_sem_etc(sem, c.count, c.flags, c.timeout), c.expected)
			<< c.what;
		EXPECT_EQ(CountOf(sem), c.countAfter) << c.what;
	}
	EXPECT_EQ(release_sem_etc(sem, -1, 0), B_BAD_VALUE);
	// The starting count of 2 is no upper limit: three units can be released at once.
	EXPECT_EQ(release_sem_etc(sem, 3, 0), B_OK);
	EXPECT_EQ(CountOf(sem), 3);
	EXPECT_EQ(acquire_sem_etc(sem, 3, B_RELATIVE_TIMEOUT, 0), B_OK);

	EXPECT_EQ(delete_sem(sem), B_OK);
	EXPECT_EQ(delete_sem(sem), B_BAD_SEM_ID);
	EXPECT_EQ(acquire_sem(sem), B_BAD_SEM_ID);
	EXPECT_EQ(release_sem(sem), B_BAD_SEM_ID);
	int32 count;
	EXPECT_EQ(get_sem_count(sem, &count), B_BAD_SEM_ID);
}


TEST(SemaphoreTest, WaitersAreServedInOrder)
{
	sem_id sem = create_sem(0, "queue");
	// The first waiter wants two, the second one: releasing one serves
	// nobody, since the head of the queue holds back those behind it.
	Acquirer first{sem, 2};
	Acquirer second{sem, 1};
	thread_id a = spawn_thread(Acquire, "first", 10, &first);
	resume_thread(a);
	// A waiter lowers the count by all it asks for, 0 - 2 = -2, and the second makes it -3.
	// Waiting here fixes who is first in the queue.
	ASSERT_TRUE(kstest::WaitFor([&] { return CountOf(sem) == -2; }));
	thread_id b = spawn_thread(Acquire, "second", 10, &second);
	resume_thread(b);
	ASSERT_TRUE(kstest::WaitFor([&] { return CountOf(sem) == -3; }));

	ASSERT_EQ(release_sem(sem), B_OK);
	// -3 + 1 = -2: the unit is kept for the first waiter, though it would have been enough for the
	// second.
	EXPECT_EQ(CountOf(sem), -2);
	EXPECT_EQ(second.result.load(), 1);
	ASSERT_EQ(release_sem(sem), B_OK);
	EXPECT_EQ(wait_for_thread(a, nullptr), B_OK);
	EXPECT_EQ(first.result.load(), B_OK);
	// The second unit completes the first request, leaving only the single unit the other thread
	// wants.
	EXPECT_EQ(CountOf(sem), -1);
	ASSERT_EQ(release_sem(sem), B_OK);
	EXPECT_EQ(wait_for_thread(b, nullptr), B_OK);
	EXPECT_EQ(second.result.load(), B_OK);
	EXPECT_EQ(CountOf(sem), 0);

	sem_info info;
	ASSERT_EQ(get_sem_info(sem, &info), B_OK);
	EXPECT_EQ(info.latest_holder, b);
	delete_sem(sem);
}


TEST(SemaphoreTest, DeletingWakesEveryWaiter)
{
	sem_id sem = create_sem(0, "doomed");
	// Created at full size and never grown, since the threads hold pointers to the elements.
	std::vector<Acquirer> acquirers(3);
	std::vector<thread_id> threads;
	for (Acquirer& acquirer : acquirers) {
		acquirer.sem = sem;
		acquirer.count = 1;
		threads.push_back(spawn_thread(Acquire, "waiter", 10, &acquirer));
		resume_thread(threads.back());
	}
	// All three must be queued before the delete, or a late one would merely find a bad id.
	ASSERT_TRUE(kstest::WaitFor([&] { return CountOf(sem) == -3; }));
	EXPECT_EQ(delete_sem(sem), B_OK);
	for (size_t i = 0; i < threads.size(); i++) {
		EXPECT_EQ(wait_for_thread(threads[i], nullptr), B_OK);
		EXPECT_EQ(acquirers[i].result.load(), B_BAD_SEM_ID);
	}
}


TEST(SemaphoreTest, ExcludesAsALock)
{
	// A semaphore of 1 as a lock around a plain counter; races show under
	// the thread sanitizer and in the total.
	sem_id lock = create_sem(1, "lock");
	static int counter;
	counter = 0;
	// Carries the semaphore to the threads, whose function cannot capture it.
	struct Work {
		sem_id lock;
	} work{lock};
	std::vector<thread_id> threads;
	for (int i = 0; i < 6; i++) {
		threads.push_back(spawn_thread(
			[](void* data) -> int32 {
				sem_id sem = ((Work*)data)->lock;
				for (int j = 0; j < 2000; j++) {
					if (acquire_sem(sem) != B_OK)
						return B_ERROR;
					counter++;
					release_sem(sem);
				}
				return B_OK;
			},
			"adder", 10, &work));
	}
	// Started only after all are spawned, so that they overlap more.
	for (thread_id thread : threads)
		resume_thread(thread);
	for (thread_id thread : threads) {
		status_t exitValue = B_ERROR;
		EXPECT_EQ(wait_for_thread(thread, &exitValue), B_OK);
		EXPECT_EQ(exitValue, B_OK);
	}
	EXPECT_EQ(counter, 6 * 2000);
	// Back at 1, so each acquire was matched by a release.
	EXPECT_EQ(CountOf(lock), 1);
	delete_sem(lock);
}
