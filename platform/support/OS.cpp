/*
 * Thread ids and the clocks on the host.
 */
#include <OS.h>

#include "support/KernelPrivate.h"

#include <errno.h>
#include <time.h>
#include <unistd.h>

#include <atomic>


static std::atomic<thread_id> sNextThreadId{1};
static thread_local thread_id sThreadId = 0;


namespace BPrivate {

thread_id
NewThreadId()
{
	return sNextThreadId.fetch_add(1, std::memory_order_relaxed);
}


void
SetCurrentThreadId(thread_id id)
{
	sThreadId = id;
}


thread_id
CurrentThreadId()
{
	// Assigned on first use, so that ids stay small, positive and unique
	// for the life of the process (host thread ids are reused).
	if (sThreadId == 0)
		sThreadId = NewThreadId();
	return sThreadId;
}

} // namespace BPrivate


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


uint32
real_time_clock()
{
	return (uint32)(real_time_clock_usecs() / 1000000);
}


bigtime_t
real_time_clock_usecs()
{
	struct timespec now;
	clock_gettime(CLOCK_REALTIME, &now);
	return (bigtime_t)now.tv_sec * 1000000 + now.tv_nsec / 1000;
}
