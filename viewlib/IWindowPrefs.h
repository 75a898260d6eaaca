/*
 * IWindowPrefs: the window frame store. It keeps one rectangle per window
 * key in memory, reads them from the frames file when it is created and
 * writes them back when it is destroyed.
 */
#ifndef IWINDOW_PREFS_H
#define IWINDOW_PREFS_H

#include <Path.h>
#include <Rect.h>
#include <SupportDefs.h>

class BLocker;
class BMessage;


class IWindowPrefs {
public:
	// Reads the frames file at path; a missing or unreadable file leaves the
	// store empty.
	explicit IWindowPrefs(BPath path);
	// Writes every frame back to the file in one piece.
	virtual ~IWindowPrefs();

	// The frame stored under name, or defaultFrame when there is none (or
	// name is NULL). Safe from any thread.
	BRect GetRect(const char* name, BRect defaultFrame);
	// Replaces the frame stored under name; a NULL name stores nothing.
	// Safe from any thread.
	void StoreRect(const char* name, BRect frame);

	// Writes every frame to the file now, as the destructor does. Safe
	// from any thread.
	void WriteFile();

	static constexpr uint32 kFramesWhat = 'iwpm';

private:
	IWindowPrefs(const IWindowPrefs&) = delete;
	IWindowPrefs& operator=(const IWindowPrefs&) = delete;

	BPath framesPath;
	BMessage* frames;
	BLocker* framesLock;
};

extern IWindowPrefs* gWindowFrames;

#endif // IWINDOW_PREFS_H
