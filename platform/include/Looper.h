/*
 * BLooper: a thread with a message queue and a re-entrant lock, handling its
 * messages one at a time, each with the looper locked.
 *
 * Life cycle. A new looper is locked by the thread that constructs it. Run()
 * starts the looper's thread and gives up that one lock, also when another
 * thread calls Run while the maker holds nothing but it. Quit() ends it: from
 * another thread (which must hold the lock, or it is taken) Quit waits until
 * the loop has ended and the looper is deleted; from the looper's own thread
 * it does not return: the stack unwinds to the loop (destructors of locals
 * run while the looper still exists) and the looper then deletes itself. A
 * looper that never ran is deleted by Quit at once. Never delete a running
 * looper with delete.
 *
 * Handling a message (the looper's thread, lock held):
 *  1. the target: an explicit handler of this looper; or, for a message
 *     posted to the preferred handler, PreferredHandler() at that moment
 *     (the looper itself when there is none); a subclass may route it
 *     elsewhere by overriding MessageTarget();
 *  2. the common filters, then the target's own filters, each list in the
 *     order the filters were added, each filter asked only when the message
 *     matches its command, delivery and source; a filter may hand the
 *     message to another handler of this looper, whose filters then run
 *     too; the first B_SKIP_MESSAGE ends the handling;
 *  3. DispatchMessage(message, target): B_QUIT_REQUESTED to the looper
 *     calls QuitRequested() and, when it agrees, Quit(); everything else
 *     goes to target->MessageReceived();
 *  4. the message is deleted (unless DetachCurrentMessage took it); a sender
 *     still waiting for an answer then gets B_NO_REPLY;
 *  5. MessageHandled(queueEmpty) lets a subclass finish its work, e.g. a
 *     window repaints its update region once the queue has drained.
 * Subclasses that handle messages of their own (a window routing host
 * events) call FilterAndDispatch() to give a message the same treatment.
 */
#ifndef LOOPER_H
#define LOOPER_H

#include <Handler.h>
#include <List.h>
#include <OS.h>
#include <SupportDefs.h>

class BList;
class BMessage;
class BMessageFilter;
class BMessageQueue;

// Messages a looper's queue holds before senders have to wait.
#define B_LOOPER_PORT_DEFAULT_CAPACITY 200


class BLooper : public BHandler {
public:
	BLooper(const char* name = NULL, int32 priority = B_NORMAL_PRIORITY,
		int32 portCapacity = B_LOOPER_PORT_DEFAULT_CAPACITY);
	// The archiving constructor: the name ("_name") and the queue's
	// capacity ("_port_cap") from the archive.
	BLooper(BMessage* data);
	// Deletes the handlers' filters it owns, the queued messages and the
	// common filters; called by the looper's own thread after Quit (or by
	// Quit of a looper that never ran).
	virtual ~BLooper() override;

	// A new BLooper from an archive of one, NULL for another archive.
	static BArchivable* Instantiate(BMessage* data);
	// Adds the name and the queue's capacity.
	virtual status_t Archive(BMessage* data, bool deep = true) const override;

	// Queues a message (a copy of it; the caller keeps message). Without
	// a handler the looper itself is the target; with handler NULL given
	// explicitly, the preferred handler at dispatch time. An explicit
	// handler of another looper gives B_MISMATCHED_VALUES; replies go to
	// replyTo (NULL: to be_app). Never waits: B_WOULD_BLOCK on a full
	// queue, B_BAD_PORT_ID once the looper quit.
	status_t PostMessage(uint32 command);
	status_t PostMessage(BMessage* message);
	status_t PostMessage(
		uint32 command, BHandler* handler, BHandler* replyTo = NULL);
	status_t PostMessage(
		BMessage* message, BHandler* handler, BHandler* replyTo = NULL);

	// After the filters: B_QUIT_REQUESTED for the looper itself asks
	// QuitRequested() and then quits; everything else goes to
	// handler->MessageReceived(message).
	virtual void DispatchMessage(BMessage* message, BHandler* handler);
	virtual void MessageReceived(BMessage* message) override;

	// The message being handled, NULL between messages.
	BMessage* CurrentMessage() const;
	// Takes the current message from the looper: the caller deletes it.
	BMessage* DetachCurrentMessage();
	BMessageQueue* MessageQueue() const;
	bool IsMessageWaiting() const;

	// Handlers; the looper must be locked. A looper is its own handler 0.
	void AddHandler(BHandler* handler);
	bool RemoveHandler(BHandler* handler);
	int32 CountHandlers() const;
	BHandler* HandlerAt(int32 index) const;
	int32 IndexOf(BHandler* handler) const;

	// The target of messages posted to no handler in particular; NULL
	// makes the looper itself the target. The handler must belong here.
	BHandler* PreferredHandler() const;
	void SetPreferredHandler(BHandler* handler);

	// Starts the looper's thread and unlocks the looper once; the thread's
	// id, or an error (B_BAD_VALUE when it runs already).
	virtual thread_id Run();
	virtual void Quit();
	// Asked for B_QUIT_REQUESTED; the default agrees.
	virtual bool QuitRequested();

	// Re-entrant: the thread holding the lock may lock again and must
	// balance every Lock with an Unlock. Lock() is false when the looper is
	// gone or going.
	bool Lock();
	void Unlock();
	// Whether the calling thread holds the lock.
	bool IsLocked() const;
	// B_OK, B_TIMED_OUT, or B_BAD_VALUE when the looper is gone.
	status_t LockWithTimeout(bigtime_t timeout);

	// The looper's thread, -1 before Run.
	thread_id Thread() const;
	team_id Team() const;
	// The looper whose thread that is (a running looper only), else NULL.
	static BLooper* LooperForThread(thread_id thread);

	thread_id LockingThread() const;
	int32 CountLocks() const;
	int32 CountLockRequests() const;
	sem_id Sem() const;

	// Filters every message of the looper sees before the handler's own;
	// the looper owns them. The looper must be locked.
	virtual void AddCommonFilter(BMessageFilter* filter);
	virtual bool RemoveCommonFilter(BMessageFilter* filter);
	virtual void SetCommonFilterList(BList* filters);
	BList* CommonFilterList() const;

protected:
	// Decides which handler a queued message goes to before the filters
	// run. target is the handler it was posted to (NULL when none was
	// named); usePreferred tells that it was posted to the preferred
	// handler. The default gives target, the preferred handler or this
	// looper; a window sends pointer messages to the view under the
	// pointer. Looper locked, looper's thread.
	virtual BHandler* MessageTarget(
		BMessage* message, BHandler* target, bool usePreferred);

	// Runs the common and the target's filters and then DispatchMessage,
	// making message the current message meanwhile. Takes the message and
	// deletes it afterwards unless a handler detached it. Returns the
	// handler it went to (not to be used after the call), NULL when a
	// filter skipped it. Looper locked, looper's thread.
	BHandler* FilterAndDispatch(BMessage* message, BHandler* target);

	// Called, lock held, after each message the loop handled; queueEmpty
	// when no other message waits. The default does nothing.
	virtual void MessageHandled(bool queueEmpty);

private:
	friend class BApplication;
	friend class BHandler;
	friend class BMessenger;
	friend struct BPrivate::LooperAccess;

	BLooper(const BLooper&) = delete;
	BLooper& operator=(const BLooper&) = delete;

	void Init(int32 portCapacity);

	// Threads, locks and the queue, private to the implementation.
	struct Data;
	Data* data;
};

#endif // LOOPER_H
