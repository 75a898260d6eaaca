/*
 * The delivery state of a BMessage, for the messaging kit (loopers,
 * messengers, windows, drag and drop). BMessage keeps the state but none of
 * the mechanics: replying and releasing a waiting sender go through the
 * hooks below, which the messaging kit sets while static objects are
 * constructed. Until then SendReply gives B_BAD_REPLY and nothing is
 * released.
 *
 * The delivery state is never copied with a message and never flattened.
 */
#ifndef APP_MESSAGE_PRIVATE_H
#define APP_MESSAGE_PRIVATE_H

#include <Message.h>

#include "app/MessageFields.h"

class BHandler;
class BLooper;
class BMessenger;

// Sends reply as the answer to original (every SendReply form ends here).
// replyTo: where answers to the reply go (NULL: nowhere). replyToReply:
// when not NULL, wait for the answer to the reply and store it there, with
// replyTimeout. The hook sets original's replySent on success; it returns
// B_DUPLICATE_REPLY when a reply was sent already and B_BAD_REPLY when
// original has no return address.
extern status_t (*gMessageSendReply)(BMessage* original, BMessage* reply,
	BHandler* replyTo, BMessage* replyToReply, bigtime_t sendTimeout,
	bigtime_t replyTimeout);

// Called by ~BMessage while replyWaiter is set and no reply was sent: the
// waiting sender must be woken with a B_NO_REPLY answer. The hook may clear
// replyWaiter; it must not delete the message.
extern void (*gMessageReleaseDelivery)(BMessage* message);

// Fills *address with where replies to message go; a default messenger
// when there is nowhere. When unset, ReturnAddress gives a default
// messenger.
extern void (*gMessageReturnAddress)(
	const BMessage* message, BMessenger* address);

namespace BPrivate {

// Access to the delivery fields of a message. Names of the dropped-message
// fields are those the message itself carries.
struct MessageAccess {
	static constexpr const char* kDropPointField = "_drop_point_";
	static constexpr const char* kDropOffsetField = "_drop_offset_";

	static bool
	WasDelivered(const BMessage* m)
	{
		return m->data->wasDelivered;
	}
	static void
	SetWasDelivered(BMessage* m, bool value)
	{
		m->data->wasDelivered = value;
	}

	static bool
	WasDropped(const BMessage* m)
	{
		return m->data->wasDropped;
	}
	// Marks a message as dropped and stores the points in its fields
	// (replacing earlier ones).
	static status_t SetDropped(
		BMessage* m, BPoint dropPoint, BPoint dropOffset);
	static void
	SetWasDropped(BMessage* m, bool value)
	{
		m->data->wasDropped = value;
	}

	static bool
	IsReply(const BMessage* m)
	{
		return m->data->isReply;
	}
	static void
	SetIsReply(BMessage* m, bool value)
	{
		m->data->isReply = value;
	}

	static void
	SetSourceRemote(BMessage* m, bool value)
	{
		m->data->sourceRemote = value;
	}

	static bool
	ReplySent(const BMessage* m)
	{
		return m->data->replySent;
	}
	static void
	SetReplySent(BMessage* m, bool value)
	{
		m->data->replySent = value;
	}

	static BLooper*
	ReplyLooper(const BMessage* m)
	{
		return m->data->replyLooper;
	}
	static BHandler*
	ReplyHandler(const BMessage* m)
	{
		return m->data->replyHandler;
	}
	static bool
	ReplyToPreferred(const BMessage* m)
	{
		return m->data->replyToPreferred;
	}
	static void
	SetReplyTarget(
		BMessage* m, BLooper* looper, BHandler* handler, bool toPreferred)
	{
		m->data->replyLooper = looper;
		m->data->replyHandler = handler;
		m->data->replyToPreferred = toPreferred;
	}

	static void*
	ReplyWaiter(const BMessage* m)
	{
		return m->data->replyWaiter;
	}
	static void
	SetReplyWaiter(BMessage* m, void* waiter)
	{
		m->data->replyWaiter = waiter;
	}

	static BMessage*
	Previous(const BMessage* m)
	{
		return m->data->previous;
	}
	// Takes ownership of previous; an earlier one is deleted.
	static void SetPrevious(BMessage* m, BMessage* previous);

	static void*
	DeliveryCookie(const BMessage* m)
	{
		return m->data->deliveryCookie;
	}
	static void
	SetDeliveryCookie(BMessage* m, void* cookie)
	{
		m->data->deliveryCookie = cookie;
	}

	// Forgets all delivery state (deleting Previous) without calling the
	// release hook, for a message that is being re-sent.
	static void
	ClearDelivery(BMessage* m)
	{
		m->ClearDelivery();
	}
};

} // namespace BPrivate

#endif // APP_MESSAGE_PRIVATE_H
