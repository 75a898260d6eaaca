/*
 * BClipboard: data the user cut or copied, kept in a message whose fields
 * are named by MIME type. The "system" clipboard exchanges "text/plain"
 * with the host's.
 */
#ifndef CLIPBOARD_H
#define CLIPBOARD_H

#include <SupportDefs.h>

class BLooper;
class BMessage;
class BMessenger;


class BClipboard {
public:
	BClipboard(const char* name, bool transient = false);
	~BClipboard();

	const char* Name() const;

	// Blocks until the clipboard is this thread's and loads the current
	// contents (the host's text for "system").
	bool Lock();
	void Unlock();
	bool IsLocked() const;

	// The following need the clipboard locked.
	status_t Clear();
	status_t Commit();
	status_t Commit(bool failIfChanged);
	status_t Revert();
	// The data message, NULL when not locked. The clipboard owns it.
	BMessage* Data() const;
	BLooper* DataSource() const;

	// How often this object and the system have committed.
	uint32 LocalCount() const;
	uint32 SystemCount() const;

	// Targets get B_CLIPBOARD_CHANGED after each commit.
	status_t StartWatching(BMessenger target);
	status_t StopWatching(BMessenger target);

private:
	struct Impl;

	BClipboard(const BClipboard&) = delete;
	BClipboard& operator=(const BClipboard&) = delete;

	Impl* impl;
};

extern BClipboard* be_clipboard;

#endif // CLIPBOARD_H
