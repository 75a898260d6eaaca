/*
 * BAutolock on a looper.
 */
#include <Autolock.h>

#include <Looper.h>


// Lets BAutolock hold a looper; the hook's cast relies on lockable being a BLooper.
static void
unlock_looper(void* lockable)
{
	static_cast<BLooper*>(lockable)->Unlock();
}


BAutolock::BAutolock(BLooper* looper)
	: lockable(looper),
	  unlockHook(unlock_looper),
	  locked(looper != NULL && looper->Lock())
{
}
