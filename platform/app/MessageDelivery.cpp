/*
 * The delivery mechanics behind BMessage: replies, return addresses and
 * the release of a synchronous sender whose message went unanswered.
 */
#include <AppDefs.h>
#include <Handler.h>
#include <Message.h>
#include <Messenger.h>

#include <stdint.h>

#include "app/LooperCore.h"
#include "app/LooperPrivate.h"
#include "app/MessagePrivate.h"

using BPrivate::MessageAccess;
using BPrivate::MessengerAccess;
using BPrivate::ReplyWaiter;

namespace {

typedef std::shared_ptr<ReplyWaiter> WaiterHolder;


// Hands the answer to a waiting sender and forgets the sender.
void
AnswerWaiter(BMessage* original, BMessage* answer)
{
	WaiterHolder* holder =
		static_cast<WaiterHolder*>(MessageAccess::ReplyWaiter(original));
	MessageAccess::SetReplyWaiter(original, NULL);
	(*holder)->Deliver(answer);
	delete holder;
}


status_t
SendReply(BMessage* original, BMessage* reply, BHandler* replyTo,
	BMessage* replyToReply, bigtime_t sendTimeout, bigtime_t replyTimeout)
{
	if (original == NULL || reply == NULL)
		return B_BAD_VALUE;
	if (MessageAccess::ReplySent(original))
		return B_DUPLICATE_REPLY;

	BMessage* answer = new BMessage(*reply);
	MessageAccess::SetIsReply(answer, true);

	if (MessageAccess::ReplyWaiter(original) != NULL) {
		// The sender waits in SendMessage and takes the answer's fields;
		// it has no address an answer to the answer could go to.
		AnswerWaiter(original, answer);
		MessageAccess::SetReplySent(original, true);
		if (replyToReply != NULL)
			replyToReply->what = B_NO_REPLY;
		return B_OK;
	}

	BMessenger address = BPrivate::GetReturnAddress(original);
	if (MessengerAccess::LooperToken(address) == BPrivate::kNoToken) {
		delete answer;
		return B_BAD_REPLY;
	}
	MessageAccess::SetPrevious(answer, new BMessage(*original));

	status_t status;
	if (replyToReply != NULL) {
		status = BPrivate::SendOwnedAndWait(
			address, answer, replyToReply, sendTimeout, replyTimeout);
	} else {
		BMessenger replyAddress =
			replyTo != NULL ? BMessenger(replyTo) : BMessenger();
		status =
			BPrivate::SendOwned(address, answer, replyAddress, sendTimeout);
	}
	if (status == B_OK)
		MessageAccess::SetReplySent(original, true);
	return status;
}


void
ReleaseDelivery(BMessage* message)
{
	if (MessageAccess::ReplyWaiter(message) == NULL)
		return;
	AnswerWaiter(message, new BMessage(B_NO_REPLY));
}


void
ReturnAddress(const BMessage* message, BMessenger* address)
{
	*address = BPrivate::GetReturnAddress(message);
}


struct HookInstaller {
	HookInstaller() { BPrivate::InstallDeliveryHooks(); }
};

HookInstaller sHookInstaller;

} // namespace


namespace BPrivate {

// The return address lives in the message's cookie: the looper's token in
// the upper half, the handler's in the lower; 0 is "nowhere" (tokens start
// at 1).
void
SetReturnAddress(BMessage* message, const BMessenger& replyTo)
{
	int32 looper = MessengerAccess::LooperToken(replyTo);
	int32 handler = MessengerAccess::HandlerToken(replyTo);
	uintptr_t cookie = 0;
	if (looper != kNoToken) {
		static_assert(sizeof(uintptr_t) >= 8, "two tokens in one cookie");
		cookie = ((uintptr_t)(uint32)looper << 32) | (uint32)handler;
	}
	MessageAccess::SetDeliveryCookie(message, (void*)cookie);
}


BMessenger
GetReturnAddress(const BMessage* message)
{
	uintptr_t cookie = (uintptr_t)MessageAccess::DeliveryCookie(message);
	if (cookie == 0)
		return BMessenger();
	return MessengerAccess::Make(
		(int32)(uint32)(cookie >> 32), (int32)(uint32)(cookie & 0xffffffffu));
}


void
InstallDeliveryHooks()
{
	gMessageSendReply = SendReply;
	gMessageReleaseDelivery = ReleaseDelivery;
	gMessageReturnAddress = ReturnAddress;
}

} // namespace BPrivate
