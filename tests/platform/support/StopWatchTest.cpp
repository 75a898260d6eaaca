/*
 * BStopWatch: elapsed time with pauses, laps and resets, and the line it
 * prints when it goes.
 */
#include <StopWatch.h>

#include <string>

#include <gtest/gtest.h>


TEST(StopWatchTest, SuspendedTimeDoesNotCount)
{
	BStopWatch watch("paused", true);
	EXPECT_STREQ(watch.Name(), "paused");
	snooze(1000);
	watch.Suspend();
	bigtime_t frozen = watch.ElapsedTime();
	EXPECT_GE(frozen, 1000);
	snooze(2000);
	EXPECT_EQ(watch.ElapsedTime(), frozen);
	EXPECT_EQ(watch.Lap(), 0);
	bigtime_t beforeResume = system_time();
	watch.Resume();
	bigtime_t elapsed = watch.ElapsedTime();
	bigtime_t sinceResume = system_time() - beforeResume;
	// Only the time since the resumption adds to what was frozen.
	EXPECT_GE(elapsed, frozen);
	EXPECT_LE(elapsed, frozen + sinceResume);

	bigtime_t first = watch.Lap();
	bigtime_t second = watch.Lap();
	EXPECT_GE(first, frozen);
	EXPECT_GE(second, first);

	// Reset starts from zero; a suspended watch stays at zero.
	watch.Suspend();
	watch.Reset();
	EXPECT_EQ(watch.ElapsedTime(), 0);
	snooze(1000);
	EXPECT_EQ(watch.ElapsedTime(), 0);
	watch.Resume();
	bigtime_t since = system_time();
	watch.Reset();
	bigtime_t afterReset = watch.ElapsedTime();
	EXPECT_LE(afterReset, system_time() - since);
}


TEST(StopWatchTest, PrintsItsTimeUnlessSilent)
{
	testing::internal::CaptureStdout();
	{
		BStopWatch watch("loud");
		watch.Lap();
	}
	{
		BStopWatch quiet("quiet", true);
	}
	std::string printed = testing::internal::GetCapturedStdout();
	EXPECT_EQ(printed.rfind("StopWatch \"loud\": ", 0), 0u) << printed;
	EXPECT_NE(printed.find(" usecs.\n"), std::string::npos) << printed;
	EXPECT_NE(printed.find("[lap 1: "), std::string::npos) << printed;
	EXPECT_EQ(printed.find("quiet"), std::string::npos) << printed;
}
