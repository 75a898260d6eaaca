/*
 * BHandler's observers: handlers that watch another for changes it
 * announces with SendNotices.
 */
#include <Handler.h>

#include <AppDefs.h>
#include <Message.h>
#include <Messenger.h>

#include "app/HandlerData.h"
#include "app/ObserverList.h"

using BPrivate::kMsgStartObserving;
using BPrivate::kMsgStopObserving;
using BPrivate::kObserverField;


// Keeps, for a handler, the messengers that watch it and the changes each wants, and sends them
// notices. Watching works in two directions: given a messenger, this handler asks the target by
// message to be entered in the target's list; given a handler pointer, that observer goes straight
// into this handler's own list. SendNotices takes a copy of the matching messengers, sends to
// each, and drops those whose port or handler is gone.
void
BHandler::ObserverList::Start(const BMessenger& messenger, uint32 what)
{
	std::lock_guard<std::mutex> guard(lock);
	Observer* entry = nullptr;
	for (Observer& observer : observers) {
		if (observer.messenger == messenger)
			entry = &observer;
	}
	if (entry == nullptr) {
		observers.emplace_back();
		observers.back().messenger = messenger;
		entry = &observers.back();
	}
	// Watching everything is a flag beside the set of single changes, so neither replaces the
	// other, and repeating a request adds nothing.
	if (what == B_OBSERVER_OBSERVE_ALL)
		entry->all = true;
	else
		entry->changes.insert(what);
}


void
BHandler::ObserverList::Stop(const BMessenger& messenger, uint32 what)
{
	std::lock_guard<std::mutex> guard(lock);
	for (auto it = observers.begin(); it != observers.end(); ++it) {
		if (!(it->messenger == messenger))
			continue;
		if (what == B_OBSERVER_OBSERVE_ALL) {
			it->all = false;
			it->changes.clear();
		} else {
			// Ends one change only. An observer that also watches everything still gets it, as the
			// flag stays set.
			it->changes.erase(what);
		}
		// An entry that wants nothing more is removed. Erasing invalidates the iterator, so the
		// loop must not go on after it; Start keeps one entry per messenger, so there is no other
		// to find.
		if (!it->all && it->changes.empty())
			observers.erase(it);
		return;
	}
}


std::vector<BMessenger>
BHandler::ObserverList::ObserversOf(uint32 what)
{
	std::lock_guard<std::mutex> guard(lock);
	std::vector<BMessenger> found;
	for (const Observer& observer : observers) {
		if (observer.all || observer.changes.count(what) != 0)
			found.push_back(observer.messenger);
	}
	return found;
}


void
BHandler::ObserverList::Drop(const BMessenger& messenger)
{
	std::lock_guard<std::mutex> guard(lock);
	for (auto it = observers.begin(); it != observers.end(); ++it) {
		if (it->messenger == messenger) {
			observers.erase(it);
			return;
		}
	}
}


bool
BHandler::ObserverList::IsEmpty()
{
	std::lock_guard<std::mutex> guard(lock);
	return observers.empty();
}


// Guards the making of a handler's observer list; the list guards itself.
static std::mutex sObserversLock;


BHandler::ObserverList*
BHandler::Observers(bool create) const
{
	// Two threads asking for the list at once must not both make one. Once made, it stays until
	// the handler is deleted, so the pointer can be used after this lock is released.
	std::lock_guard<std::mutex> guard(sObserversLock);
	if (data->observers == nullptr && create)
		data->observers = new ObserverList;
	return data->observers;
}


status_t
BHandler::SendWatchRequest(BMessenger& target, uint32 command, uint32 what)
{
	// The request carries a messenger to this handler, which the target stores and later sends its
	// notices to.
	BMessenger self(this);
	if (!self.IsValid())
		return B_BAD_HANDLER;
	BMessage request(command);
	request.AddMessenger(kObserverField, self);
	request.AddInt32(B_OBSERVE_WHAT_CHANGE, (int32)what);
	return target.SendMessage(&request);
}


status_t
BHandler::StartWatching(BMessenger target, uint32 what)
{
	return SendWatchRequest(target, kMsgStartObserving, what);
}


status_t
BHandler::StartWatchingAll(BMessenger target)
{
	return StartWatching(target, B_OBSERVER_OBSERVE_ALL);
}


status_t
BHandler::StopWatching(BMessenger target, uint32 what)
{
	return SendWatchRequest(target, kMsgStopObserving, what);
}


status_t
BHandler::StopWatchingAll(BMessenger target)
{
	return StopWatching(target, B_OBSERVER_OBSERVE_ALL);
}


status_t
BHandler::StartWatching(BHandler* observer, uint32 what)
{
	if (observer == nullptr)
		return B_BAD_VALUE;
	BMessenger messenger(observer);
	if (!messenger.IsValid())
		return B_BAD_HANDLER;
	Observers(true)->Start(messenger, what);
	return B_OK;
}


status_t
BHandler::StartWatchingAll(BHandler* observer)
{
	return StartWatching(observer, B_OBSERVER_OBSERVE_ALL);
}


status_t
BHandler::StopWatching(BHandler* observer, uint32 what)
{
	if (observer == nullptr)
		return B_BAD_VALUE;
	BMessenger messenger(observer);
	if (!messenger.IsValid())
		return B_BAD_HANDLER;
	// Without a list nobody watches, so there is nothing to stop and none is made; the result is
	// still B_OK.
	if (ObserverList* list = Observers(false))
		list->Stop(messenger, what);
	return B_OK;
}


status_t
BHandler::StopWatchingAll(BHandler* observer)
{
	return StopWatching(observer, B_OBSERVER_OBSERVE_ALL);
}


void
BHandler::SendNotices(uint32 what, const BMessage* notice)
{
	ObserverList* list = Observers(false);
	if (list == nullptr)
		return;
	// Goes through a copy, so the list's lock is not held while sending, and Drop can take it
	// inside the loop.
	for (BMessenger& observer : list->ObserversOf(what)) {
		BMessage message(B_OBSERVER_NOTICE_CHANGE);
		if (notice != nullptr) {
			message = *notice;
			message.what = B_OBSERVER_NOTICE_CHANGE;
			// Old values are removed first, since adding to a name that exists would append a
			// second value and a reader would find the stale one. The notice's own code moves into
			// this field, as the message now carries B_OBSERVER_NOTICE_CHANGE.
			message.RemoveName(B_OBSERVE_ORIGINAL_WHAT);
			message.AddInt32(B_OBSERVE_ORIGINAL_WHAT, (int32)notice->what);
		}
		message.RemoveName(B_OBSERVE_WHAT_CHANGE);
		message.AddInt32(B_OBSERVE_WHAT_CHANGE, (int32)what);
		status_t status = observer.SendMessage(&message);
		// Other errors, such as a full queue, may pass, so they leave the observer in the list.
		if (status == B_BAD_PORT_ID || status == B_BAD_HANDLER)
			list->Drop(observer);
	}
}


bool
BHandler::IsWatched() const
{
	ObserverList* list = Observers(false);
	return list != nullptr && !list->IsEmpty();
}
