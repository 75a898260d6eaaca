/*
 * Loopers and handlers that record what reaches them, for the messaging
 * tests. Every record is taken in the looper's thread and read by the test
 * thread, so the log has its own lock.
 */
#ifndef MESSAGING_TEST_SUPPORT_H
#define MESSAGING_TEST_SUPPORT_H

#include <AppDefs.h>
#include <Handler.h>
#include <Looper.h>
#include <Message.h>
#include <Messenger.h>

#include <mutex>
#include <string>
#include <vector>

namespace kstest {

// What a log entry says: who saw which command.
struct Seen {
	std::string who;
	uint32 what;

	bool
	operator==(const Seen& other) const
	{
		return who == other.who && what == other.what;
	}
};


class MessageLog {
public:
	void
	Add(const std::string& who, uint32 what)
	{
		std::lock_guard<std::mutex> guard(mutex);
		entries.push_back(Seen{who, what});
	}

	std::vector<Seen>
	Entries() const
	{
		std::lock_guard<std::mutex> guard(mutex);
		return entries;
	}

	std::vector<std::string>
	Names() const
	{
		std::lock_guard<std::mutex> guard(mutex);
		std::vector<std::string> names;
		for (const Seen& entry : entries)
			names.push_back(entry.who);
		return names;
	}

	void
	Clear()
	{
		std::lock_guard<std::mutex> guard(mutex);
		entries.clear();
	}

private:
	mutable std::mutex mutex;
	std::vector<Seen> entries;
};


// Logs every message and passes it on along the chain.
class RecordingHandler : public BHandler {
public:
	RecordingHandler(const char* name, MessageLog& messageLog)
		: BHandler(name),
		  log(messageLog)
	{
	}

	void
	MessageReceived(BMessage* message) override
	{
		log.Add(Name(), message->what);
		BHandler::MessageReceived(message);
	}

private:
	MessageLog& log;
};


// A looper that logs what it receives and answers kSync at once, so that a
// synchronous kSync tells the test that everything sent before it has been
// handled.
class RecordingLooper : public BLooper {
public:
	static const uint32 kSync = 'sync';

	RecordingLooper(const char* name, MessageLog& messageLog,
		int32 capacity = B_LOOPER_PORT_DEFAULT_CAPACITY)
		: BLooper(name, B_NORMAL_PRIORITY, capacity),
		  log(messageLog)
	{
	}

	void
	MessageReceived(BMessage* message) override
	{
		if (message->what == kSync) {
			BMessage reply(B_REPLY);
			message->SendReply(&reply);
			return;
		}
		log.Add(Name(), message->what);
		BLooper::MessageReceived(message);
	}

	// Waits until the looper has handled everything queued before.
	bool
	Sync()
	{
		BMessage reply;
		return BMessenger(this).SendMessage(kSync, &reply) == B_OK
			&& reply.what == B_REPLY;
	}

private:
	MessageLog& log;
};

} // namespace kstest

#endif // MESSAGING_TEST_SUPPORT_H
