/*
 * BClipboard. Clipboards of one name share their data and their lock in
 * this process; the "system" clipboard also exchanges "text/plain" with
 * the host: Lock loads the host's text when someone else changed it since
 * our last commit, Commit exports ours.
 */
#include <Clipboard.h>

#include <string.h>

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <AppDefs.h>
#include <Message.h>
#include <Messenger.h>
#include <OS.h>
#include <TypeConstants.h>

#include "host/Host.h"

namespace {

const char* kTextType = "text/plain";


// All clipboards of one name work on one Store. owner and ownerCount form a lock that its thread
// may take again; mutex guards those two, count and watchers for short moments. data and committed
// are instead used by the thread that owns the lock, without holding mutex.
struct Store {
	std::mutex mutex;
	std::condition_variable released;
	std::thread::id owner;
	int32 ownerCount = 0;

	BMessage data{(uint32)0};
	BMessage committed{(uint32)0};
	// Goes up at each commit and each import of host text, so a changed number means newer
	// contents.
	uint32 count = 0;
	// The host clipboard's change count right after our last commit or
	// import: while it stays so, the host holds what we hold.
	uint32 hostCount = 0;
	// False until the first import or system commit, so the first Lock imports even if the host's
	// count happens to equal the initial 0.
	bool hostCountKnown = false;
	std::vector<BMessenger> watchers;
};


// These must stay defined above gSystemClipboard: its constructor calls StoreFor, and globals in
// one file are built in order of definition.
std::mutex gStoresLock;
std::map<std::string, std::shared_ptr<Store>> gStores;


std::shared_ptr<Store>
StoreFor(const std::string& name)
{
	std::lock_guard<std::mutex> guard(gStoresLock);
	std::shared_ptr<Store>& store = gStores[name];
	// The map keeps its own reference, so a store and its contents outlive the last BClipboard of
	// that name.
	if (!store)
		store = std::make_shared<Store>();
	return store;
}

} // namespace


struct BClipboard::Impl {
	std::string name;
	std::shared_ptr<Store> store;
	// The store's count as of this object's latest outermost Lock or Commit; Commit(true) compares
	// against it.
	uint32 localCount = 0;
	bool system = false;

	// Takes the store's mutex, which is not recursive, so a caller must not already hold it.
	bool
	Owned() const
	{
		std::lock_guard<std::mutex> guard(store->mutex);
		return store->ownerCount > 0
			&& store->owner == std::this_thread::get_id();
	}
};


BClipboard gSystemClipboard("system");
BClipboard* be_clipboard = &gSystemClipboard;


BClipboard::BClipboard(const char* name, bool)
	: impl(new Impl)
{
	impl->name = name != NULL ? name : "system";
	impl->system = impl->name == "system";
	impl->store = StoreFor(impl->name);
}


BClipboard::~BClipboard()
{
	// A clipboard deleted while locked gives its lock back.
	{
		std::lock_guard<std::mutex> guard(impl->store->mutex);
		if (impl->store->ownerCount > 0
			&& impl->store->owner == std::this_thread::get_id()) {
			impl->store->ownerCount = 0;
			impl->store->released.notify_all();
		}
	}
	delete impl;
}


const char*
BClipboard::Name() const
{
	return impl->name.c_str();
}


bool
BClipboard::Lock()
{
	Store& store = *impl->store;
	{
		std::unique_lock<std::mutex> guard(store.mutex);
		std::thread::id self = std::this_thread::get_id();
		// A nested Lock only counts up. It skips the import below, so edits made under the outer
		// lock are not replaced by host text.
		if (store.ownerCount > 0 && store.owner == self) {
			store.ownerCount++;
			return true;
		}
		store.released.wait(guard, [&] { return store.ownerCount == 0; });
		store.owner = self;
		store.ownerCount = 1;
	}

	// The mutex is free again during the host calls; ownerCount keeps other threads out of data
	// meanwhile.
	if (impl->system) {
		host::Host* host = host::Host::Get();
		uint32 hostCount = host->ClipboardChangeCount();
		if (!store.hostCountKnown || hostCount != store.hostCount) {
			// Someone else changed the host clipboard: its text is what
			// the clipboard holds now, with the zero byte the kits add.
			std::string text;
			store.data.MakeEmpty();
			if (host->GetClipboardText(&text)) {
				store.data.AddData(
					kTextType, B_MIME_TYPE, text.c_str(), text.size() + 1);
			}
			// Revert now returns to the imported text, not to an older commit.
			store.committed = store.data;
			store.hostCount = host->ClipboardChangeCount();
			store.hostCountKnown = true;
			std::lock_guard<std::mutex> guard(store.mutex);
			store.count++;
		}
	}
	std::lock_guard<std::mutex> guard(store.mutex);
	impl->localCount = store.count;
	return true;
}


void
BClipboard::Unlock()
{
	Store& store = *impl->store;
	std::lock_guard<std::mutex> guard(store.mutex);
	if (store.ownerCount == 0 || store.owner != std::this_thread::get_id())
		return;
	// Waiters wake only when the outermost Unlock brings the count to zero; after two Locks, the
	// first Unlock leaves 1.
	if (--store.ownerCount == 0)
		store.released.notify_all();
}


bool
BClipboard::IsLocked() const
{
	return impl->Owned();
}


status_t
BClipboard::Clear()
{
	if (!impl->Owned())
		return B_NOT_ALLOWED;
	// committed stays as it was, so Revert can still undo this.
	impl->store->data.MakeEmpty();
	return B_OK;
}


status_t
BClipboard::Commit()
{
	return Commit(false);
}


status_t
BClipboard::Commit(bool failIfChanged)
{
	if (!impl->Owned())
		return B_NOT_ALLOWED;
	Store& store = *impl->store;
	// Checked before the guard below is taken, because SystemCount locks the same mutex.
	if (failIfChanged && impl->localCount != SystemCount())
		return B_ERROR;
	store.committed = store.data;
	// Copied so that the messages go out after the mutex is released.
	std::vector<BMessenger> watchers;
	{
		std::lock_guard<std::mutex> guard(store.mutex);
		store.count++;
		impl->localCount = store.count;
		watchers = store.watchers;
	}

	if (impl->system) {
		// The host takes the text without the trailing zero bytes.
		const void* bytes = NULL;
		ssize_t size = 0;
		host::Host* host = host::Host::Get();
		if (store.data.FindData(kTextType, B_MIME_TYPE, &bytes, &size) == B_OK
			&& bytes != NULL) {
			std::string text((const char*)bytes, size);
			// Undoes the zero byte that Lock adds: "abc" is imported as 4 bytes and exported as 3.
			while (!text.empty() && text.back() == '\0')
				text.pop_back();
			host->SetClipboardText(text);
		} else {
			host->SetClipboardText(std::string());
		}
		// Read after the text is set, so that the next Lock does not take our own change for
		// someone else's and import it back.
		store.hostCount = host->ClipboardChangeCount();
		store.hostCountKnown = true;
	}

	for (const BMessenger& watcher : watchers) {
		BMessage changed(B_CLIPBOARD_CHANGED);
		watcher.SendMessage(&changed);
	}
	return B_OK;
}


status_t
BClipboard::Revert()
{
	if (!impl->Owned())
		return B_NOT_ALLOWED;
	impl->store->data = impl->store->committed;
	return B_OK;
}


BMessage*
BClipboard::Data() const
{
	if (!impl->Owned())
		return NULL;
	// Points into the shared store, so it is to be used only while the lock is held.
	return &impl->store->data;
}


BLooper*
BClipboard::DataSource() const
{
	return NULL;
}


uint32
BClipboard::LocalCount() const
{
	return impl->localCount;
}


uint32
BClipboard::SystemCount() const
{
	std::lock_guard<std::mutex> guard(impl->store->mutex);
	return impl->store->count;
}


status_t
BClipboard::StartWatching(BMessenger target)
{
	if (!target.IsValid())
		return B_BAD_VALUE;
	std::lock_guard<std::mutex> guard(impl->store->mutex);
	// A target added twice is stored twice: it gets two messages per commit, and StopWatching
	// takes out one entry per call.
	impl->store->watchers.push_back(target);
	return B_OK;
}


status_t
BClipboard::StopWatching(BMessenger target)
{
	std::lock_guard<std::mutex> guard(impl->store->mutex);
	auto& watchers = impl->store->watchers;
	for (auto it = watchers.begin(); it != watchers.end(); ++it) {
		if (*it == target) {
			watchers.erase(it);
			return B_OK;
		}
	}
	return B_BAD_VALUE;
}
