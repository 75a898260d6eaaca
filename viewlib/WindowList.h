/*
 * WindowList: the registry of the application's open layout windows. The
 * windows are the items of the pointer field "window" of the registry's own
 * message, guarded by its own lock. Removing the last window asks the
 * application to quit.
 */
#ifndef WINDOW_LIST_H
#define WINDOW_LIST_H

#include <Locker.h>
#include <Message.h>
#include <SupportDefs.h>

class BWindow;


class WindowList : public BMessage, public BLocker {
public:
	WindowList();
	virtual ~WindowList() override;

	// Registers window once; adding it again changes nothing.
	void AddWindow(BWindow* window);
	// Forgets window. When that leaves no window, one B_QUIT_REQUESTED goes
	// to the application. An unknown window changes nothing and sends
	// nothing.
	void RemoveWindow(BWindow* window);

	// The window at index in order of registration, NULL when out of range.
	BWindow* WindowAt(int32 index);
	// The first registered window whose title equals title byte for byte.
	BWindow* FindWindow(const char* title);
	// Sends one B_QUIT_REQUESTED to every registered window and returns at
	// once; the windows quit in their own threads.
	void QuitAll();

private:
	WindowList(const WindowList&) = delete;
	WindowList& operator=(const WindowList&) = delete;

	int32 IndexOfWindow(BWindow* window);
};

extern WindowList* gWindowList;

#endif // WINDOW_LIST_H
