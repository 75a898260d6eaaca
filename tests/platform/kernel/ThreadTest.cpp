/*
 * Threads of the kernel kit: spawning suspended, exit statuses, waiting,
 * suspending, killing, names and information.
 */
#include <OS.h>

#include <string.h>
#include <time.h>

#include <atomic>
#include <string>

#include <gtest/gtest.h>

#include "TestSupport.h"


namespace {

// Waits until the thread shows that state (it is then inside its wait).
bool
WaitForState(thread_id thread, thread_state state)
{
	// A failed query counts as not there yet, so polling goes on until the state shows or WaitFor
	// gives up.
	return kstest::WaitFor([&] {
		thread_info info;
		return get_thread_info(thread, &info) == B_OK && info.state == state;
	});
}


// 0 means that no thread has reported; real ids are above it. A test resets it before spawning.
std::atomic<thread_id> sSeenId{0};

// The data is read only when the thread runs, so the caller's int32 has to live until then.
int32
ReportIdAndReturn(void* data)
{
	sSeenId = find_thread(NULL);
	return *(int32*)data;
}

} // namespace


TEST(ThreadTest, SpawnedThreadRunsOnlyOnceResumed)
{
	sSeenId = 0;
	int32 result = 42;
	thread_id thread =
		spawn_thread(ReportIdAndReturn, "worker", B_NORMAL_PRIORITY, &result);
	ASSERT_GT(thread, 0);

	thread_info info;
	ASSERT_EQ(get_thread_info(thread, &info), B_OK);
	EXPECT_EQ(info.thread, thread);
	EXPECT_EQ(info.team, current_team());
	EXPECT_STREQ(info.name, "worker");
	EXPECT_EQ(info.state, B_THREAD_SUSPENDED);
	EXPECT_EQ(info.priority, B_NORMAL_PRIORITY);
	// Still 0, so the function has not begun although the thread has an id, a name and a priority.
	EXPECT_EQ(sSeenId.load(), 0);
	EXPECT_EQ(find_thread("worker"), thread);

	EXPECT_EQ(resume_thread(thread), B_OK);
	status_t exitValue = 0;
	EXPECT_EQ(wait_for_thread(thread, &exitValue), B_OK);
	// The function's return value becomes the exit status, apart from the B_OK of the wait itself.
	EXPECT_EQ(exitValue, 42);
	// The thread knew itself by the id spawn_thread gave.
	EXPECT_EQ(sSeenId.load(), thread);

	// Its end has been collected: the id names nothing any more.
	EXPECT_EQ(wait_for_thread(thread, &exitValue), B_BAD_THREAD_ID);
	EXPECT_EQ(resume_thread(thread), B_BAD_THREAD_ID);
	EXPECT_EQ(find_thread("worker"), B_NAME_NOT_FOUND);
}


TEST(ThreadTest, WaitingStartsANewThread)
{
	int32 result = -7;
	thread_id thread =
		spawn_thread(ReportIdAndReturn, "never resumed", 10, &result);
	status_t exitValue = 0;
	// There is no resume_thread before this. The wait has to start the suspended thread, or it
	// would never return.
	EXPECT_EQ(wait_for_thread(thread, &exitValue), B_OK);
	EXPECT_EQ(exitValue, -7);
}


TEST(ThreadTest, ExitThreadEndsWithItsStatus)
{
	static std::atomic<bool> after{false};
	after = false;
	thread_id thread = spawn_thread(
		[](void*) -> int32 {
			exit_thread(1234);
			// Reached only if exit_thread came back, which the last check rules out.
			after = true;
			return 0;
		},
		"exiting", B_NORMAL_PRIORITY, nullptr);
	status_t exitValue = 0;
	// Starts the thread as well, since it was never resumed.
	EXPECT_EQ(wait_for_thread(thread, &exitValue), B_OK);
	EXPECT_EQ(exitValue, 1234);
	EXPECT_FALSE(after.load());
}


TEST(ThreadTest, BadCallsAreRefused)
{
	const thread_id bogus = 0x7ffffff0;
	thread_info info;
	status_t exitValue;
	EXPECT_EQ(spawn_thread(nullptr, "x", 10, nullptr), B_BAD_VALUE);
	EXPECT_EQ(resume_thread(bogus), B_BAD_THREAD_ID);
	EXPECT_EQ(suspend_thread(bogus), B_BAD_THREAD_ID);
	EXPECT_EQ(kill_thread(bogus), B_BAD_THREAD_ID);
	EXPECT_EQ(wait_for_thread(bogus, &exitValue), B_BAD_THREAD_ID);
	EXPECT_EQ(rename_thread(bogus, "x"), B_BAD_THREAD_ID);
	EXPECT_EQ(get_thread_info(bogus, &info), B_BAD_THREAD_ID);
	EXPECT_EQ(set_thread_priority(bogus, 5), B_BAD_THREAD_ID);
	// The caller's own id is valid, so the error can only come from the null name.
	EXPECT_EQ(rename_thread(find_thread(NULL), nullptr), B_BAD_VALUE);
	// Waiting for oneself could never end.
	EXPECT_EQ(wait_for_thread(find_thread(NULL), &exitValue), B_BAD_THREAD_ID);

	// Resuming a thread that runs already.
	sem_id gate = create_sem(0, "gate");
	thread_id thread = spawn_thread(
		[](void* data) -> int32 { return acquire_sem(*(sem_id*)data); },
		"blocked", 10, &gate);
	ASSERT_EQ(resume_thread(thread), B_OK);
	EXPECT_EQ(resume_thread(thread), B_BAD_THREAD_STATE);
	// Opens the gate, so the acquire returns B_OK and that becomes the exit status.
	release_sem(gate);
	EXPECT_EQ(wait_for_thread(thread, &exitValue), B_OK);
	EXPECT_EQ(exitValue, B_OK);
	delete_sem(gate);
}


TEST(ThreadTest, SuspendedThreadWaitsForResume)
{
	static std::atomic<int> stage{0};
	stage = 0;
	thread_id thread = spawn_thread(
		[](void*) -> int32 {
			stage = 1;
			suspend_thread(find_thread(NULL));
			stage = 2;
			return 0;
		},
		"self-suspending", 10, nullptr);
	ASSERT_EQ(resume_thread(thread), B_OK);
	ASSERT_TRUE(kstest::WaitFor([] { return stage.load() == 1; }));
	// Stage 1 is set before the thread suspends itself, so the stage alone does not prove that it
	// has stopped. Resuming too early would find it still running.
	ASSERT_TRUE(WaitForState(thread, B_THREAD_SUSPENDED));
	EXPECT_EQ(stage.load(), 1);
	EXPECT_EQ(resume_thread(thread), B_OK);
	EXPECT_EQ(wait_for_thread(thread, nullptr), B_OK);
	EXPECT_EQ(stage.load(), 2);

	// Another thread's suspension stops it when its sleep ends.
	static std::atomic<int> rounds{0};
	rounds = 0;
	thread = spawn_thread(
		[](void*) -> int32 {
			for (;;) {
				rounds++;
				snooze(1000);
			}
		},
		"sleeper", 10, nullptr);
	resume_thread(thread);
	ASSERT_TRUE(kstest::WaitFor([] { return rounds.load() > 0; }));
	// Only asks for the stop; the thread may still be sleeping when this returns, hence the wait
	// for its state.
	EXPECT_EQ(suspend_thread(thread), B_OK);
	ASSERT_TRUE(WaitForState(thread, B_THREAD_SUSPENDED));
	// Read only once the thread has stopped, so any higher value later comes from after the
	// resume.
	int seen = rounds.load();
	EXPECT_EQ(resume_thread(thread), B_OK);
	EXPECT_TRUE(kstest::WaitFor([&] { return rounds.load() > seen; }));
	// The loop has no way out, so killing is the only end for this thread.
	EXPECT_EQ(kill_thread(thread), B_OK);
	EXPECT_EQ(wait_for_thread(thread, nullptr), B_OK);
}


TEST(ThreadTest, KilledThreadEndsAndUnwinds)
{
	// Blocked in a wait that never ends on its own.
	static std::atomic<bool> unwound{false};
	static std::atomic<bool> returned{false};
	unwound = false;
	returned = false;
	sem_id never = create_sem(0, "never");
	thread_id thread = spawn_thread(
		[](void* data) -> int32 {
			// A local object whose destructor sets the flag, so the flag shows whether the
			// thread's stack was unwound.
			struct Flag {
				~Flag() { unwound = true; }
			} flag;
			acquire_sem(*(sem_id*)data);
			// Would be set if the acquire returned to the function instead of ending the thread.
			returned = true;
			return 0;
		},
		"victim", 10, &never);
	resume_thread(thread);
	// The kill has to hit the thread inside the semaphore wait, not on its way there.
	ASSERT_TRUE(WaitForState(thread, B_THREAD_WAITING));
	thread_info info;
	ASSERT_EQ(get_thread_info(thread, &info), B_OK);
	// While a thread waits for a semaphore, its information names that semaphore.
	EXPECT_EQ(info.sem, never);
	int32 count = 0;
	EXPECT_EQ(get_sem_count(never, &count), B_OK);
	// One waiter asking for one unit: 0 - 1 = -1.
	EXPECT_EQ(count, -1);

	EXPECT_EQ(kill_thread(thread), B_OK);
	status_t exitValue = B_OK;
	EXPECT_EQ(wait_for_thread(thread, &exitValue), B_OK);
	// A killed thread ends with this status in place of a return value.
	EXPECT_EQ(exitValue, B_INTERRUPTED);
	EXPECT_TRUE(unwound.load());
	EXPECT_FALSE(returned.load());
	// The killed waiter left the semaphore's queue.
	EXPECT_EQ(get_sem_count(never, &count), B_OK);
	EXPECT_EQ(count, 0);
	delete_sem(never);

	// A thread killed before it started never runs.
	sSeenId = 0;
	// Had the function run, the exit status would be this 1 and the seen id would no longer be 0.
	int32 result = 1;
	thread = spawn_thread(ReportIdAndReturn, "stillborn", 10, &result);
	EXPECT_EQ(kill_thread(thread), B_OK);
	EXPECT_EQ(wait_for_thread(thread, &exitValue), B_OK);
	EXPECT_EQ(exitValue, B_INTERRUPTED);
	EXPECT_EQ(sSeenId.load(), 0);
}


TEST(ThreadTest, NamesAndInformation)
{
	sem_id gate = create_sem(0, "gate");
	thread_id thread = spawn_thread(
		[](void* data) -> int32 { return acquire_sem(*(sem_id*)data); },
		"first name", 15, &gate);
	EXPECT_EQ(
		rename_thread(thread, "a name longer than thirty-one bytes"), B_OK);
	thread_info info;
	ASSERT_EQ(get_thread_info(thread, &info), B_OK);
	// The name is cut to 31 characters, which with the closing zero fill 32 bytes. Looking the
	// thread up takes the shortened name as well.
	EXPECT_STREQ(info.name, "a name longer than thirty-one b");
	EXPECT_EQ(find_thread("a name longer than thirty-one b"), thread);
	EXPECT_EQ(find_thread("first name"), B_NAME_NOT_FOUND);
	// Returns the priority that was replaced, here the 15 given to spawn_thread.
	EXPECT_EQ(set_thread_priority(thread, 5), 15);
	ASSERT_EQ(get_thread_info(thread, &info), B_OK);
	EXPECT_EQ(info.priority, 5);

	// The walk over the team's threads finds it and the caller.
	bool foundThread = false;
	bool foundSelf = false;
	// The walk starts from a cookie of 0, and each call moves it on. Team 0 stands for the
	// caller's own team.
	int32 cookie = 0;
	while (get_next_thread_info(0, &cookie, &info) == B_OK) {
		// Collected with |= so that later threads in the walk do not wipe out a match.
		foundThread |= info.thread == thread;
		foundSelf |= info.thread == find_thread(NULL);
	}
	EXPECT_TRUE(foundThread);
	EXPECT_TRUE(foundSelf);

	// The caller runs, on its own stack.
	int local = 0;
	ASSERT_EQ(get_thread_info(find_thread(NULL), &info), B_OK);
	EXPECT_EQ(info.state, B_THREAD_RUNNING);
	// The base belongs to the stack and the end lies just past it, so a local's address is at or
	// above the one and below the other.
	EXPECT_LE(info.stack_base, (void*)&local);
	EXPECT_GT(info.stack_end, (void*)&local);

	// The thread has not been started yet. The unit stays in the semaphore, so when the wait below
	// starts the thread, its acquire succeeds at once.
	release_sem(gate);
	wait_for_thread(thread, nullptr);
	delete_sem(gate);
}


TEST(ThreadTest, SleepingAndClocks)
{
	// Timebase 1 is refused even though the time given has already come.
	EXPECT_EQ(snooze_until(system_time(), 1), B_BAD_VALUE);
	// The clock counts microseconds, so this is 2 milliseconds ahead. A sleep may run over but
	// must not end early.
	bigtime_t until = system_time() + 2000;
	EXPECT_EQ(snooze_until(until, B_SYSTEM_TIMEBASE), B_OK);
	EXPECT_GE(system_time(), until);
	until = system_time() + 1000;
	EXPECT_EQ(snooze_etc(until, B_SYSTEM_TIMEBASE, B_ABSOLUTE_TIMEOUT), B_OK);
	EXPECT_GE(system_time(), until);

	// A spawned thread sleeps where a kill reaches it.
	thread_id thread =
		spawn_thread([](void*) -> int32 { return snooze(B_INFINITE_TIMEOUT); },
			"asleep", 10, nullptr);
	resume_thread(thread);
	// Makes sure the kill meets the thread in its endless sleep.
	ASSERT_TRUE(WaitForState(thread, B_THREAD_ASLEEP));
	kill_thread(thread);
	status_t exitValue = B_OK;
	EXPECT_EQ(wait_for_thread(thread, &exitValue), B_OK);
	// The kill decides the status; snooze never returns a value for the thread to pass on.
	EXPECT_EQ(exitValue, B_INTERRUPTED);

	// Seconds since 1970, the same clock as time().
	time_t before = time(NULL);
	// Taken between two calls of time(), so the check holds even if a second ticks over in the
	// middle.
	uint32 seconds = real_time_clock();
	time_t after = time(NULL);
	EXPECT_GE((time_t)seconds, before);
	EXPECT_LE((time_t)seconds, after);
	bigtime_t micros = real_time_clock_usecs();
	EXPECT_GE(micros / 1000000, (bigtime_t)before);
	// Calls time() afresh, because the microseconds were read later than the earlier upper bound.
	// Dividing by 1000000 drops the fraction, as whole seconds do.
	EXPECT_LE(micros / 1000000, (bigtime_t)time(NULL));
}
