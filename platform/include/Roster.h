/*
 * BRoster: what is known about applications: the running one, and the
 * applications the host prefers for a type, which Launch starts.
 *
 * Types map to the host's as follows: "text/html" is text/html, or the
 * handler of the http/https scheme when the argument is such a URL;
 * "text/x-email" is the handler of mailto; "application/x-vnd.Be.URL.ftp"
 * that of ftp; another type is looked up as it is. Arguments reach the
 * application as single arguments, never through a shell; a path (a
 * "/boot/..." path is mapped to its place on the host) is passed as a file.
 */
#ifndef ROSTER_H
#define ROSTER_H

#include <Entry.h>
#include <OS.h>
#include <StorageDefs.h>
#include <SupportDefs.h>

class BList;
class BMessage;

// Launch flags.
#define B_SINGLE_LAUNCH (0x0)
#define B_MULTIPLE_LAUNCH (0x1)
#define B_EXCLUSIVE_LAUNCH (0x2)
#define B_LAUNCH_MASK (0x3)
#define B_BACKGROUND_APP (0x4)
#define B_ARGV_ONLY (0x8)
#define _B_APP_INFO_RESERVED1_ (0x10000000)

// The launch flags of this program, which BeOS reads from the executable's
// "BEOS:APP_FLAGS" resource. A program states its own by defining this
// variable once, in any of its source files:
//     extern "C" const uint32 be_app_launch_flags = B_EXCLUSIVE_LAUNCH;
// Without a definition the flags come from the executable's
// "BEOS:APP_FLAGS" attribute (B_APP_FLAGS_TYPE), else B_MULTIPLE_LAUNCH.
extern "C" const uint32 be_app_launch_flags __attribute__((weak));

struct app_info {
	app_info();
	~app_info();

	// -1 each when the application is not running.
	thread_id thread;
	team_id team;
	port_id port;
	uint32 flags;
	// The executable.
	entry_ref ref;
	char signature[B_MIME_TYPE_LENGTH];
};


class BRoster {
public:
	BRoster();
	~BRoster();

	// Only this process's application is known as running.
	bool IsRunning(const char* signature) const;
	team_id TeamFor(const char* signature) const;
	status_t GetAppInfo(const char* signature, app_info* info) const;
	status_t GetRunningAppInfo(team_id team, app_info* info) const;
	status_t GetActiveAppInfo(app_info* info) const;

	// The executable of the application preferred for the type: B_OK;
	// B_LAUNCH_FAILED_NO_PREFERRED_APP when the host has none;
	// B_LAUNCH_FAILED_APP_NOT_FOUND when its program cannot be found;
	// B_BAD_VALUE for a missing or malformed type. The signature of this
	// program finds this program.
	status_t FindApp(const char* type, entry_ref* app) const;
	status_t FindApp(entry_ref* ref, entry_ref* app) const;

	// Starts the preferred application of the type with the arguments
	// (see above). B_OK once started (what the application then does is not
	// waited for); B_ALREADY_RUNNING when the type names this running
	// program; the FindApp errors; B_LAUNCH_FAILED when the host could not
	// start it. *team is -1: a started program is another process family.
	status_t Launch(
		const char* type, BMessage* message = NULL, team_id* team = NULL) const;
	status_t Launch(
		const char* type, BList* messages, team_id* team = NULL) const;
	status_t Launch(
		const char* type, int argc, char** args, team_id* team = NULL) const;
	status_t Launch(const char* type, int argc, const char* const* args,
		team_id* team = NULL) const;
	// Opens the file with the application preferred for its type.
	status_t Launch(const entry_ref* ref, const BMessage* message = NULL,
		team_id* team = NULL) const;
	status_t Launch(const entry_ref* ref, int argc, const char* const* args,
		team_id* team = NULL) const;

private:
	BRoster(const BRoster&) = delete;
	BRoster& operator=(const BRoster&) = delete;
};

extern const BRoster* be_roster;

#endif // ROSTER_H
