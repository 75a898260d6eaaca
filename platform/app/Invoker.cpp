/*
 * BInvoker: a message, a target and the sending of copies.
 */
#include <Invoker.h>

#include <Handler.h>
#include <Looper.h>
#include <Message.h>


BInvoker::BInvoker()
	: message(NULL),
	  replyHandler(NULL),
	  timeout(B_INFINITE_TIMEOUT),
	  notifyKind(B_CONTROL_INVOKED),
	  notifying(false)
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
	delete message;
}


status_t
BInvoker::SetMessage(BMessage* newMessage)
{
	if (newMessage == message)
		return B_OK;
	delete message;
	message = newMessage;
	return B_OK;
}


BMessage*
BInvoker::Message() const
{
	return message;
}


uint32
BInvoker::Command() const
{
	return message != NULL ? message->what : 0;
}


status_t
BInvoker::SetTarget(const BHandler* handler, const BLooper* looper)
{
	messenger = BMessenger();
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
		messenger = target;
	return status;
}


status_t
BInvoker::SetTarget(BMessenger target)
{
	messenger = target;
	return B_OK;
}


bool
BInvoker::IsTargetLocal() const
{
	return messenger.IsTargetLocal();
}


BHandler*
BInvoker::Target(BLooper** looper) const
{
	return messenger.Target(looper);
}


BMessenger
BInvoker::Messenger() const
{
	return messenger;
}


status_t
BInvoker::SetHandlerForReply(BHandler* handler)
{
	replyHandler = handler;
	return B_OK;
}


BHandler*
BInvoker::HandlerForReply() const
{
	return replyHandler;
}


status_t
BInvoker::Invoke(BMessage* invokeMessage)
{
	if (invokeMessage == NULL)
		invokeMessage = message;
	if (invokeMessage == NULL)
		return B_BAD_VALUE;
	BMessage copy(*invokeMessage);
	copy.AddInt64("when", system_time());
	copy.AddPointer("source", this);
	return messenger.SendMessage(&copy, replyHandler, timeout);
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
	timeout = newTimeout;
	return B_OK;
}


bigtime_t
BInvoker::Timeout() const
{
	return timeout;
}


uint32
BInvoker::InvokeKind(bool* notify)
{
	if (notify != NULL)
		*notify = notifying;
	return notifying ? notifyKind : (uint32)B_CONTROL_INVOKED;
}


void
BInvoker::BeginInvokeNotify(uint32 kind)
{
	notifyKind = kind;
	notifying = true;
}


void
BInvoker::EndInvokeNotify()
{
	notifyKind = B_CONTROL_INVOKED;
	notifying = false;
}
