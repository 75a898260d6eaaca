/*
 * Environment changes in a test program whose text engine may run.
 */
#ifndef ENV_SUPPORT_H
#define ENV_SUPPORT_H

#include <Font.h>

#include "TestSupport.h"

namespace kstest {

// Waits for the text engine's fontconfig thread: measuring a text waits
// until it is done.
struct FontsSettled {
	FontsSettled() { Wait(); }

	static void
	Wait()
	{
		be_plain_font->StringWidth("x");
	}
};


// Sets (or unsets) a variable as ScopedEnv does, but only while no thread
// of the text engine reads the environment. The engine reads fontconfig's
// configuration in a thread of its own, which calls getenv, and getenv
// beside setenv or unsetenv can crash. The change and the change back both
// wait for that thread.
class ScopedEnvAfterFonts : private FontsSettled, public ScopedEnv {
public:
	ScopedEnvAfterFonts(const char* variable, const char* value)
		: FontsSettled(),
		  ScopedEnv(variable, value)
	{
	}

	// Before ScopedEnv's destructor puts the old value back.
	~ScopedEnvAfterFonts() { Wait(); }
};

} // namespace kstest

#endif // ENV_SUPPORT_H
