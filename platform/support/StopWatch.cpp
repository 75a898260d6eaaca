/*
 * BStopWatch on system_time().
 */
#include <StopWatch.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>


BStopWatch::BStopWatch(const char* watchName, bool isSilent)
	: start(system_time()),
	  suspendTime(0),
	  lap(0),
	  name(strdup(watchName != NULL ? watchName : "")),
	  silent(isSilent)
{
	memset(laps, 0, sizeof(laps));
}


BStopWatch::~BStopWatch()
{
	if (!silent) {
		printf("StopWatch \"%s\": %lld usecs.\n", name,
			(long long)ElapsedTime());
		for (int32 i = 1; i <= lap; i++) {
			printf("    [lap %d: %lld usecs, %lld since the last]\n", (int)i,
				(long long)(laps[i - 1] - start),
				(long long)(laps[i - 1] - (i > 1 ? laps[i - 2] : start)));
		}
	}
	free(const_cast<char*>(name));
}


void
BStopWatch::Suspend()
{
	if (suspendTime == 0)
		suspendTime = system_time();
}


void
BStopWatch::Resume()
{
	if (suspendTime != 0) {
		start += system_time() - suspendTime;
		suspendTime = 0;
	}
}


bigtime_t
BStopWatch::Lap()
{
	if (suspendTime != 0)
		return 0;
	bigtime_t now = system_time();
	if (lap < 10)
		laps[lap++] = now;
	return now - start;
}


bigtime_t
BStopWatch::ElapsedTime() const
{
	if (suspendTime != 0)
		return suspendTime - start;
	return system_time() - start;
}


void
BStopWatch::Reset()
{
	start = system_time();
	if (suspendTime != 0)
		suspendTime = start;
	lap = 0;
}


const char*
BStopWatch::Name() const
{
	return name;
}
