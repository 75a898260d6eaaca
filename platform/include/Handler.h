/*
 * BHandler: an object that receives messages in the thread of the looper it
 * belongs to. Handlers form a chain (NextHandler): a message a handler does
 * not understand climbs the chain; at its end a sender that waits for an
 * answer gets B_MESSAGE_NOT_UNDERSTOOD.
 */
#ifndef HANDLER_H
#define HANDLER_H

#include <Archivable.h>
#include <List.h>
#include <OS.h>
#include <SupportDefs.h>

class BList;
class BLooper;
class BMessage;
class BMessageFilter;
class BMessenger;

// Notices from SendNotices have what B_OBSERVER_NOTICE_CHANGE, the code of
// the change in this int32 field and the notice's own what in the other.
#define B_OBSERVE_WHAT_CHANGE "be:observe_change_what"
#define B_OBSERVE_ORIGINAL_WHAT "be:observe_orig_what"
// The what that stands for every change.
const uint32 B_OBSERVER_OBSERVE_ALL = 0xffffffff;

namespace BPrivate {
struct LooperAccess;
}


class BHandler : public BArchivable {
public:
	explicit BHandler(const char* name = NULL);
	// The archiving constructor: the name from the archive's "_name".
	BHandler(BMessage* data);
	// Deletes the handler's filters. A handler still attached to a looper
	// must be removed from it first (the looper's lock held).
	virtual ~BHandler() override;

	// A new BHandler from an archive of one, NULL for another archive.
	static BArchivable* Instantiate(BMessage* data);
	// Adds the name as "_name".
	virtual status_t Archive(BMessage* data, bool deep = true) const override;

	// The default takes the requests of handlers that start or stop
	// watching this one and passes anything else to the next handler; at
	// the end of the chain an awaited message is answered with
	// B_MESSAGE_NOT_UNDERSTOOD. An override passes what it does not handle
	// to the inherited MessageReceived.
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
	// Observing. The BMessenger forms make this handler watch the target
	// (a request goes to the target's looper); the BHandler forms make the
	// observer watch this handler (call them with this handler's looper
	// locked). An observer must belong to a looper: B_BAD_HANDLER
	// otherwise. Watching what B_OBSERVER_OBSERVE_ALL (or the All forms)
	// takes every notice.
	status_t StartWatching(BMessenger target, uint32 what);
	status_t StartWatchingAll(BMessenger target);
	status_t StopWatching(BMessenger target, uint32 what);
	status_t StopWatchingAll(BMessenger target);
	status_t StartWatching(BHandler* observer, uint32 what);
	status_t StartWatchingAll(BHandler* observer);
	status_t StopWatching(BHandler* observer, uint32 what);
	status_t StopWatchingAll(BHandler* observer);
	// Sends every observer of what a copy of notice (or an empty message)
	// as B_OBSERVER_NOTICE_CHANGE; observers that are gone are dropped.
	virtual void SendNotices(uint32 what, const BMessage* notice = NULL);
	// Whether anybody watches this handler.
	bool IsWatched() const;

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
	status_t SendWatchRequest(BMessenger& target, uint32 command, uint32 what);

	struct ObserverList;
	// The observers, made on first use when create is set; else NULL
	// while nobody watches.
	ObserverList* Observers(bool create) const;

	// The name, the looper, the chain, the filters, the token and the
	// observers, private to the implementation.
	struct Data;
	Data* data;
};

#endif // HANDLER_H
