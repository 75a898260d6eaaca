/*
 * Programs the stand-in Deskbar and input server keep running: the
 * replicant of a Deskbar item and the service of an input-server filter.
 *
 * Only the platform's own add-ons are ever run: the executable of that
 * name in the add-on folder the platform installed (beside the running
 * program, or where the build put them), the user's or root's, writable by
 * nobody else. Each running one holds a lock on a file of the boot volume
 * ("/boot/var/run/<group>/<name>.lock", which also records its process
 * id), so that any process of the volume can tell whether it runs and stop
 * it.
 */
#ifndef DESKBAR_SERVICE_PROCESS_H
#define DESKBAR_SERVICE_PROCESS_H

#include <string>
#include <vector>

namespace BPrivate {

// The host path of the platform's own add-on of that leaf name when it is
// one that may be run; "" otherwise.
std::string PlatformAddOn(const std::string& leaf);

// Starts executable (a path PlatformAddOn gave) as a program of its own
// session, unless one of that group and name already runs. True when one
// runs afterwards.
bool StartService(
	const char* group, const std::string& name, const std::string& executable);

// Stops the running one of that group and name (TERM, then KILL when it
// does not end within a few seconds) and returns once it has ended. True
// when none runs afterwards.
bool StopService(const char* group, const std::string& name);

// For the program itself: makes sure it holds its lock. A program the
// stand-in started holds it already (descriptor 3); one started otherwise
// (at login, by hand) takes it now and records its id. False when another
// one of that group and name runs: then this one should end.
bool HoldServiceLock(const char* group, const std::string& name);

// The names of the running ones of a group.
std::vector<std::string> RunningServices(const char* group);

} // namespace BPrivate

#endif // DESKBAR_SERVICE_PROCESS_H
