/*
 * BAutolock: holds a BLocker or a BLooper for the life of a scope.
 */
#ifndef AUTOLOCK_H
#define AUTOLOCK_H

#include <Locker.h>

class BLooper;


class BAutolock {
public:
	explicit BAutolock(BLocker* lock);
	explicit BAutolock(BLocker& lock);
	explicit BAutolock(BLooper* looper);
	~BAutolock();

	// Whether the lock was obtained; when false nothing is unlocked at the
	// end of the scope.
	bool IsLocked();

	// Gives the lock back before the end of the scope.
	void Unlock();

private:
	BAutolock(const BAutolock&) = delete;
	BAutolock& operator=(const BAutolock&) = delete;

	// What to unlock at the end of the scope, and how: a BLocker or a
	// BLooper.
	void* lockable;
	void (*unlockHook)(void* lockable);
	bool locked;
};

#endif // AUTOLOCK_H
