/*
 * What the kernel kit's threads, semaphores and ports share: one lock over
 * all their state, the record of each thread, and the one way a thread
 * waits, through which it can be killed or suspended.
 */
#ifndef SUPPORT_KERNEL_PRIVATE_H
#define SUPPORT_KERNEL_PRIVATE_H

#include <OS.h>

#include <condition_variable>
#include <functional>
#include <mutex>

namespace BPrivate {

// Thread ids, from OS.cpp: a fresh one, and the id the calling thread
// reports from now on (a spawned thread takes the id spawn_thread gave).
thread_id NewThreadId();
void SetCurrentThreadId(thread_id id);
// find_thread(NULL).
thread_id CurrentThreadId();

// Guards every thread, semaphore and port record.
std::mutex& KernelLock();

// The absolute system_time() a wait with these flags and timeout ends at;
// B_INFINITE_TIMEOUT for none.
bigtime_t KernelDeadline(uint32 flags, bigtime_t timeout);

// Waits, with the kernel lock held in lock, on condition until done()
// holds or the deadline passes. While waiting the calling thread shows the
// state (and the semaphore) in get_thread_info. B_OK when done,
// B_TIMED_OUT, or B_INTERRUPTED when the thread was killed meanwhile: the
// caller undoes what it started and then calls KernelCheckpoint.
status_t KernelWait(std::unique_lock<std::mutex>& lock,
	std::condition_variable& condition, const std::function<bool()>& done,
	bigtime_t deadline, thread_state state, sem_id sem = -1);

// To be called, with the kernel lock held, before a kit call returns: a
// killed thread ends here, a suspended one waits to be resumed.
void KernelCheckpoint(std::unique_lock<std::mutex>& lock);

} // namespace BPrivate

#endif // SUPPORT_KERNEL_PRIVATE_H
