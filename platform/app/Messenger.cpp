/*
 * BMessenger: a target named by tokens, and the sending of messages.
 */
#include <Messenger.h>

#include <AppDefs.h>
#include <Application.h>
#include <Handler.h>
#include <Looper.h>
#include <Message.h>

#include "app/AppPrivate.h"
#include "app/LooperCore.h"
#include "app/LooperPrivate.h"
#include "app/MessagePrivate.h"
#include "app/RemoteMessaging.h"

using BPrivate::kNoToken;
using BPrivate::kPreferredToken;
using BPrivate::kRemoteToken;
using BPrivate::LooperAccess;
using BPrivate::LooperShared;
using BPrivate::MessageAccess;
using BPrivate::MessengerAccess;
using BPrivate::ReplyWaiter;
using BPrivate::TargetRegistry;


// Names a message target by looper token, handler token and team, and carries messages to it. The
// constructors turn a signature, handler or looper into tokens; Target, IsValid and the local
// sends resolve those tokens afresh instead of keeping pointers. Sending splits on the looper
// token: kRemoteToken goes to SendRemote, anything else gets a heap copy passed to SendOwned, or
// to SendOwnedAndWait when the caller wants the reply. The waiting path parks the caller on a
// ReplyWaiter that it shares with the message, until an answer or the timeout comes.
BMessenger be_app_messenger;


BMessenger::BMessenger()
	: looperToken(kNoToken),
	  handlerToken(kNoToken),
	  team(-1)
{
}


// This process's application is tried first, for a negative team or the own one; otherwise other
// processes are searched. With a signature that is not this application's, team -1 leads to
// FindRemoteApplication, while the own team gives B_BAD_TEAM_ID. On failure the tokens stay
// kNoToken.
BMessenger::BMessenger(
	const char* signature, team_id targetTeam, status_t* result)
	: looperToken(kNoToken),
	  handlerToken(kNoToken),
	  team(-1)
{
	status_t status = B_BAD_VALUE;
	if ((targetTeam < 0 || targetTeam == current_team()) && be_app != NULL
		&& BPrivate::IsApplicationSignature(signature)) {
		looperToken = LooperAccess::TokenOf(be_app);
		handlerToken = looperToken;
		status = B_OK;
	} else if (targetTeam != current_team()) {
		team_id found;
		status = BPrivate::FindRemoteApplication(signature, targetTeam, &found);
		if (status == B_OK) {
			looperToken = kRemoteToken;
			handlerToken = kPreferredToken;
			team = found;
		}
	} else
		status = B_BAD_TEAM_ID;
	if (result != NULL)
		*result = status;
}


BMessenger::BMessenger(
	const BHandler* handler, const BLooper* looper, status_t* result)
	: looperToken(kNoToken),
	  handlerToken(kNoToken),
	  team(-1)
{
	status_t status = B_OK;
	// A handler must already belong to a looper, and a looper passed with it must be that same
	// one. A looper alone gets kPreferredToken, which leaves the choice of handler to the time of
	// delivery.
	if (handler != NULL) {
		BLooper* owner = handler->Looper();
		if (owner == NULL || (looper != NULL && looper != owner))
			status = B_MISMATCHED_VALUES;
		else {
			looperToken = LooperAccess::TokenOf(owner);
			handlerToken = LooperAccess::TokenOf(handler);
		}
	} else if (looper != NULL) {
		looperToken = LooperAccess::TokenOf(looper);
		handlerToken = kPreferredToken;
	} else
		status = B_BAD_VALUE;
	if (result != NULL)
		*result = status;
}


bool
BMessenger::IsTargetLocal() const
{
	return looperToken != kNoToken && looperToken != kRemoteToken;
}


BHandler*
BMessenger::Target(BLooper** looper) const
{
	BLooper* targetLooper = NULL;
	BHandler* handler = NULL;
	if (TargetRegistry::Default().Resolve(
			looperToken, handlerToken, NULL, &targetLooper, &handler)
		!= B_OK) {
		// Both results are cleared on failure, so a caller never sees a looper without a
		// successful lookup.
		targetLooper = NULL;
		handler = NULL;
	}
	if (looper != NULL)
		*looper = targetLooper;
	return handler;
}


bool
BMessenger::LockTarget() const
{
	return LockTargetWithTimeout(B_INFINITE_TIMEOUT) == B_OK;
}


status_t
BMessenger::LockTargetWithTimeout(bigtime_t timeout) const
{
	if (looperToken == kNoToken)
		return B_BAD_VALUE;
	return LooperAccess::LockByToken(looperToken, timeout, NULL);
}


status_t
BMessenger::SendMessage(uint32 command, BHandler* replyTo) const
{
	BMessage message(command);
	return SendMessage(&message, replyTo);
}


status_t
BMessenger::SendMessage(
	BMessage* message, BHandler* replyTo, bigtime_t timeout) const
{
	// Without a reply handler, answers go to the application.
	BMessenger replyAddress =
		replyTo != NULL ? BMessenger(replyTo) : be_app_messenger;
	return SendMessage(message, replyAddress, timeout);
}


status_t
BMessenger::SendMessage(
	BMessage* message, BMessenger replyTo, bigtime_t timeout) const
{
	if (message == NULL)
		return B_BAD_VALUE;
	if (looperToken == kRemoteToken)
		return BPrivate::SendRemote(team, message, NULL, timeout, 0);
	// The caller keeps its message and may reuse it at once, even one on the stack as in the
	// command overloads; the copy belongs to SendOwned.
	return BPrivate::SendOwned(*this, new BMessage(*message), replyTo, timeout);
}


status_t
BMessenger::SendMessage(uint32 command, BMessage* reply) const
{
	BMessage message(command);
	return SendMessage(&message, reply);
}


status_t
BMessenger::SendMessage(BMessage* message, BMessage* reply,
	bigtime_t deliveryTimeout, bigtime_t replyTimeout) const
{
	if (message == NULL || reply == NULL)
		return B_BAD_VALUE;
	if (looperToken == kRemoteToken) {
		return BPrivate::SendRemote(
			team, message, reply, deliveryTimeout, replyTimeout);
	}
	return BPrivate::SendOwnedAndWait(
		*this, new BMessage(*message), reply, deliveryTimeout, replyTimeout);
}


bool
BMessenger::IsValid() const
{
	if (looperToken == kNoToken)
		return false;
	// For another team this opens a connection, so it costs more than a token lookup, and the
	// answer can be out of date by the next send.
	if (looperToken == kRemoteToken)
		return BPrivate::RemoteTeamAlive(team);
	return TargetRegistry::Default().Resolve(looperToken, handlerToken, NULL)
		== B_OK;
}


team_id
BMessenger::Team() const
{
	if (looperToken == kRemoteToken)
		return team;
	return looperToken != kNoToken ? current_team() : -1;
}


bool
BMessenger::operator==(const BMessenger& other) const
{
	// Tokens are compared as they stand, without resolving them: a messenger with kPreferredToken
	// differs from one that names the same handler by its own token.
	return looperToken == other.looperToken
		&& handlerToken == other.handlerToken && team == other.team;
}


bool
BMessenger::operator!=(const BMessenger& other) const
{
	return !(*this == other);
}


bool
BMessenger::operator<(const BMessenger& other) const
{
	// Compares the same three fields as operator==, so two messengers of which neither sorts
	// before the other are equal.
	if (looperToken != other.looperToken)
		return looperToken < other.looperToken;
	if (handlerToken != other.handlerToken)
		return handlerToken < other.handlerToken;
	return team < other.team;
}


// #pragma mark - sending


namespace BPrivate {

ReplyWaiter::~ReplyWaiter()
{
	delete reply;
}


// Takes ownership of the answer in every case. The first one is kept for Wait; one that comes
// after it, or after Wait gave up, is deleted, with the mutex already released.
void
ReplyWaiter::Deliver(BMessage* answer)
{
	std::unique_lock<std::mutex> guard(mutex);
	if (done || abandoned) {
		guard.unlock();
		delete answer;
		return;
	}
	reply = answer;
	done = true;
	arrived.notify_all();
}


BMessage*
ReplyWaiter::Wait(bigtime_t timeout)
{
	std::unique_lock<std::mutex> guard(mutex);
	Deadline deadline(timeout);
	auto ready = [this] { return done; };
	if (deadline.Infinite())
		arrived.wait(guard, ready);
	else
		arrived.wait_until(guard, deadline.When(), ready);
	// Giving up is recorded under the mutex that Deliver takes, so an answer is either returned
	// here or deleted there, never lost between the two.
	if (!done) {
		abandoned = true;
		return NULL;
	}
	BMessage* answer = reply;
	// Clearing the field passes ownership to the caller; otherwise the destructor would delete the
	// answer a second time.
	reply = NULL;
	return answer;
}


status_t
SendOwned(const BMessenger& target, BMessage* message,
	const BMessenger& replyTo, bigtime_t timeout)
{
	int32 looper = MessengerAccess::LooperToken(target);
	int32 handler = MessengerAccess::HandlerToken(target);
	if (looper == kNoToken) {
		delete message;
		return B_BAD_PORT_ID;
	}
	// A looper waiting for room in its own queue would wait for ever.
	std::shared_ptr<LooperShared> shared;
	// A failed lookup is not reported here: Post still gets the message and its status is
	// returned.
	if (TargetRegistry::Default().Resolve(looper, handler, &shared) == B_OK
		&& shared->thread == find_thread(NULL))
		timeout = 0;
	return LooperAccess::Post(looper, handler, message, replyTo, timeout);
}


status_t
SendOwnedAndWait(const BMessenger& target, BMessage* message, BMessage* reply,
	bigtime_t deliveryTimeout, bigtime_t replyTimeout)
{
	int32 looper = MessengerAccess::LooperToken(target);
	int32 handler = MessengerAccess::HandlerToken(target);
	std::shared_ptr<LooperShared> shared;
	status_t status = looper == kNoToken
		? B_BAD_PORT_ID
		: TargetRegistry::Default().Resolve(looper, handler, &shared);
	if (status != B_OK) {
		delete message;
		return status;
	}
	// The answer could only come from the thread that would be waiting,
	// or from a looper that cannot run while the caller holds its lock.
	if (shared->thread == find_thread(NULL) || shared->lock.HeldByCaller()) {
		delete message;
		return B_WOULD_BLOCK;
	}

	// The waiter has two owners, this call and the message. If the wait times out first, the
	// message's share keeps the waiter alive, and a late answer finds it abandoned.
	std::shared_ptr<ReplyWaiter> waiter = std::make_shared<ReplyWaiter>();
	MessageAccess::SetReplyWaiter(
		message, new std::shared_ptr<ReplyWaiter>(waiter));
	status = LooperAccess::Post(
		looper, handler, message, BMessenger(), deliveryTimeout);
	if (status != B_OK)
		return status;

	BMessage* answer = waiter->Wait(replyTimeout);
	if (answer == NULL)
		return B_TIMED_OUT;
	*reply = *answer;
	// The reply flag is carried over separately from the assignment, so that the caller's message
	// has the same flag as the answer.
	MessageAccess::SetIsReply(reply, MessageAccess::IsReply(answer));
	delete answer;
	return B_OK;
}

} // namespace BPrivate
