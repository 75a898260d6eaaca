/*
 * What the window kit tells the application kit, and the hooks through
 * which the application kit asks the interface kit to act.
 */
#ifndef APP_APP_PRIVATE_H
#define APP_APP_PRIVATE_H

#include <SupportDefs.h>

class BCursor;
class BLooper;
class BWindow;

namespace BPrivate {

// A window's constructor registers it (window and looper are the same
// object, once as each type); its destructor unregisters it. Registered
// windows are what BApplication::CountWindows, WindowAt and the default
// QuitRequested see, in the order of registration.
void RegisterWindow(BWindow* window, BLooper* looper);
void UnregisterWindow(BWindow* window);

// The registered windows' loopers, for the application's own use; NULL
// past the end.
BLooper* WindowLooperAt(int32 index);

// Brings a window to the front and activates it (the window kit sets it);
// called from the application's thread for B_SILENT_RELAUNCH, with the
// second launch's startup id (may be NULL), whose launch feedback it ends.
typedef void (*ActivateWindowHook)(BWindow* window, const char* startupId);
void SetActivateWindowHook(ActivateWindowHook hook);

// Shows a cursor: either raw 68-byte cursor data or a BCursor (the other
// argument NULL). The interface kit sets it; without it SetCursor does
// nothing.
typedef void (*SetCursorHook)(
	const void* data, const BCursor* cursor, bool sync);
void SetSetCursorHook(SetCursorHook hook);

// True in the application's thread while it answers B_ABOUT_REQUESTED:
// windows made then belong to the application's main window.
bool InAboutRequest();

// Whether signature is be_app's (compared without regard to case); false
// when there is no application.
bool IsApplicationSignature(const char* signature);

// Show, hide or obscure the cursor (true: hide, false: show).
typedef void (*HideCursorHook)(bool hide, bool obscure);
void SetHideCursorHook(HideCursorHook hook);

} // namespace BPrivate

#endif // APP_APP_PRIVATE_H
