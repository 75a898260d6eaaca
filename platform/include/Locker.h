/*
 * BLocker: a re-entrant lock. The thread that holds it may lock it again;
 * it is free once every Lock has been balanced by an Unlock.
 */
#ifndef LOCKER_H
#define LOCKER_H

#include <OS.h>
#include <SupportDefs.h>


class BLocker {
public:
	BLocker();
	explicit BLocker(const char* name);
	explicit BLocker(bool benaphoreStyle);
	BLocker(const char* name, bool benaphoreStyle);
	virtual ~BLocker();

	status_t InitCheck() const;

	// Waits as long as it takes and is then true; false when the lock was
	// deleted while this thread waited for it.
	bool Lock();
	// B_OK, or B_TIMED_OUT when another thread still held the lock after
	// timeout microseconds (0: only try), or B_BAD_SEM_ID when the lock was
	// deleted meanwhile; re-entry never waits.
	status_t LockWithTimeout(bigtime_t timeout);
	// Only the holding thread may unlock; from another thread it does
	// nothing.
	void Unlock();

	// The holder's id, or -1 when free.
	thread_id LockingThread() const;
	// Whether the CALLING thread holds the lock.
	bool IsLocked() const;
	// How many times the holder has locked it (0 when free).
	int32 CountLocks() const;
	// The holder plus the threads waiting for it.
	int32 CountLockRequests() const;
	// A number naming this lock (stands in for the semaphore).
	sem_id Sem() const;

	const char* Name() const;

private:
	BLocker(const BLocker&) = delete;
	BLocker& operator=(const BLocker&) = delete;

	struct Data;
	Data* data;
};

#endif // LOCKER_H
