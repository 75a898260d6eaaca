/*
 * Thread ids, the clock and sleeping on the host.
 */
#include <OS.h>

#include <errno.h>
#include <time.h>
#include <unistd.h>

#include <atomic>


static std::atomic<thread_id> sNextThreadId{1};
static thread_local thread_id sThreadId = 0;


thread_id
find_thread(const char* name)
{
	if (name != NULL)
		return B_NAME_NOT_FOUND;
	// Assigned on first use, so that ids stay small, positive and unique
	// for the life of the process (host thread ids are reused).
	if (sThreadId == 0)
		sThreadId = sNextThreadId.fetch_add(1, std::memory_order_relaxed);
	return sThreadId;
}


team_id
current_team()
{
	return (team_id)getpid();
}


bigtime_t
system_time()
{
	struct timespec now;
	clock_gettime(CLOCK_MONOTONIC, &now);
	return (bigtime_t)now.tv_sec * 1000000 + now.tv_nsec / 1000;
}


status_t
snooze_until(bigtime_t time, int timeBase)
{
	(void)timeBase;
	if (time < 0)
		time = 0;
	struct timespec until;
	until.tv_sec = time / 1000000;
	until.tv_nsec = (time % 1000000) * 1000;
	int result = clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, NULL);
	if (result == EINTR)
		return B_INTERRUPTED;
	return result == 0 ? B_OK : B_ERROR;
}


status_t
snooze(bigtime_t microseconds)
{
	if (microseconds <= 0)
		return B_OK;
	bigtime_t now = system_time();
	// Saturate instead of overflowing for "forever".
	if (microseconds > B_INFINITE_TIMEOUT - now)
		microseconds = B_INFINITE_TIMEOUT - now;
	return snooze_until(now + microseconds, 0);
}
