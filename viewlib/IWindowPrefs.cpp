/*
 * IWindowPrefs: the window frame store and its frames file.
 */
#include "IWindowPrefs.h"

#include <File.h>
#include <Locker.h>
#include <Message.h>

#include "IAtomicWrite.h"


IWindowPrefs* gWindowFrames = NULL;


IWindowPrefs::IWindowPrefs(BPath path)
	: framesPath(path),
	  frames(new BMessage(kFramesWhat)),
	  framesLock(new BLocker("window frames"))
{
	// A damaged file leaves whatever the unflatten left, an empty message;
	// the store goes on with it and writes a valid file at the end.
	BFile file(framesPath.Path(), B_READ_ONLY);
	if (file.InitCheck() == B_OK)
		frames->Unflatten(&file);
}


IWindowPrefs::~IWindowPrefs()
{
	// Written through a temporary file, so that a failed or interrupted
	// write keeps the frames of the previous run instead of a torn file.
	if (framesPath.Path() != NULL)
		i_store_message(framesPath.Path(), *frames);
	delete frames;
	delete framesLock;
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
