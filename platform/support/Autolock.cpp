/*
 * BAutolock: locks in the constructor, unlocks in the destructor.
 */
#include <Autolock.h>

#if __has_include(<Looper.h>)
#include <Looper.h>
#define AUTOLOCK_HAS_LOOPER 1
#endif


BAutolock::BAutolock(BLocker* lock)
	: locker(lock),
	  looper(NULL),
	  locked(lock != NULL && lock->Lock())
{
}


BAutolock::BAutolock(BLocker& lock)
	: BAutolock(&lock)
{
}


#ifdef AUTOLOCK_HAS_LOOPER
BAutolock::BAutolock(BLooper* lockLooper)
	: locker(NULL),
	  looper(lockLooper),
	  locked(lockLooper != NULL && lockLooper->Lock())
{
}
#endif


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
	if (locker != NULL)
		locker->Unlock();
#ifdef AUTOLOCK_HAS_LOOPER
	else if (looper != NULL)
		looper->Unlock();
#endif
}
