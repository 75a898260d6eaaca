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

#include "app/LooperCore.h"
#include "app/LooperPrivate.h"
#include "app/ObserverList.h"
#include "support/ArchivablePrivate.h"
#include "support/OwnedString.h"

using BPrivate::TargetRegistry;


BHandler::BHandler(const char* handlerName)
	: name(handlerName != NULL ? strdup(handlerName) : NULL),
	  looper(NULL),
	  nextHandler(NULL),
	  filters(NULL),
	  token(TargetRegistry::Default().Add(this)),
	  observers(NULL)
{
}


BHandler::BHandler(BMessage* data)
	: BHandler(data != NULL ? data->FindString("_name") : NULL)
{
}


static BPrivate::BuiltInArchivable sArchivable(
	"BHandler", BHandler::Instantiate);


BArchivable*
BHandler::Instantiate(BMessage* data)
{
	if (!validate_instantiation(data, "BHandler"))
		return NULL;
	return new BHandler(data);
}


status_t
BHandler::Archive(BMessage* data, bool deep) const
{
	status_t status = BArchivable::Archive(data, deep);
	if (status == B_OK && name != NULL)
		status = data->AddString("_name", name);
	return status;
}


BHandler::~BHandler()
{
	// A looper clears its own pointer to itself before this runs.
	if (looper != NULL) {
		BLooper* owner = looper;
		if (owner->Lock()) {
			owner->RemoveHandler(this);
			owner->Unlock();
		}
	}
	TargetRegistry::Default().Remove(token);
	SetFilterList(NULL);
	delete observers;
	free(name);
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
			ObserverList* list = Observers(true);
			if (message->what == BPrivate::kMsgStartObserving)
				list->Start(observer, (uint32)what);
			else
				list->Stop(observer, (uint32)what);
			return;
		}
	}
	if (nextHandler != NULL) {
		nextHandler->MessageReceived(message);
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
	return looper;
}


void
BHandler::SetName(const char* newName)
{
	BPrivate::set_owned_string(name, newName);
}


const char*
BHandler::Name() const
{
	return name;
}


void
BHandler::SetNextHandler(BHandler* handler)
{
	// A handler next to itself would loop for ever on the first message
	// nobody understands.
	if (handler == this)
		return;
	nextHandler = handler;
}


BHandler*
BHandler::NextHandler() const
{
	return nextHandler;
}


void
BHandler::AddFilter(BMessageFilter* filter)
{
	if (filter == NULL || filter->Owner() != NULL)
		return;
	if (filters == NULL)
		filters = new BList;
	filters->AddItem(filter);
	filter->SetOwner(this);
}


bool
BHandler::RemoveFilter(BMessageFilter* filter)
{
	if (filters == NULL || filter == NULL || !filters->RemoveItem(filter))
		return false;
	filter->SetOwner(NULL);
	return true;
}


void
BHandler::SetFilterList(BList* list)
{
	if (filters != NULL) {
		for (int32 i = 0; i < filters->CountItems(); i++) {
			BMessageFilter* filter =
				static_cast<BMessageFilter*>(filters->ItemAtFast(i));
			// Filters of the new list may be among the old ones.
			if (list != NULL && list->HasItem(filter))
				continue;
			delete filter;
		}
		if (filters != list)
			delete filters;
	}
	filters = list;
	if (filters == NULL)
		return;
	for (int32 i = filters->CountItems() - 1; i >= 0; i--) {
		BMessageFilter* filter =
			static_cast<BMessageFilter*>(filters->ItemAtFast(i));
		if (filter == NULL
			|| (filter->Owner() != NULL && filter->Owner() != this)) {
			// Belongs to someone else: not ours to run or delete.
			filters->RemoveItem(i);
			continue;
		}
		filter->SetOwner(this);
	}
}


BList*
BHandler::FilterList()
{
	return filters;
}


bool
BHandler::LockLooper()
{
	return LockLooperWithTimeout(B_INFINITE_TIMEOUT) == B_OK;
}


status_t
BHandler::LockLooperWithTimeout(bigtime_t timeout)
{
	BLooper* owner = looper;
	if (owner == NULL)
		return B_BAD_VALUE;
	status_t status = owner->LockWithTimeout(timeout);
	if (status != B_OK)
		return status;
	// The handler may have moved while we waited.
	if (looper != owner) {
		owner->Unlock();
		return B_MISMATCHED_VALUES;
	}
	return B_OK;
}


void
BHandler::UnlockLooper()
{
	if (looper != NULL)
		looper->Unlock();
}


void
BHandler::SetLooper(BLooper* newLooper)
{
	looper = newLooper;
	TargetRegistry::Default().SetLooper(
		token, newLooper != NULL ? newLooper->token : BPrivate::kNoToken);
}
