/*
 * BAutolock: locks in the constructor, unlocks in the destructor. The
 * looper form lives in AutolockLooper.cpp, so that only its users link the
 * messaging kit.
 */
#include <Autolock.h>


static void
unlock_locker(void* lockable)
{
	static_cast<BLocker*>(lockable)->Unlock();
}


BAutolock::BAutolock(BLocker* lock)
	: lockable(lock),
	  unlockHook(unlock_locker),
	  locked(lock != NULL && lock->Lock())
{
}


BAutolock::BAutolock(BLocker& lock)
	: BAutolock(&lock)
{
}


BAutolock::~BAutolock()
{
	Unlock();
}


bool
BAutolock::IsLocked()
{
	return locked;
}


void
BAutolock::Unlock()
{
	if (!locked)
		return;
	locked = false;
	unlockHook(lockable);
}
