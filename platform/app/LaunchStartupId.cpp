/*
 * Takes DESKTOP_STARTUP_ID out of the environment at the process's start.
 */
#include "app/LaunchStartupId.h"

#include <stdlib.h>

namespace BPrivate {

namespace {

// Made on first use: the constructor below may run before this file's
// static objects are made.
std::string&
StartupId()
{
	static std::string id;
	return id;
}


__attribute__((constructor(101))) void
TakeStartupId()
{
	if (const char* id = getenv("DESKTOP_STARTUP_ID"))
		StartupId() = id;
	unsetenv("DESKTOP_STARTUP_ID");
}

} // namespace


const std::string&
LaunchStartupId()
{
	return StartupId();
}

} // namespace BPrivate
