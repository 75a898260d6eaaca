/*
 * BInvoker: a message and a target; Invoke() sends a copy of the message
 * there. The base of controls and menu items.
 */
#ifndef INVOKER_H
#define INVOKER_H

#include <AppDefs.h>
#include <Messenger.h>
#include <OS.h>
#include <SupportDefs.h>

class BHandler;
class BLooper;
class BMessage;


class BInvoker {
public:
	BInvoker();
	// Takes message; target as in SetTarget.
	BInvoker(BMessage* message, const BHandler* handler,
		const BLooper* looper = NULL);
	BInvoker(BMessage* message, BMessenger target);
	// Deletes the message.
	virtual ~BInvoker();

	// Takes the message and deletes the one before (NULL: no message).
	virtual status_t SetMessage(BMessage* message);
	BMessage* Message() const;
	// The message's command, 0 without a message.
	uint32 Command() const;

	// A handler (of its looper), a looper's preferred handler (handler
	// NULL), or nothing (both NULL: B_OK and no target). B_BAD_VALUE when
	// the handler has no looper, B_MISMATCHED_VALUES when it belongs to
	// another looper than the one given; the target is cleared then.
	virtual status_t SetTarget(
		const BHandler* handler, const BLooper* looper = NULL);
	virtual status_t SetTarget(BMessenger messenger);

	bool IsTargetLocal() const;
	// The target handler and, in *looper, its looper (NULL when gone).
	BHandler* Target(BLooper** looper = NULL) const;
	BMessenger Messenger() const;

	// Where replies to invocations go (NULL: be_app).
	virtual status_t SetHandlerForReply(BHandler* handler);
	BHandler* HandlerForReply() const;

	// Sends a copy of message (the invoker's own when NULL) with "when"
	// (int64, microseconds) and "source" (pointer to this) added. B_BAD_VALUE
	// without a message, else the send's result.
	virtual status_t Invoke(BMessage* message = NULL);
	// Invoke for the given kind of notification (B_CONTROL_INVOKED or
	// B_CONTROL_MODIFIED); InvokeKind tells the kind meanwhile.
	status_t InvokeNotify(BMessage* message, uint32 kind = B_CONTROL_INVOKED);

	// Delivery timeout of Invoke, microseconds.
	status_t SetTimeout(bigtime_t timeout);
	bigtime_t Timeout() const;

protected:
	// The kind of the InvokeNotify in progress (B_CONTROL_INVOKED outside
	// one); *notify whether one is in progress.
	uint32 InvokeKind(bool* notify = NULL);
	void BeginInvokeNotify(uint32 kind = B_CONTROL_INVOKED);
	void EndInvokeNotify();

private:
	BInvoker(const BInvoker&) = delete;
	BInvoker& operator=(const BInvoker&) = delete;

	// The message, the target and the notify state, private to the
	// implementation.
	struct Data;
	Data* data;
};

#endif // INVOKER_H
