/*
 * IWindowPrefs: the window frame store and its frames file.
 */
#include "IWindowPrefs.h"

#include <File.h>
#include <Locker.h>
#include <Message.h>

#include "IAtomicWrite.h"


IWindowPrefs* gWindowFrames = NULL;

// A frame takes some 30 bytes; a program has a few windows.
static const off_t kMaxFramesFileSize = 64 * 1024;


IWindowPrefs::IWindowPrefs(BPath path)
	: framesPath(path),
	  frames(new BMessage(kFramesWhat)),
	  framesLock(new BLocker("window frames"))
{
	// A regular file of the size a few frames take; anything else is no
	// frames file and leaves the store empty. A damaged file leaves
	// whatever the unflatten left, an empty message; the store goes on with
	// it and writes a valid file at the end.
	BFile file(framesPath.Path(), B_READ_ONLY);
	off_t size;
	if (file.InitCheck() == B_OK && file.GetSize(&size) == B_OK
		&& size <= kMaxFramesFileSize)
		frames->Unflatten(&file);
}


IWindowPrefs::~IWindowPrefs()
{
	WriteFile();
	delete frames;
	delete framesLock;
}


void
IWindowPrefs::WriteFile()
{
	// Written through a temporary file, so that a failed or interrupted
	// write keeps the frames of the previous run instead of a torn file.
	if (framesPath.Path() == NULL)
		return;
	framesLock->Lock();
	i_store_message(framesPath.Path(), *frames);
	framesLock->Unlock();
}


BRect
IWindowPrefs::GetRect(const char* name, BRect defaultFrame)
{
	BRect frame = defaultFrame;
	framesLock->Lock();
	BRect stored;
	if (name != NULL && frames->FindRect(name, &stored) == B_OK)
		frame = stored;
	framesLock->Unlock();
	return frame;
}


void
IWindowPrefs::StoreRect(const char* name, BRect frame)
{
	if (name == NULL)
		return;
	framesLock->Lock();
	frames->RemoveName(name);
	frames->AddRect(name, frame);
	framesLock->Unlock();
}
