/*
 * WindowList: the registry of open layout windows.
 */
#include "WindowList.h"

#include <string.h>

#include <AppDefs.h>
#include <Application.h>
#include <Messenger.h>
#include <OS.h>
#include <Window.h>


// Tracks open windows as raw pointers, which it neither owns nor deletes. Adding and removing
// share one linear search, while the title lookup and the quit broadcast walk the indexes until
// the first NULL. Each public method takes the lock itself; nested calls work because BLocker lets
// its holder lock again.
WindowList* gWindowList = NULL;

static const char* const kWindowField = "window";


WindowList::WindowList()
	: BMessage(),
	  BLocker("window list")
{
}


WindowList::~WindowList()
{
}


// Takes no lock itself: the caller must hold it for as long as it uses the index.
int32
WindowList::IndexOfWindow(BWindow* window)
{
	void* item;
	for (int32 i = 0; FindPointer(kWindowField, i, &item) == B_OK; i++) {
		if (item == window)
			return i;
	}
	return -1;
}


void
WindowList::AddWindow(BWindow* window)
{
	// A NULL item would read as the end of the list.
	if (window == NULL)
		return;
	Lock();
	// Search and insertion share one lock hold, so two threads cannot both add the same window.
	if (IndexOfWindow(window) < 0)
		AddPointer(kWindowField, window);
	Unlock();
}


void
WindowList::RemoveWindow(BWindow* window)
{
	Lock();
	int32 index = IndexOfWindow(window);
	if (index >= 0) {
		RemoveData(kWindowField, index);
		// The registry is empty when no pointer field is left; make sure
		// an emptied field does not linger as one.
		type_code type;
		int32 count = 0;
		if (GetInfo(kWindowField, &type, &count) == B_OK && count == 0)
			RemoveName(kWindowField);
		// Checked only after an actual removal, so removing a window twice does not send a second
		// quit request.
		if (CountNames(B_POINTER_TYPE) == 0) {
			BMessage quit(B_QUIT_REQUESTED);
			BMessenger application(be_app);
			application.SendMessage(&quit, (BHandler*)NULL, B_INFINITE_TIMEOUT);
		}
	}
	Unlock();
}


BWindow*
WindowList::WindowAt(int32 index)
{
	Lock();
	void* item = NULL;
	if (index < 0 || FindPointer(kWindowField, index, &item) != B_OK)
		item = NULL;
	Unlock();
	return static_cast<BWindow*>(item);
}


BWindow*
WindowList::FindWindow(const char* title)
{
	if (title == NULL)
		return NULL;
	Lock();
	BWindow* found = NULL;
	for (int32 i = 0; found == NULL; i++) {
		BWindow* window = WindowAt(i);
		if (window == NULL)
			break;
		const char* windowTitle = window->Title();
		if (windowTitle != NULL && strcmp(windowTitle, title) == 0)
			found = window;
	}
	Unlock();
	return found;
}


void
WindowList::QuitAll()
{
	BMessage quit(B_QUIT_REQUESTED);
	Lock();
	// The lock keeps indexes steady: if A left A, B, C after i = 0, B would move to 0 and i = 1
	// would skip to C.
	for (int32 i = 0;; i++) {
		BWindow* window = WindowAt(i);
		if (window == NULL)
			break;
		BMessenger messenger(window);
		messenger.SendMessage(&quit, (BHandler*)NULL, B_INFINITE_TIMEOUT);
	}
	Unlock();
}
