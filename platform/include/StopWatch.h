/*
 * BStopWatch: measures time from its making, with pauses and lap times; on
 * deletion it prints its name and the time elapsed unless told to be
 * silent.
 */
#ifndef STOP_WATCH_H
#define STOP_WATCH_H

#include <OS.h>
#include <SupportDefs.h>


class BStopWatch {
public:
	BStopWatch(const char* name, bool silent = false);
	virtual ~BStopWatch();

	// Suspending stops the clock until Resume; both nest no deeper than
	// one level.
	void Suspend();
	void Resume();
	// Records a lap (up to ten) and returns the time elapsed; 0 while
	// suspended.
	bigtime_t Lap();
	// Microseconds since the start (or the last Reset), pauses excluded.
	bigtime_t ElapsedTime() const;
	// Starts again from zero; a suspended watch stays suspended.
	void Reset();
	const char* Name() const;

private:
	BStopWatch(const BStopWatch&) = delete;
	BStopWatch& operator=(const BStopWatch&) = delete;

	// The start, the laps and the name, private to the implementation.
	struct Data;
	Data* data;
};

#endif // STOP_WATCH_H
