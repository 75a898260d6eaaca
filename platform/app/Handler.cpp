/*
 * BHandler: a receiver of messages in its looper's thread.
 */
#include <Handler.h>

#include <AppDefs.h>
#include <List.h>
#include <Looper.h>
#include <Message.h>
#include <MessageFilter.h>

#include <stdlib.h>
#include <string.h>

#include "app/HandlerData.h"
#include "app/LooperCore.h"
#include "app/LooperPrivate.h"
#include "app/ObserverList.h"
#include "support/ArchivablePrivate.h"
#include "support/OwnedString.h"

using BPrivate::TargetRegistry;


// Connects a handler to its looper, its filters and the chain of next handlers. Creation enters
// the handler in the process-wide registry and keeps the token it gets; SetLooper later records
// the looper's token there too. A message that a handler does not use goes along the next handlers
// until the chain ends, where a waiting sender gets B_MESSAGE_NOT_UNDERSTOOD. Requests to start or
// stop observing stop here instead and change the observer list. The handler owns its name,
// filters and observer list, and frees them when it is deleted.
BHandler::BHandler(const char* handlerName)
	: data(new Data)
{
	data->name = handlerName != NULL ? strdup(handlerName) : NULL;
	data->token = TargetRegistry::Default().Add(this);
}


BHandler::BHandler(BMessage* archive)
	: BHandler(archive != NULL ? archive->FindString("_name") : NULL)
{
}


static BPrivate::BuiltInArchivable sArchivable(
	"BHandler", BHandler::Instantiate);


BArchivable*
BHandler::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "BHandler"))
		return NULL;
	return new BHandler(archive);
}


// A handler without a name adds no "_name" field, so an archive without one gives back a nameless
// handler.
status_t
BHandler::Archive(BMessage* archive, bool deep) const
{
	status_t status = BArchivable::Archive(archive, deep);
	if (status == B_OK && data->name != NULL)
		status = archive->AddString("_name", data->name);
	return status;
}


BHandler::~BHandler()
{
	// A looper clears its own pointer to itself before this runs.
	if (data->looper != NULL) {
		BLooper* owner = data->looper;
		if (owner->Lock()) {
			owner->RemoveHandler(this);
			owner->Unlock();
		}
	}
	// The token leaves the registry before the state is freed, so a lookup by token no longer
	// finds a handler that is half gone.
	TargetRegistry::Default().Remove(data->token);
	SetFilterList(NULL);
	delete data->observers;
	free(data->name);
	delete data;
}


void
BHandler::MessageReceived(BMessage* message)
{
	if (message->what == BPrivate::kMsgStartObserving
		|| message->what == BPrivate::kMsgStopObserving) {
		BMessenger observer;
		int32 what;
		if (message->FindMessenger(BPrivate::kObserverField, &observer) == B_OK
			&& message->FindInt32(B_OBSERVE_WHAT_CHANGE, &what) == B_OK) {
			// The list is made on demand, since the first request may come before anybody has
			// watched this handler. A request that lacks either field falls through to the next
			// handler like any other message.
			ObserverList* list = Observers(true);
			if (message->what == BPrivate::kMsgStartObserving)
				list->Start(observer, (uint32)what);
			else
				list->Stop(observer, (uint32)what);
			return;
		}
	}
	if (data->nextHandler != NULL) {
		data->nextHandler->MessageReceived(message);
		return;
	}
	// The end of the chain: a sender waiting for an answer learns that
	// nobody understood it.
	if (message->IsSourceWaiting()) {
		BMessage reply(B_MESSAGE_NOT_UNDERSTOOD);
		message->SendReply(&reply);
	}
}


BLooper*
BHandler::Looper() const
{
	return data->looper;
}


void
BHandler::SetName(const char* newName)
{
	BPrivate::set_owned_string(data->name, newName);
}


const char*
BHandler::Name() const
{
	return data->name;
}


void
BHandler::SetNextHandler(BHandler* handler)
{
	// A handler next to itself would loop for ever on the first message
	// nobody understands.
	if (handler == this)
		return;
	data->nextHandler = handler;
}


BHandler*
BHandler::NextHandler() const
{
	return data->nextHandler;
}


void
BHandler::AddFilter(BMessageFilter* filter)
{
	// A filter has one owner at most, because the owner deletes it; one that already has an owner
	// is left alone.
	if (filter == NULL || filter->Owner() != NULL)
		return;
	if (data->filters == NULL)
		data->filters = new BList;
	data->filters->AddItem(filter);
	filter->SetOwner(this);
}


bool
BHandler::RemoveFilter(BMessageFilter* filter)
{
	if (data->filters == NULL || filter == NULL
		|| !data->filters->RemoveItem(filter))
		return false;
	// The filter is not deleted: without an owner it is the caller's again, and may be added to
	// another handler.
	filter->SetOwner(NULL);
	return true;
}


// Takes over the list and its filters, and deletes the old filters that the new list does not
// hold. With old filters A and B and a new list of B and C, A is deleted, B survives, and B and C
// end up owned by this handler. NULL removes everything.
void
BHandler::SetFilterList(BList* list)
{
	if (data->filters != NULL) {
		for (int32 i = 0; i < data->filters->CountItems(); i++) {
			BMessageFilter* filter =
				static_cast<BMessageFilter*>(data->filters->ItemAtFast(i));
			// Filters of the new list may be among the old ones.
			if (list != NULL && list->HasItem(filter))
				continue;
			delete filter;
		}
		if (data->filters != list)
			delete data->filters;
	}
	data->filters = list;
	if (data->filters == NULL)
		return;
	// Runs from the end, so that removing an entry does not shift those still to be visited.
	for (int32 i = data->filters->CountItems() - 1; i >= 0; i--) {
		BMessageFilter* filter =
			static_cast<BMessageFilter*>(data->filters->ItemAtFast(i));
		if (filter == NULL
			|| (filter->Owner() != NULL && filter->Owner() != this)) {
			// Belongs to someone else: not ours to run or delete.
			data->filters->RemoveItem(i);
			continue;
		}
		filter->SetOwner(this);
	}
}


BList*
BHandler::FilterList()
{
	return data->filters;
}


bool
BHandler::LockLooper()
{
	return LockLooperWithTimeout(B_INFINITE_TIMEOUT) == B_OK;
}


status_t
BHandler::LockLooperWithTimeout(bigtime_t timeout)
{
	BLooper* owner = data->looper;
	if (owner == NULL)
		return B_BAD_VALUE;
	status_t status = owner->LockWithTimeout(timeout);
	if (status != B_OK)
		return status;
	// The handler may have moved while we waited.
	if (data->looper != owner) {
		// The lock just taken is the former looper's, so it is given back; on any result but B_OK
		// the caller holds no lock.
		owner->Unlock();
		return B_MISMATCHED_VALUES;
	}
	return B_OK;
}


void
BHandler::UnlockLooper()
{
	if (data->looper != NULL)
		data->looper->Unlock();
}


void
BHandler::SetLooper(BLooper* newLooper)
{
	data->looper = newLooper;
	// The registry is given the looper's token, not its pointer, and kNoToken when the handler
	// leaves its looper.
	TargetRegistry::Default().SetLooper(data->token,
		newLooper != NULL ? newLooper->BHandler::data->token
						  : BPrivate::kNoToken);
}
