/*
 * The launcher's startup id (DESKTOP_STARTUP_ID) for this launch.
 *
 * It is taken out of the environment before main runs, while the process
 * has one thread: changing the environment beside a thread that reads it
 * (the text engine's fontconfig thread does) can crash that thread. Taken
 * out, it is not inherited by the programs this one starts, whose launch
 * is not the launcher's.
 */
#ifndef APP_LAUNCH_STARTUP_ID_H
#define APP_LAUNCH_STARTUP_ID_H

#include <string>

namespace BPrivate {

// The id as the launcher set it; empty when none was set.
const std::string& LaunchStartupId();

} // namespace BPrivate

#endif // APP_LAUNCH_STARTUP_ID_H
