/*
 * App: the application object and the program-wide services it owns.
 */
#include "App.h"

#include <FindDirectory.h>
#include <Path.h>

#include "AboutWindow.h"
#include "ILocale.h"
#include "IWindowPrefs.h"
#include "SettingsWindow.h"
#include "WindowList.h"


const char* const kAppSignature = "application/x-vnd.orvik.kestranesettings";
const char* const kWindowFramesFileName = "KestraneWindows";


App::App()
	: BApplication(kAppSignature)
{
	// A catalogue that exists already (a test's, say) is kept as it is.
	if (ILocale::cLocale == NULL)
		ILocale::cLocale = new ILocale();

	// Every window reads its frame from the store and registers itself when
	// it is constructed, so both exist before the first window.
	BPath path;
	find_directory(B_USER_SETTINGS_DIRECTORY, &path, false);
	path.Append(kWindowFramesFileName);
	gWindowFrames = new IWindowPrefs(path);
	gWindowList = new WindowList();
}


App::~App()
{
	// The registry goes first: the frame store writes its file when it is
	// deleted, after every window has handed back its frame. The globals
	// are cleared, so that code running later finds no service rather than
	// a deleted one.
	if (gWindowList != NULL) {
		delete gWindowList;
		gWindowList = NULL;
	}
	if (gWindowFrames != NULL) {
		delete gWindowFrames;
		gWindowFrames = NULL;
	}
}


void
App::ReadyToRun()
{
	// The one working window; closing it ends the application.
	SettingsWindow* window = new SettingsWindow();
	window->Show();
}


void
App::AboutRequested()
{
	// A new window for every request: one already open is not reused.
	AboutWindow* window = new AboutWindow();
	window->Show();
}
