/*
 * The entry point: one application object, run until it quits.
 */
#include <Roster.h>

#include "App.h"

// One running instance per signature: a second start brings the running one
// to the front and leaves.
extern "C" const uint32 be_app_launch_flags = B_EXCLUSIVE_LAUNCH;


int
main()
{
	App* app = new App();
	app->Run();
	delete app;
	return 0;
}
