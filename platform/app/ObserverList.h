/*
 * The observers of a BHandler: a messenger to each, with the changes it
 * watches. Guarded by its own lock, since the handler's own thread, its
 * looper's thread and other threads all reach it.
 */
#ifndef APP_OBSERVER_LIST_H
#define APP_OBSERVER_LIST_H

#include <Handler.h>
#include <Messenger.h>

#include <mutex>
#include <set>
#include <vector>

namespace BPrivate {

// Requests of a handler to start or stop watching another; they carry a
// messenger to the watcher and the change (B_OBSERVE_WHAT_CHANGE).
const uint32 kMsgStartObserving = '_OBS';
const uint32 kMsgStopObserving = '_OBP';
constexpr const char* kObserverField = "be:observer";

} // namespace BPrivate


struct BHandler::ObserverList {
	struct Observer {
		BMessenger messenger;
		bool all = false;
		std::set<uint32> changes;
	};

	std::mutex lock;
	std::vector<Observer> observers;

	void Start(const BMessenger& messenger, uint32 what);
	// B_OBSERVER_OBSERVE_ALL stops every change the observer watches.
	void Stop(const BMessenger& messenger, uint32 what);
	// Messengers of the observers of that change.
	std::vector<BMessenger> ObserversOf(uint32 what);
	void Drop(const BMessenger& messenger);
	bool IsEmpty();
};

#endif // APP_OBSERVER_LIST_H
