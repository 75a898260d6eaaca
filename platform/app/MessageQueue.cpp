/*
 * BMessageQueue: a view of the queue core, standalone or a looper's.
 */
#include <MessageQueue.h>

#include <Message.h>

#include "app/LooperCore.h"
#include "app/LooperPrivate.h"

using BPrivate::QueueCore;
using BPrivate::QueuedMessage;


// Holding the core by shared_ptr lets one class view either a core of its own or one embedded in a
// looper's shared state.
struct BMessageQueue::Data {
	std::shared_ptr<QueueCore> core;
};


BMessageQueue::BMessageQueue()
	: data(new Data{std::make_shared<QueueCore>(0)})
{
}


BMessageQueue::~BMessageQueue()
{
	// A standalone queue deletes its messages with the core; a looper's
	// queue leaves them to the looper.
	delete data;
}


void
BMessageQueue::AddMessage(BMessage* message)
{
	if (message == NULL)
		return;
	QueuedMessage item{message, BPrivate::kNoToken, false};
	// Ownership passes with the call: a refused push deletes the message here, so callers must not
	// use it afterwards on the assumption that it was queued.
	if (data->core->Push(item, 0, true) != B_OK)
		delete message;
}


void
BMessageQueue::RemoveMessage(BMessage* message)
{
	data->core->Remove(message);
}


int32
BMessageQueue::CountMessages() const
{
	return (int32)data->core->Count();
}


bool
BMessageQueue::IsEmpty() const
{
	return data->core->Count() == 0;
}


BMessage*
BMessageQueue::FindMessage(int32 index) const
{
	// Tested before the cast, since -1 as a size_t would become the largest possible index.
	if (index < 0)
		return NULL;
	return data->core->At((size_t)index);
}


BMessage*
BMessageQueue::FindMessage(uint32 what, int32 index) const
{
	return data->core->FindWhat(what, index);
}


bool
BMessageQueue::Lock()
{
	data->core->Lock();
	return true;
}


void
BMessageQueue::Unlock()
{
	data->core->Unlock();
}


bool
BMessageQueue::IsLocked() const
{
	return data->core->LockedByCaller();
}


BMessage*
BMessageQueue::NextMessage()
{
	// Only the message is handed out; the item's other fields are discarded.
	QueuedMessage item;
	if (!data->core->TryPop(&item))
		return NULL;
	return item.message;
}


bool
BMessageQueue::IsNextMessage(const BMessage* message) const
{
	return data->core->IsFirst(message);
}


BMessageQueue*
BPrivate::LooperAccess::MakeLooperQueue(
	const std::shared_ptr<LooperShared>& shared)
{
	BMessageQueue* queue = new BMessageQueue;
	// The aliasing constructor points at the queue member but shares ownership of the whole
	// LooperShared, so the core outlives the looper's own reference. The assignment releases the
	// core made by the constructor.
	queue->data->core = std::shared_ptr<QueueCore>(shared, &shared->queue);
	return queue;
}
