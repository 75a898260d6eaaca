/*
 * BHandler: an object that receives messages in the thread of the looper it
 * belongs to. Handlers form a chain (NextHandler): a message a handler does
 * not understand climbs the chain; at its end a sender that waits for an
 * answer gets B_MESSAGE_NOT_UNDERSTOOD.
 */
#ifndef HANDLER_H
#define HANDLER_H

#include <List.h>
#include <OS.h>
#include <SupportDefs.h>

class BList;
class BLooper;
class BMessage;
class BMessageFilter;

namespace BPrivate {
struct LooperAccess;
}


class BHandler {
public:
	explicit BHandler(const char* name = NULL);
	// Deletes the handler's filters. A handler still attached to a looper
	// must be removed from it first (the looper's lock held).
	virtual ~BHandler();

	// The default passes the message to the next handler; at the end of the
	// chain an awaited message is answered with B_MESSAGE_NOT_UNDERSTOOD.
	virtual void MessageReceived(BMessage* message);

	// The looper the handler belongs to, NULL when none.
	BLooper* Looper() const;

	void SetName(const char* name);
	const char* Name() const;

	// Where messages this handler does not understand go; AddHandler makes
	// it the looper unless one was set. A window names the application.
	virtual void SetNextHandler(BHandler* handler);
	BHandler* NextHandler() const;

	// The handler owns its filters: it deletes them with itself. A filter
	// belongs to one handler or looper at a time; adding one that already
	// belongs elsewhere does nothing. The looper must be locked when the
	// handler is attached to one.
	virtual void AddFilter(BMessageFilter* filter);
	// Gives the filter back to the caller; false when it is not here.
	virtual bool RemoveFilter(BMessageFilter* filter);
	// Replaces (and deletes) the current filters with the list's; the
	// handler takes the list.
	virtual void SetFilterList(BList* filters);
	// The filters in the order they run; NULL when there are none.
	BList* FilterList();

	// Lock the looper this handler belongs to. B_BAD_VALUE when it has
	// none, B_MISMATCHED_VALUES when the handler moved to another looper
	// while waiting (nothing stays locked then), B_TIMED_OUT.
	bool LockLooper();
	status_t LockLooperWithTimeout(bigtime_t timeout);
	void UnlockLooper();

private:
	friend class BLooper;
	friend class BMessenger;
	friend struct BPrivate::LooperAccess;

	BHandler(const BHandler&) = delete;
	BHandler& operator=(const BHandler&) = delete;

	void SetLooper(BLooper* looper);

	char* name;
	BLooper* looper;
	BHandler* nextHandler;
	BList* filters;
	// Names this handler in the process-wide registry of message targets,
	// so that a messenger to a deleted handler fails instead of touching
	// freed memory. Never reused.
	int32 token;
};

#endif // HANDLER_H
