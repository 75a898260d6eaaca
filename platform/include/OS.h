/*
 * Kernel basics: the ids of threads, teams, ports and semaphores, the clock
 * and sleeping.
 */
#ifndef OS_H
#define OS_H

#include <SupportDefs.h>

typedef int32 area_id;
typedef int32 image_id;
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

// Flags of the calls that wait: a timeout relative to now or an absolute
// system_time(). B_CAN_INTERRUPT and B_DO_NOT_RESCHEDULE are accepted and
// change nothing here.
enum {
	B_CAN_INTERRUPT = 0x01,
	B_CHECK_PERMISSION = 0x04,
	B_DO_NOT_RESCHEDULE = 0x02,
	B_RELATIVE_TIMEOUT = 0x08,
	B_TIMEOUT = B_RELATIVE_TIMEOUT,
	B_ABSOLUTE_TIMEOUT = 0x10
};

// The only time base: system_time().
#define B_SYSTEM_TIMEBASE 0

// Threads.
//
// Threads of a team (this process). A spawned thread starts suspended and
// runs once resume_thread (or wait_for_thread) starts it; its exit status
// is what its function returns or what it gives exit_thread.
//
// Suspending or killing another thread takes effect when that thread
// waits in, or next calls, one of these calls (snooze, semaphores, ports,
// wait_for_thread); a thread that computes without them runs on until it
// does. A waiting thread is woken at once.

typedef int32 (*thread_func)(void* data);
// R5's name for the same type.
typedef thread_func thread_entry;

typedef enum {
	B_THREAD_RUNNING = 1,
	B_THREAD_READY,
	B_THREAD_RECEIVING,
	B_THREAD_ASLEEP,
	B_THREAD_SUSPENDED,
	B_THREAD_WAITING
} thread_state;

typedef struct {
	thread_id thread;
	team_id team;
	char name[B_OS_NAME_LENGTH];
	thread_state state;
	int32 priority;
	// The semaphore the thread waits for (B_THREAD_WAITING), else -1.
	sem_id sem;
	bigtime_t user_time;
	bigtime_t kernel_time;
	void* stack_base;
	void* stack_end;
} thread_info;

// A new, suspended thread; B_BAD_VALUE without a function,
// B_NO_MORE_THREADS when the host has none to give. The name is cut to
// B_OS_NAME_LENGTH - 1 bytes; priorities are kept but not applied.
thread_id spawn_thread(
	thread_func function, const char* name, int32 priority, void* data);
// Starts a new thread or resumes a suspended one. B_BAD_THREAD_ID for an
// unknown thread, B_BAD_THREAD_STATE for one that runs already.
status_t resume_thread(thread_id thread);
// Suspends a thread until resume_thread; suspending the calling thread
// blocks it at once. B_OK also for a thread suspended already.
status_t suspend_thread(thread_id thread);
// Ends a thread; its waiters see the exit status B_INTERRUPTED. Killing
// the calling thread does not return.
status_t kill_thread(thread_id thread);
// Ends the calling thread with that exit status.
void exit_thread(status_t status);
// Waits until the thread ends (starting it if it was never started) and
// gives its exit status. B_BAD_THREAD_ID for an unknown thread, the
// calling thread, or one whose end was already waited for.
status_t wait_for_thread(thread_id thread, status_t* exitValue);
// B_BAD_VALUE for a NULL name; the name is cut like spawn_thread's.
status_t rename_thread(thread_id thread, const char* newName);
// The old priority, or B_BAD_THREAD_ID. Kept, not applied.
int32 set_thread_priority(thread_id thread, int32 newPriority);
status_t get_thread_info(thread_id thread, thread_info* info);
// Walks the team's live threads; *cookie starts at 0. B_BAD_VALUE after
// the last one.
status_t get_next_thread_info(team_id team, int32* cookie, thread_info* info);

// The id of the calling thread when name is NULL: positive, distinct for
// every thread of the process and stable for the thread's life. Otherwise
// the live thread of that name, or B_NAME_NOT_FOUND.
thread_id find_thread(const char* name);

// The id of this process.
team_id current_team();

// Sleeping. A spawned thread that sleeps can be killed or suspended.
// B_OK, or B_INTERRUPTED when a signal cut the sleep short.
status_t snooze(bigtime_t microseconds);
// Sleeps until system_time() reaches the given time; B_BAD_VALUE for a
// time base other than B_SYSTEM_TIMEBASE.
status_t snooze_until(bigtime_t time, int timeBase = B_SYSTEM_TIMEBASE);
// flags: B_RELATIVE_TIMEOUT (or none) or B_ABSOLUTE_TIMEOUT.
status_t snooze_etc(bigtime_t amount, int timeBase, uint32 flags);

// Semaphores.
//
// A count and a queue of waiting threads, served in order. Acquiring n
// takes n from the count and waits while the count would go below 0; a
// waiter at the head of the queue holds back those behind it.

typedef struct {
	sem_id sem;
	team_id team;
	char name[B_OS_NAME_LENGTH];
	int32 count;
	thread_id latest_holder;
} sem_info;

// B_BAD_VALUE for a negative count.
sem_id create_sem(int32 count, const char* name);
// Waiters wake with B_BAD_SEM_ID.
status_t delete_sem(sem_id sem);
status_t acquire_sem(sem_id sem);
// With B_RELATIVE_TIMEOUT or B_ABSOLUTE_TIMEOUT: B_TIMED_OUT when the time
// passes, B_WOULD_BLOCK for a relative timeout of 0 when it would wait.
// B_BAD_VALUE for a count below 1, B_BAD_SEM_ID for no such semaphore.
status_t acquire_sem_etc(
	sem_id sem, int32 count, uint32 flags, bigtime_t timeout);
status_t release_sem(sem_id sem);
// B_BAD_VALUE for a count below 0.
status_t release_sem_etc(sem_id sem, int32 count, uint32 flags);
// The count; below 0 it is minus what the waiting threads still need.
status_t get_sem_count(sem_id sem, int32* threadCount);
status_t get_sem_info(sem_id sem, sem_info* info);

// Ports.
//
// A queue of messages (a code and bytes) of a fixed capacity within this
// team. Writers wait while it is full, readers while it is empty.

typedef struct {
	port_id port;
	team_id team;
	char name[B_OS_NAME_LENGTH];
	int32 capacity;
	int32 queue_count;
	int32 total_count;
} port_info;

// The longest message, in bytes.
#define B_MAX_PORT_MESSAGE_SIZE (256 * 1024)
// The largest capacity.
#define B_MAX_PORT_COUNT 4096

// B_BAD_VALUE for a capacity below 1 or above B_MAX_PORT_COUNT.
port_id create_port(int32 capacity, const char* name);
// The first open port of that name, or B_NAME_NOT_FOUND.
port_id find_port(const char* name);
// Readers and writers waiting wake with B_BAD_PORT_ID.
status_t delete_port(port_id port);
// No more writes (B_BAD_PORT_ID); what is queued can still be read.
status_t close_port(port_id port);
// B_BAD_VALUE for a negative size, more than B_MAX_PORT_MESSAGE_SIZE, or
// no buffer with a size.
status_t write_port(
	port_id port, int32 code, const void* buffer, size_t bufferSize);
status_t write_port_etc(port_id port, int32 code, const void* buffer,
	size_t bufferSize, uint32 flags, bigtime_t timeout);
// The message's size; only as much as fits is copied, the rest is lost.
ssize_t read_port(port_id port, int32* code, void* buffer, size_t bufferSize);
ssize_t read_port_etc(port_id port, int32* code, void* buffer,
	size_t bufferSize, uint32 flags, bigtime_t timeout);
// Waits for a message and gives its size without reading it.
ssize_t port_buffer_size(port_id port);
ssize_t port_buffer_size_etc(port_id port, uint32 flags, bigtime_t timeout);
// Messages queued.
ssize_t port_count(port_id port);
status_t get_port_info(port_id port, port_info* info);

// Time.

// Microseconds of a monotonic clock; only differences are meaningful.
bigtime_t system_time();
// Seconds and microseconds since 1970-01-01 00:00 UTC.
uint32 real_time_clock();
bigtime_t real_time_clock_usecs();

#endif // OS_H
