/*
 * BLooper: a thread, a queue and a re-entrant lock.
 */
#include <Looper.h>

#include <AppDefs.h>
#include <Application.h>
#include <List.h>
#include <Message.h>
#include <MessageFilter.h>
#include <MessageQueue.h>
#include <Messenger.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "app/HandlerData.h"
#include "app/LooperCore.h"
#include "app/LooperPrivate.h"
#include "app/MessagePrivate.h"
#include "host/AppHost.h"
#include "support/ArchivablePrivate.h"

using BPrivate::LockCore;
using BPrivate::LooperAccess;
using BPrivate::LooperShared;
using BPrivate::MessageAccess;
using BPrivate::QueuedMessage;
using BPrivate::TargetRegistry;

namespace {

// Thrown by Quit in the looper's own thread: unwinds the stack back to the
// loop, which then deletes the looper. Not a std::exception, so that a
// program's handlers for those let it pass.
struct QuitUnwind {};


// Something one thread waits for and another announces once.
class Completion {
public:
	void
	Signal()
	{
		std::lock_guard<std::mutex> guard(mutex);
		done = true;
		changed.notify_all();
	}

	void
	Wait()
	{
		std::unique_lock<std::mutex> guard(mutex);
		changed.wait(guard, [this] { return done; });
	}

private:
	std::mutex mutex;
	std::condition_variable changed;
	bool done = false;
};


bool
FilterMatches(BMessageFilter* filter, BMessage* message)
{
	if (!filter->FiltersAnyCommand() && filter->Command() != message->what)
		return false;
	switch (filter->MessageDelivery()) {
		case B_DROPPED_DELIVERY:
			if (!message->WasDropped())
				return false;
			break;
		case B_PROGRAMMED_DELIVERY:
			if (message->WasDropped())
				return false;
			break;
		default:
			break;
	}
	switch (filter->MessageSource()) {
		case B_REMOTE_SOURCE:
			if (!message->IsSourceRemote())
				return false;
			break;
		case B_LOCAL_SOURCE:
			if (message->IsSourceRemote())
				return false;
			break;
		default:
			break;
	}
	return true;
}


// Runs the matching filters of one list in order; the target they leave,
// NULL when one skipped the message.
BHandler*
ApplyFilters(BList* filters, BMessage* message, BHandler* target)
{
	if (filters == NULL)
		return target;
	for (int32 i = 0; i < filters->CountItems(); i++) {
		BMessageFilter* filter =
			static_cast<BMessageFilter*>(filters->ItemAt(i));
		if (filter == NULL || !FilterMatches(filter, message))
			continue;
		if (filter->Filter(message, &target) == B_SKIP_MESSAGE)
			return NULL;
		if (target == NULL)
			return NULL;
	}
	return target;
}


// Deletes the filters of a list (those owned by owner) and the list.
void
DeleteFilters(BList* filters, BHandler* owner)
{
	if (filters == NULL)
		return;
	for (int32 i = 0; i < filters->CountItems(); i++) {
		BMessageFilter* filter =
			static_cast<BMessageFilter*>(filters->ItemAtFast(i));
		(void)owner;
		delete filter;
	}
	delete filters;
}

} // namespace


struct BLooper::Data {
	std::shared_ptr<LooperShared> shared;
	BList handlers;
	BHandler* preferred = NULL;
	BList* commonFilters = NULL;
	BMessage* currentMessage = NULL;
	BMessageQueue* queueObject = NULL;
	// Run was called (or a loop runs in a thread that is not ours).
	bool running = false;
	// The loop runs in a thread that Run did not make (the application):
	// Quit there returns and nobody deletes the looper.
	bool callingThreadLoop = false;
	std::atomic<bool> quitting{false};
	std::shared_ptr<Completion> done = std::make_shared<Completion>();
	// The thread that made the looper, and so took its first lock.
	thread_id maker = -1;
	// The queue's capacity, for archives.
	int32 capacity = B_LOOPER_PORT_DEFAULT_CAPACITY;
};


// Sets the current message for the duration of its handling and deletes it
// afterwards unless the handler detached it; also when Quit unwinds.
class CurrentMessageScope {
public:
	CurrentMessageScope(BMessage*& slot, BMessage* handled)
		: current(slot),
		  message(handled),
		  previous(slot)
	{
		current = message;
	}

	~CurrentMessageScope()
	{
		if (current == message)
			delete message;
		current = previous;
	}

private:
	BMessage*& current;
	BMessage* message;
	BMessage* previous;
};


BLooper::BLooper(const char* name, int32 priority, int32 portCapacity)
	: BHandler(name),
	  data(new Data)
{
	(void)priority;
	Init(portCapacity);
}


BLooper::BLooper(BMessage* archive)
	: BHandler(archive),
	  data(new Data)
{
	int32 capacity = B_LOOPER_PORT_DEFAULT_CAPACITY;
	if (archive != NULL)
		archive->FindInt32("_port_cap", &capacity);
	Init(capacity);
}


static BPrivate::BuiltInArchivable sArchivable("BLooper", BLooper::Instantiate);


BArchivable*
BLooper::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "BLooper"))
		return NULL;
	return new BLooper(archive);
}


status_t
BLooper::Archive(BMessage* archive, bool deep) const
{
	status_t status = BHandler::Archive(archive, deep);
	if (status == B_OK)
		status = archive->AddInt32("_port_cap", data->capacity);
	return status;
}


void
BLooper::Init(int32 portCapacity)
{
	BPrivate::InstallDeliveryHooks();
	if (portCapacity <= 0)
		portCapacity = B_LOOPER_PORT_DEFAULT_CAPACITY;
	data->capacity = portCapacity;
	data->shared = std::make_shared<LooperShared>((size_t)portCapacity);
	data->queueObject = LooperAccess::MakeLooperQueue(data->shared);
	data->handlers.AddItem(this);
	// Locked by its maker until Run.
	data->shared->lock.Acquire(B_INFINITE_TIMEOUT);
	data->maker = find_thread(NULL);
	TargetRegistry::Default().SetShared(
		LooperAccess::TokenOf(this), data->shared);
	SetLooper(this);
}


BLooper::~BLooper()
{
	// Refuse new messages; those still queued go now, which answers their
	// waiting senders with B_NO_REPLY.
	std::vector<BMessage*> left = data->shared->queue.Close();
	for (BMessage* message : left)
		delete message;

	for (int32 i = data->handlers.CountItems() - 1; i >= 0; i--) {
		BHandler* handler =
			static_cast<BHandler*>(data->handlers.ItemAtFast(i));
		if (handler != this)
			handler->SetLooper(NULL);
	}
	data->handlers.MakeEmpty();
	DeleteFilters(data->commonFilters, this);
	data->commonFilters = NULL;

	thread_id thread = data->shared->thread;
	if (thread >= 0
		&& TargetRegistry::Default().LooperForThread(thread) == this)
		TargetRegistry::Default().ClearThread(thread);
	delete data->queueObject;
	data->shared->lock.MarkDead();
	// ~BHandler must not try to take this looper's lock.
	BHandler::data->looper = NULL;
	delete data;
	data = NULL;
}


status_t
BLooper::PostMessage(uint32 command)
{
	BMessage message(command);
	return PostMessage(&message);
}


status_t
BLooper::PostMessage(BMessage* message)
{
	return PostMessage(message, this, NULL);
}


status_t
BLooper::PostMessage(uint32 command, BHandler* handler, BHandler* replyTo)
{
	BMessage message(command);
	return PostMessage(&message, handler, replyTo);
}


status_t
BLooper::PostMessage(BMessage* message, BHandler* handler, BHandler* replyTo)
{
	if (message == NULL)
		return B_BAD_VALUE;
	if (handler != NULL && handler->Looper() != this)
		return B_MISMATCHED_VALUES;
	int32 handlerToken = handler != NULL ? LooperAccess::TokenOf(handler)
										 : BPrivate::kPreferredToken;
	BMessenger replyAddress =
		replyTo != NULL ? BMessenger(replyTo) : be_app_messenger;
	// Never waits: a looper posting to itself would wait for itself.
	return LooperAccess::Post(LooperAccess::TokenOf(this), handlerToken,
		new BMessage(*message), replyAddress, 0);
}


void
BLooper::DispatchMessage(BMessage* message, BHandler* handler)
{
	if (message->what == B_QUIT_REQUESTED && handler == this) {
		bool agreed = QuitRequested();
		if (message->IsSourceWaiting()) {
			BMessage reply(B_REPLY);
			reply.AddBool("result", agreed);
			message->SendReply(&reply);
		}
		if (agreed)
			Quit();
		return;
	}
	handler->MessageReceived(message);
}


void
BLooper::MessageReceived(BMessage* message)
{
	BHandler::MessageReceived(message);
}


BMessage*
BLooper::CurrentMessage() const
{
	return data->currentMessage;
}


BMessage*
BLooper::DetachCurrentMessage()
{
	BMessage* message = data->currentMessage;
	data->currentMessage = NULL;
	return message;
}


BMessageQueue*
BLooper::MessageQueue() const
{
	return data->queueObject;
}


bool
BLooper::IsMessageWaiting() const
{
	return data->shared->queue.Count() > 0;
}


void
BLooper::AddHandler(BHandler* handler)
{
	if (handler == NULL || handler->Looper() != NULL)
		return;
	data->handlers.AddItem(handler);
	handler->SetLooper(this);
	if (handler->NextHandler() == NULL)
		handler->SetNextHandler(this);
}


bool
BLooper::RemoveHandler(BHandler* handler)
{
	if (handler == NULL || handler == this || handler->Looper() != this)
		return false;
	if (!data->handlers.RemoveItem(handler))
		return false;
	handler->SetLooper(NULL);
	if (handler->NextHandler() == this)
		handler->SetNextHandler(NULL);
	if (data->preferred == handler)
		data->preferred = NULL;
	return true;
}


int32
BLooper::CountHandlers() const
{
	return data->handlers.CountItems();
}


BHandler*
BLooper::HandlerAt(int32 index) const
{
	return static_cast<BHandler*>(data->handlers.ItemAt(index));
}


int32
BLooper::IndexOf(BHandler* handler) const
{
	return data->handlers.IndexOf(handler);
}


BHandler*
BLooper::PreferredHandler() const
{
	return data->preferred;
}


void
BLooper::SetPreferredHandler(BHandler* handler)
{
	if (handler != NULL && handler->Looper() != this)
		handler = NULL;
	data->preferred = handler;
}


thread_id
BLooper::Run()
{
	if (data->running)
		return B_BAD_VALUE;
	data->running = true;
	// Before the thread starts: once it runs, the looper may handle a
	// quit request and be gone at any moment.
	LooperAccess::ReleaseConstructorLock(this);

	struct Start {
		std::mutex mutex;
		std::condition_variable changed;
		thread_id thread = -1;
	};
	auto start = std::make_shared<Start>();
	try {
		std::thread([this, start] {
			thread_id self = find_thread(NULL);
			std::shared_ptr<LooperShared> shared = data->shared;
			shared->thread = self;
			TargetRegistry::Default().SetThread(self, this);
			{
				std::lock_guard<std::mutex> guard(start->mutex);
				start->thread = self;
				start->changed.notify_all();
			}
			LooperAccess::RunInCallingThread(this);

			// The loop has ended: the looper deletes itself here, in its
			// own thread, holding its lock as its destructor expects.
			std::shared_ptr<Completion> done = data->done;
			shared->lock.Acquire(B_INFINITE_TIMEOUT);
			delete this;
			TargetRegistry::Default().ClearThread(self);
			shared->thread = -1;
			done->Signal();
		}).detach();
	} catch (...) {
		data->running = false;
		return B_NO_MORE_THREADS;
	}

	thread_id thread;
	{
		std::unique_lock<std::mutex> guard(start->mutex);
		start->changed.wait(guard, [&] { return start->thread >= 0; });
		thread = start->thread;
	}
	return thread;
}


void
BLooper::Quit()
{
	if (!data->running) {
		// Never ran: nothing to wait for.
		if (!data->shared->lock.HeldByCaller()
			&& data->shared->lock.Acquire(B_INFINITE_TIMEOUT) != B_OK)
			return;
		delete this;
		return;
	}

	std::shared_ptr<LooperShared> shared = data->shared;
	if (LooperAccess::IsLooperThread(this)) {
		data->quitting = true;
		shared->queue.Stop();
		if (data->callingThreadLoop)
			return;
		throw QuitUnwind();
	}

	// Another thread: end the loop, then wait until the looper is gone.
	std::shared_ptr<Completion> done = data->done;
	if (!shared->lock.HeldByCaller()
		&& shared->lock.Acquire(B_INFINITE_TIMEOUT) != B_OK)
		return;
	data->quitting = true;
	shared->queue.Stop();
	shared->lock.ReleaseAll();
	done->Wait();
}


bool
BLooper::QuitRequested()
{
	return true;
}


bool
BLooper::Lock()
{
	return LockWithTimeout(B_INFINITE_TIMEOUT) == B_OK;
}


void
BLooper::Unlock()
{
	data->shared->lock.Release();
}


bool
BLooper::IsLocked() const
{
	return data->shared->lock.HeldByCaller();
}


status_t
BLooper::LockWithTimeout(bigtime_t timeout)
{
	// The looper may be deleted while this thread waits: the lock stays
	// alive for the wait and then fails.
	std::shared_ptr<LooperShared> shared = data->shared;
	return shared->lock.Acquire(timeout);
}


thread_id
BLooper::Thread() const
{
	return data->shared->thread;
}


team_id
BLooper::Team() const
{
	return current_team();
}


BLooper*
BLooper::LooperForThread(thread_id thread)
{
	return TargetRegistry::Default().LooperForThread(thread);
}


thread_id
BLooper::LockingThread() const
{
	return data->shared->lock.Owner();
}


int32
BLooper::CountLocks() const
{
	return data->shared->lock.Count();
}


int32
BLooper::CountLockRequests() const
{
	return data->shared->lock.Requests();
}


sem_id
BLooper::Sem() const
{
	return data->shared->lock.Id();
}


void
BLooper::AddCommonFilter(BMessageFilter* filter)
{
	if (filter == NULL || filter->Owner() != NULL)
		return;
	if (data->commonFilters == NULL)
		data->commonFilters = new BList;
	data->commonFilters->AddItem(filter);
	filter->SetOwner(this);
}


bool
BLooper::RemoveCommonFilter(BMessageFilter* filter)
{
	if (data->commonFilters == NULL || filter == NULL
		|| !data->commonFilters->RemoveItem(filter))
		return false;
	filter->SetOwner(NULL);
	return true;
}


void
BLooper::SetCommonFilterList(BList* filters)
{
	BList* old = data->commonFilters;
	if (old != NULL) {
		for (int32 i = 0; i < old->CountItems(); i++) {
			BMessageFilter* filter =
				static_cast<BMessageFilter*>(old->ItemAtFast(i));
			if (filters != NULL && filters->HasItem(filter))
				continue;
			delete filter;
		}
		if (old != filters)
			delete old;
	}
	data->commonFilters = filters;
	if (filters == NULL)
		return;
	for (int32 i = filters->CountItems() - 1; i >= 0; i--) {
		BMessageFilter* filter =
			static_cast<BMessageFilter*>(filters->ItemAtFast(i));
		if (filter == NULL
			|| (filter->Owner() != NULL && filter->Owner() != this)) {
			filters->RemoveItem(i);
			continue;
		}
		filter->SetOwner(this);
	}
}


BList*
BLooper::CommonFilterList() const
{
	return data->commonFilters;
}


BHandler*
BLooper::MessageTarget(BMessage* message, BHandler* target, bool usePreferred)
{
	(void)message;
	if (usePreferred)
		target = data->preferred;
	return target != NULL ? target : this;
}


BHandler*
BLooper::FilterAndDispatch(BMessage* message, BHandler* target)
{
	if (message == NULL)
		return NULL;
	CurrentMessageScope scope(data->currentMessage, message);

	target = ApplyFilters(data->commonFilters, message, target);
	if (target != NULL && target->Looper() != this)
		target = NULL;
	// A filter that hands the message to another handler lets that
	// handler's filters see it too, once: filters handing it back and
	// forth must not keep the looper busy for ever.
	std::vector<BHandler*> filtered;
	while (target != NULL
		&& std::find(filtered.begin(), filtered.end(), target)
			== filtered.end()) {
		filtered.push_back(target);
		target = ApplyFilters(target->FilterList(), message, target);
		if (target != NULL && target->Looper() != this)
			target = NULL;
	}
	if (target != NULL)
		DispatchMessage(message, target);
	return target;
}


void
BLooper::MessageHandled(bool queueEmpty)
{
	(void)queueEmpty;
}


// #pragma mark - kit-internal access


namespace BPrivate {

bool
LooperAccess::DispatchOne(BLooper* looper, const QueuedMessage& item)
{
	BLooper::Data* data = looper->data;
	std::shared_ptr<LooperShared> shared = data->shared;
	shared->lock.Acquire(B_INFINITE_TIMEOUT);
	if (data->quitting) {
		shared->lock.Release();
		delete item.message;
		return false;
	}

	try {
		BMessage* message = item.message;
		MessageAccess::SetWasDelivered(message, true);
		BHandler* target = NULL;
		bool dispatch = true;
		if (!item.usePreferred) {
			if (item.handlerToken == kNoToken
				|| item.handlerToken == LooperAccess::TokenOf(looper))
				target = looper;
			else {
				target = TargetRegistry::Default().HandlerOf(
					LooperAccess::TokenOf(looper), item.handlerToken);
				// The handler left the looper since the message was sent.
				dispatch = target != NULL;
			}
		}
		if (dispatch) {
			target = looper->MessageTarget(message, target, item.usePreferred);
			looper->FilterAndDispatch(message, target);
		} else
			delete message;
		looper->MessageHandled(shared->queue.Count() == 0);
	} catch (QuitUnwind&) {
		// Whatever locks the unwound code left taken, the loop holds one.
		shared->lock.Reset(1);
		data->quitting = true;
	}
	shared->lock.Release();
	return !data->quitting;
}


int32
LooperAccess::TokenOf(const BHandler* handler)
{
	return handler != NULL ? handler->data->token : kNoToken;
}


status_t
LooperAccess::Post(int32 looperToken, int32 handlerToken, BMessage* message,
	const BMessenger& replyTo, bigtime_t timeout, bool ignoreCapacity)
{
	if (message == NULL)
		return B_BAD_VALUE;
	std::shared_ptr<LooperShared> shared;
	status_t status =
		TargetRegistry::Default().Resolve(looperToken, handlerToken, &shared);
	if (status != B_OK) {
		delete message;
		return status;
	}
	SetReturnAddress(message, replyTo);
	bool preferred = handlerToken == kPreferredToken;
	QueuedMessage item{message, preferred ? kNoToken : handlerToken, preferred};
	status = shared->queue.Push(item, timeout, ignoreCapacity);
	if (status != B_OK)
		delete message;
	return status;
}


// PostOwned and PostNext: the message is the looper's from here on,
// queued or deleted.
status_t
LooperAccess::PostOwnedAt(BLooper* looper, BMessage* message, BHandler* handler,
	bool usePreferred, bool next)
{
	if (looper == NULL || message == NULL) {
		delete message;
		return B_BAD_VALUE;
	}
	if (handler != NULL && handler->Looper() != looper) {
		delete message;
		return B_MISMATCHED_VALUES;
	}
	QueuedMessage item{message, LooperAccess::TokenOf(handler), usePreferred};
	QueueCore& queue = looper->data->shared->queue;
	status_t status = next ? queue.PushFront(item) : queue.Push(item, 0, true);
	if (status != B_OK)
		delete message;
	return status;
}


status_t
LooperAccess::PostOwned(
	BLooper* looper, BMessage* message, BHandler* handler, bool usePreferred)
{
	return PostOwnedAt(looper, message, handler, usePreferred, false);
}


status_t
LooperAccess::PostNext(
	BLooper* looper, BMessage* message, BHandler* handler, bool usePreferred)
{
	return PostOwnedAt(looper, message, handler, usePreferred, true);
}


status_t
LooperAccess::LockByToken(
	int32 looperToken, bigtime_t timeout, BLooper** looper)
{
	std::shared_ptr<LooperShared> shared;
	BLooper* target = NULL;
	status_t status = TargetRegistry::Default().Resolve(
		looperToken, kNoToken, &shared, &target);
	if (status != B_OK)
		return status;
	status = shared->lock.Acquire(timeout);
	if (status == B_BAD_VALUE)
		return B_BAD_PORT_ID;
	if (status != B_OK)
		return status;
	// Holding the lock, the looper cannot be deleted; it may have been
	// deleted while we waited (then the lock is dead and we failed above)
	// or its queue closed for good.
	if (shared->queue.Closed()) {
		shared->lock.Release();
		return B_BAD_PORT_ID;
	}
	if (looper != NULL)
		*looper = target;
	return B_OK;
}


bool
LooperAccess::IsLooperThread(const BLooper* looper)
{
	if (looper == NULL || looper->data == NULL)
		return false;
	thread_id thread = looper->data->shared->thread;
	return thread >= 0 && thread == find_thread(NULL);
}


void
LooperAccess::BeginCallingThreadLoop(BLooper* looper)
{
	BLooper::Data* data = looper->data;
	thread_id self = find_thread(NULL);
	if (data->shared->thread == self)
		return;
	data->running = true;
	data->callingThreadLoop = true;
	data->shared->thread = self;
	TargetRegistry::Default().SetThread(self, looper);
}


void
LooperAccess::EndCallingThreadLoop(BLooper* looper)
{
	BLooper::Data* data = looper->data;
	if (!data->callingThreadLoop)
		return;
	TargetRegistry::Default().ClearThread(find_thread(NULL));
	data->shared->thread = -1;
}


void
LooperAccess::RunInCallingThread(BLooper* looper)
{
	BLooper::Data* data = looper->data;
	std::shared_ptr<LooperShared> shared = data->shared;
	// A thread Run made is the looper's already; any other (the
	// application's main thread) becomes it for the loop.
	BeginCallingThreadLoop(looper);
	QueuedMessage item;
	while (!data->quitting && shared->queue.Pop(&item)) {
		if (!DispatchOne(looper, item))
			break;
	}
	EndCallingThreadLoop(looper);
}


void
LooperAccess::ReleaseConstructorLock(BLooper* looper)
{
	BLooper::Data* data = looper->data;
	thread_id maker = data->maker;
	data->maker = -1;
	LockCore& lock = data->shared->lock;
	if (lock.HeldByCaller()) {
		lock.Release();
		return;
	}
	// Run from another thread than the maker's: a loop that could never
	// take its own lock would handle nothing.
	if (maker >= 0)
		lock.ReleaseFor(maker, 1);
}


int32
LooperAccess::ReleaseAllLocks(BLooper* looper)
{
	return looper->data->shared->lock.ReleaseAll();
}


void
LooperAccess::Relock(BLooper* looper, int32 count)
{
	if (count <= 0)
		return;
	LockCore& lock = looper->data->shared->lock;
	if (lock.Acquire(B_INFINITE_TIMEOUT) == B_OK)
		lock.Reset(count);
}


void
LooperAccess::EndLoop(BLooper* looper)
{
	looper->data->quitting = true;
	looper->data->shared->queue.Stop();
}


int
LooperAccess::WakeFd(BLooper* looper)
{
	if (looper == NULL || looper->data == NULL)
		return -1;
	return looper->data->shared->queue.WakeFd();
}


bool
LooperAccess::DispatchPending(BLooper* looper)
{
	if (looper == NULL || looper->data == NULL)
		return false;
	BLooper::Data* data = looper->data;
	if (data->quitting)
		return false;
	size_t pending = data->shared->queue.Count();
	for (size_t i = 0; i < pending; i++) {
		QueuedMessage item;
		if (!data->shared->queue.TryPop(&item))
			break;
		if (!DispatchOne(looper, item))
			return false;
	}
	return !data->quitting;
}


bool
LooperAccess::IsQuitting(const BLooper* looper)
{
	return looper->data->quitting;
}


int
LooperWakeFd(BLooper* looper)
{
	return LooperAccess::WakeFd(looper);
}


bool
LooperDispatchPending(BLooper* looper)
{
	return LooperAccess::DispatchPending(looper);
}

} // namespace BPrivate
