/*
 * BStopWatch on system_time().
 */
#include <StopWatch.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>


// Measures elapsed microseconds as the distance from a start time, and prints the total and the
// laps when destroyed unless silent. A suspendTime other than 0 means the watch stands still, and
// Resume then moves start forward by the length of the pause. Started at 1000, suspended at 1500
// and resumed at 1800, start becomes 1300, so at 2000 the elapsed time is 700.
struct BStopWatch::Data {
	bigtime_t start = 0;
	bigtime_t suspendTime = 0;
	bigtime_t laps[10];
	int32 lap = 0;
	const char* name = NULL;
	bool silent = false;
};


BStopWatch::BStopWatch(const char* watchName, bool isSilent)
	: data(new Data)
{
	data->start = system_time();
	data->name = strdup(watchName != NULL ? watchName : "");
	data->silent = isSilent;
	memset(data->laps, 0, sizeof(data->laps));
}


BStopWatch::~BStopWatch()
{
	if (!data->silent) {
		printf("StopWatch \"%s\": %lld usecs.\n", data->name,
			(long long)ElapsedTime());
		for (int32 i = 1; i <= data->lap; i++) {
			printf("    [lap %d: %lld usecs, %lld since the last]\n", (int)i,
				(long long)(data->laps[i - 1] - data->start),
				(long long)(data->laps[i - 1]
					- (i > 1 ? data->laps[i - 2] : data->start)));
		}
	}
	free(const_cast<char*>(data->name));
	delete data;
}


void
BStopWatch::Suspend()
{
	if (data->suspendTime == 0)
		data->suspendTime = system_time();
}


void
BStopWatch::Resume()
{
	if (data->suspendTime != 0) {
		data->start += system_time() - data->suspendTime;
		data->suspendTime = 0;
	}
}


bigtime_t
BStopWatch::Lap()
{
	if (data->suspendTime != 0)
		return 0;
	bigtime_t now = system_time();
	// Only the first ten laps are kept for the printout; later calls still return the elapsed
	// time.
	if (data->lap < 10)
		data->laps[data->lap++] = now;
	return now - data->start;
}


bigtime_t
BStopWatch::ElapsedTime() const
{
	if (data->suspendTime != 0)
		return data->suspendTime - data->start;
	return system_time() - data->start;
}


void
BStopWatch::Reset()
{
	data->start = system_time();
	// A suspended watch stays suspended, now with an elapsed time of 0.
	if (data->suspendTime != 0)
		data->suspendTime = data->start;
	data->lap = 0;
}


const char*
BStopWatch::Name() const
{
	return data->name;
}
