/*
 * Copies of the messages a handler received, kept for the test that reads
 * them from another thread.
 */
#ifndef RECEIVED_MESSAGES_H
#define RECEIVED_MESSAGES_H

#include <mutex>
#include <vector>

#include <Message.h>

#include "TestSupport.h"

namespace kstest {

class ReceivedMessages {
public:
	void
	Add(const BMessage& message)
	{
		std::lock_guard<std::mutex> lock(mutex);
		received.push_back(message);
	}

	size_t
	Count(uint32 what)
	{
		std::lock_guard<std::mutex> lock(mutex);
		size_t count = 0;
		for (const BMessage& message : received)
			count += message.what == what ? 1 : 0;
		return count;
	}

	// Waits (within WaitFor's limit) until count messages of that kind came.
	bool
	WaitFor(uint32 what, size_t count = 1)
	{
		return kstest::WaitFor([&] { return Count(what) >= count; });
	}

	// The last message of that kind (an empty one when none came).
	BMessage
	Last(uint32 what)
	{
		std::lock_guard<std::mutex> lock(mutex);
		for (auto it = received.rbegin(); it != received.rend(); ++it) {
			if (it->what == what)
				return *it;
		}
		return BMessage();
	}

	std::vector<uint32>
	Whats()
	{
		std::lock_guard<std::mutex> lock(mutex);
		std::vector<uint32> whats;
		for (const BMessage& message : received)
			whats.push_back(message.what);
		return whats;
	}

	void
	Clear()
	{
		std::lock_guard<std::mutex> lock(mutex);
		received.clear();
	}

private:
	std::mutex mutex;
	std::vector<BMessage> received;
};

} // namespace kstest

#endif // RECEIVED_MESSAGES_H
