/*
 * The clock of the message runners, for tests that must pin when repeated
 * messages arrive. Once made manual, the runners' time stands still until
 * advanced: a runner sends exactly the copies that fall due as time moves
 * on, however loaded the machine.
 */
#ifndef APP_RUNNER_CLOCK_H
#define APP_RUNNER_CLOCK_H

#include <SupportDefs.h>

namespace BPrivate {

struct RunnerClock {
	// From now on the runners' time is start and moves only with Advance.
	static void MakeManual(bigtime_t start);
	// Moves the manual time on by delta and returns once every copy that
	// fell due on the way has been handed to its target's queue.
	static void Advance(bigtime_t delta);
	// Back to the system's time.
	static void MakeReal();
	// The runners' time now.
	static bigtime_t Now();
};

} // namespace BPrivate

#endif // APP_RUNNER_CLOCK_H
