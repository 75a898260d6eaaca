/*
 * A tiny exclusively launched application for the tests. It appends what
 * happens to it to the log file named by its first argument:
 *   "constructed <pid>" once its application object exists,
 *   "ready <pid>" when it runs,
 *   "activated <pid>" when a second start asked it to come forward,
 *   "startup <id> <pid>" with the startup id that start passed on,
 *   "startup id in the environment <pid>" when main still sees
 *   DESKTOP_STARTUP_ID,
 *   "ended <pid>" when Run has returned.
 * With "quit-when-ready" as the second argument it quits as soon as it
 * runs; otherwise it quits after its first activation (or after 20 s).
 */
#include <AppDefs.h>
#include <Application.h>
#include <Looper.h>
#include <Message.h>
#include <MessageRunner.h>
#include <Roster.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "app/AppPrivate.h"

// One build states its flags in code; the other leaves them to the
// executable's attribute.
#ifndef KS_FLAGS_FROM_ATTRIBUTE
extern "C" const uint32 be_app_launch_flags = B_EXCLUSIVE_LAUNCH;
#endif

namespace {

const char* kSignature = "application/x-vnd.kestrane-exclusive-test";
const char* sLogPath = NULL;


void
Log(const char* what)
{
	FILE* log = fopen(sLogPath, "a");
	if (log == NULL)
		return;
	fprintf(log, "%s %d\n", what, (int)getpid());
	fclose(log);
}


class ExclusiveApp : public BApplication {
public:
	explicit ExclusiveApp(bool quitOnReady)
		: BApplication(kSignature),
		  quitWhenReady(quitOnReady)
	{
	}

	~ExclusiveApp() override { delete safety; }

	void
	ReadyToRun() override
	{
		// Stands in for the program's window, which a relaunch activates.
		window = new BLooper("window");
		BPrivate::RegisterWindow(reinterpret_cast<BWindow*>(window), window);
		window->Run();
		BPrivate::SetActivateWindowHook([](BWindow*, const char* id) {
			Log(("startup " + std::string(id != NULL ? id : "")).c_str());
			Log("activated");
			be_app->PostMessage(B_QUIT_REQUESTED);
		});
		BMessage quit(B_QUIT_REQUESTED);
		safety = new BMessageRunner(BMessenger(this), &quit, 20000000, 1);
		Log("ready");
		if (quitWhenReady)
			PostMessage(B_QUIT_REQUESTED);
	}

	bool
	QuitRequested() override
	{
		if (window != NULL) {
			BPrivate::UnregisterWindow(reinterpret_cast<BWindow*>(window));
			if (window->Lock())
				window->Quit();
			window = NULL;
		}
		return true;
	}

private:
	bool quitWhenReady;
	BLooper* window = NULL;
	BMessageRunner* safety = NULL;
};

} // namespace


int
main(int argc, char** argv)
{
	if (argc < 2)
		return 2;
	sLogPath = argv[1];
	if (getenv("DESKTOP_STARTUP_ID") != NULL)
		Log("startup id in the environment");
	bool quitWhenReady = argc > 2 && strcmp(argv[2], "quit-when-ready") == 0;
	ExclusiveApp app(quitWhenReady);
	Log("constructed");
	app.Run();
	Log("ended");
	return 0;
}
