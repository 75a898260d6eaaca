/*
 * Kernel basics: the ids of threads, teams, ports and semaphores, the clock
 * and sleeping.
 */
#ifndef OS_H
#define OS_H

#include <SupportDefs.h>

typedef int32 area_id;
typedef int32 port_id;
typedef int32 sem_id;
typedef int32 team_id;
typedef int32 thread_id;

#define B_OS_NAME_LENGTH 32
#define B_INFINITE_TIMEOUT ((bigtime_t)0x7FFFFFFFFFFFFFFFLL)

enum {
	B_LOW_PRIORITY = 5,
	B_NORMAL_PRIORITY = 10,
	B_DISPLAY_PRIORITY = 15,
	B_URGENT_DISPLAY_PRIORITY = 20,
	B_REAL_TIME_DISPLAY_PRIORITY = 100,
	B_URGENT_PRIORITY = 110,
	B_REAL_TIME_PRIORITY = 120
};

// The id of the calling thread when name is NULL: positive, distinct for
// every thread of the process and stable for the thread's life. A name
// other than NULL is not looked up and gives B_NAME_NOT_FOUND.
thread_id find_thread(const char* name);

// The id of this process.
team_id current_team();

// Microseconds of a monotonic clock; only differences are meaningful.
bigtime_t system_time();

// Sleeps for at least the given number of microseconds; B_OK, or
// B_INTERRUPTED when a signal cut the sleep short.
status_t snooze(bigtime_t microseconds);

// Sleeps until system_time() reaches the given time.
status_t snooze_until(bigtime_t time, int timeBase = 0);

#endif // OS_H
