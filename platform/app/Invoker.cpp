/*
 * BInvoker: a message, a target and the sending of copies.
 */
#include <Invoker.h>

#include <Handler.h>
#include <Looper.h>
#include <Message.h>


// Holds a message and a target, and sends a stamped copy of the message on each Invoke. The
// invoker owns its message: it deletes it when another is set or when the invoker itself goes. The
// reply handler and the timeout are passed along with each send. The notify kind is state kept
// only between BeginInvokeNotify and EndInvokeNotify, where InvokeKind can read it during the
// call.
struct BInvoker::Data {
	BMessage* message = NULL;
	BMessenger messenger;
	BHandler* replyHandler = NULL;
	bigtime_t timeout = B_INFINITE_TIMEOUT;
	uint32 notifyKind = B_CONTROL_INVOKED;
	bool notifying = false;
};


BInvoker::BInvoker()
	: data(new Data)
{
}


BInvoker::BInvoker(
	BMessage* invokeMessage, const BHandler* handler, const BLooper* looper)
	: BInvoker()
{
	SetMessage(invokeMessage);
	SetTarget(handler, looper);
}


BInvoker::BInvoker(BMessage* invokeMessage, BMessenger target)
	: BInvoker()
{
	SetMessage(invokeMessage);
	SetTarget(target);
}


BInvoker::~BInvoker()
{
	delete data->message;
	delete data;
}


status_t
BInvoker::SetMessage(BMessage* newMessage)
{
	// Setting the same message again must not delete it, as it would stay in use.
	if (newMessage == data->message)
		return B_OK;
	delete data->message;
	data->message = newMessage;
	return B_OK;
}


BMessage*
BInvoker::Message() const
{
	return data->message;
}


uint32
BInvoker::Command() const
{
	return data->message != NULL ? data->message->what : 0;
}


status_t
BInvoker::SetTarget(const BHandler* handler, const BLooper* looper)
{
	// The old target is dropped first, so after a failure the invoker has no target rather than
	// the former one. A looper without a handler is accepted; a handler must already belong to a
	// looper, and to the given one if both are passed.
	data->messenger = BMessenger();
	if (handler == NULL && looper == NULL)
		return B_OK;
	if (handler != NULL) {
		BLooper* owner = handler->Looper();
		if (owner == NULL)
			return B_BAD_VALUE;
		if (looper != NULL && looper != owner)
			return B_MISMATCHED_VALUES;
	}
	status_t status;
	BMessenger target(handler, looper, &status);
	if (status == B_OK)
		data->messenger = target;
	return status;
}


status_t
BInvoker::SetTarget(BMessenger target)
{
	data->messenger = target;
	return B_OK;
}


bool
BInvoker::IsTargetLocal() const
{
	return data->messenger.IsTargetLocal();
}


BHandler*
BInvoker::Target(BLooper** looper) const
{
	return data->messenger.Target(looper);
}


BMessenger
BInvoker::Messenger() const
{
	return data->messenger;
}


status_t
BInvoker::SetHandlerForReply(BHandler* handler)
{
	data->replyHandler = handler;
	return B_OK;
}


BHandler*
BInvoker::HandlerForReply() const
{
	return data->replyHandler;
}


status_t
BInvoker::Invoke(BMessage* invokeMessage)
{
	if (invokeMessage == NULL)
		invokeMessage = data->message;
	if (invokeMessage == NULL)
		return B_BAD_VALUE;
	// The fields go into a copy, so the stored message does not gather another "when" and "source"
	// with every call.
	BMessage copy(*invokeMessage);
	copy.AddInt64("when", system_time());
	copy.AddPointer("source", this);
	return data->messenger.SendMessage(
		&copy, data->replyHandler, data->timeout);
}


status_t
BInvoker::InvokeNotify(BMessage* invokeMessage, uint32 kind)
{
	BeginInvokeNotify(kind);
	status_t status = Invoke(invokeMessage);
	EndInvokeNotify();
	return status;
}


status_t
BInvoker::SetTimeout(bigtime_t newTimeout)
{
	data->timeout = newTimeout;
	return B_OK;
}


bigtime_t
BInvoker::Timeout() const
{
	return data->timeout;
}


uint32
BInvoker::InvokeKind(bool* notify)
{
	if (notify != NULL)
		*notify = data->notifying;
	return data->notifying ? data->notifyKind : (uint32)B_CONTROL_INVOKED;
}


void
BInvoker::BeginInvokeNotify(uint32 kind)
{
	data->notifyKind = kind;
	data->notifying = true;
}


void
BInvoker::EndInvokeNotify()
{
	// Pairs do not nest: the first end returns to B_CONTROL_INVOKED, even if an outer begin set
	// another kind.
	data->notifyKind = B_CONTROL_INVOKED;
	data->notifying = false;
}
