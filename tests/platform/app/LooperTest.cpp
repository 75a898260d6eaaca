/*
 * Loopers: targets of posted messages, the handler chain, the re-entrant
 * lock across threads, and quitting from either side.
 */
#include <AppDefs.h>
#include <Handler.h>
#include <Looper.h>
#include <Message.h>
#include <MessageQueue.h>
#include <Messenger.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "MessagingTestSupport.h"
#include "TestSupport.h"

using kstest::MessageLog;
using kstest::RecordingHandler;
using kstest::RecordingLooper;
using kstest::Seen;

namespace {

const uint32 kPing = 'ping';


class LooperTest : public ::testing::Test {
protected:
	void
	SetUp() override
	{
		looper = new RecordingLooper("looper", log);
		first = new RecordingHandler("first", log);
		second = new RecordingHandler("second", log);
		looper->AddHandler(first);
		looper->AddHandler(second);
		looper->Run();
	}

	void
	TearDown() override
	{
		if (looper != NULL && looper->Lock()) {
			looper->RemoveHandler(first);
			looper->RemoveHandler(second);
			looper->Quit();
		}
		delete first;
		delete second;
	}

	MessageLog log;
	RecordingLooper* looper = NULL;
	RecordingHandler* first = NULL;
	RecordingHandler* second = NULL;
};


TEST_F(LooperTest, PostedMessagesReachTheirTargets)
{
	// No handler: the looper. An explicit handler: that one, then up its
	// chain (AddHandler made the looper its next handler). NULL: the
	// preferred handler as it is when the message is handled.
	ASSERT_EQ(B_OK, looper->PostMessage(kPing));
	ASSERT_EQ(B_OK, looper->PostMessage(kPing, second));
	ASSERT_EQ(B_OK, looper->PostMessage(kPing, NULL));
	ASSERT_TRUE(looper->Sync());
	EXPECT_EQ(
		(std::vector<std::string>{"looper", "second", "looper", "looper"}),
		log.Names());

	log.Clear();
	ASSERT_TRUE(looper->Lock());
	looper->SetPreferredHandler(first);
	looper->Unlock();
	ASSERT_EQ(B_OK, looper->PostMessage(kPing, NULL));
	ASSERT_TRUE(looper->Sync());
	EXPECT_EQ((std::vector<std::string>{"first", "looper"}), log.Names());
}


TEST_F(LooperTest, HandlerOfAnotherLooperIsRefused)
{
	MessageLog otherLog;
	RecordingLooper* other = new RecordingLooper("other", otherLog);
	RecordingHandler* foreign = new RecordingHandler("foreign", otherLog);
	other->AddHandler(foreign);
	RecordingHandler loose("loose", log);

	EXPECT_EQ(B_MISMATCHED_VALUES, looper->PostMessage(kPing, foreign));
	EXPECT_EQ(B_MISMATCHED_VALUES, looper->PostMessage(kPing, &loose));
	// The preferred handler cannot be a stranger either.
	ASSERT_TRUE(looper->Lock());
	looper->SetPreferredHandler(foreign);
	EXPECT_EQ(NULL, looper->PreferredHandler());
	looper->Unlock();

	ASSERT_TRUE(looper->Sync());
	EXPECT_TRUE(log.Entries().empty());

	other->RemoveHandler(foreign);
	delete foreign;
	other->Quit();
}


TEST_F(LooperTest, UnderstoodByNobodyAnswersTheWaitingSender)
{
	// second -> first -> looper -> end of the chain.
	ASSERT_TRUE(looper->Lock());
	second->SetNextHandler(first);
	looper->Unlock();

	BMessage reply;
	ASSERT_EQ(B_OK, BMessenger(second).SendMessage(kPing, &reply));
	EXPECT_EQ(B_MESSAGE_NOT_UNDERSTOOD, reply.what);
	EXPECT_EQ(
		(std::vector<std::string>{"second", "first", "looper"}), log.Names());
}


TEST_F(LooperTest, MessageToRemovedHandlerIsDropped)
{
	BMessenger toSecond(second);
	ASSERT_TRUE(toSecond.IsValid());
	ASSERT_TRUE(looper->Lock());
	ASSERT_TRUE(looper->RemoveHandler(second));
	looper->Unlock();

	EXPECT_FALSE(toSecond.IsValid());
	EXPECT_EQ(B_BAD_HANDLER, toSecond.SendMessage(kPing));
	ASSERT_TRUE(looper->Sync());
	EXPECT_TRUE(log.Entries().empty());
}


TEST_F(LooperTest, DetachedMessageOutlivesItsHandling)
{
	struct Keeper : BHandler {
		BMessage* kept = NULL;
		void
		MessageReceived(BMessage* message) override
		{
			kept = Looper()->DetachCurrentMessage();
			EXPECT_EQ(message, kept);
			EXPECT_EQ(NULL, Looper()->CurrentMessage());
		}
	} keeper;
	ASSERT_TRUE(looper->Lock());
	looper->AddHandler(&keeper);
	looper->Unlock();

	BMessage message(kPing);
	message.AddInt32("value", 42);
	ASSERT_EQ(B_OK, looper->PostMessage(&message, &keeper));
	ASSERT_TRUE(looper->Sync());

	ASSERT_TRUE(looper->Lock());
	looper->RemoveHandler(&keeper);
	looper->Unlock();
	ASSERT_NE(nullptr, keeper.kept);
	int32 value = 0;
	EXPECT_EQ(B_OK, keeper.kept->FindInt32("value", &value));
	EXPECT_EQ(42, value);
	delete keeper.kept;
}


TEST(LooperLock, NestsForItsHolderAndExcludesOthers)
{
	MessageLog log;
	RecordingLooper* looper = new RecordingLooper("lock", log);
	// The maker holds the lock until Run.
	EXPECT_TRUE(looper->IsLocked());
	looper->Run();
	EXPECT_FALSE(looper->IsLocked());

	ASSERT_TRUE(looper->Lock());
	ASSERT_TRUE(looper->Lock());
	EXPECT_EQ(2, looper->CountLocks());
	EXPECT_EQ(find_thread(NULL), looper->LockingThread());

	auto tryFromOther = [looper] {
		status_t status = B_ERROR;
		std::thread([&] {
			status = looper->LockWithTimeout(20000);
			if (status == B_OK)
				looper->Unlock();
		}).join();
		return status;
	};
	EXPECT_EQ(B_TIMED_OUT, tryFromOther());
	looper->Unlock();
	// One lock is still held.
	EXPECT_EQ(B_TIMED_OUT, tryFromOther());
	looper->Unlock();
	EXPECT_EQ(-1, looper->LockingThread());
	EXPECT_EQ(B_OK, tryFromOther());

	// Unlock from a thread that does not hold the lock changes nothing.
	ASSERT_TRUE(looper->Lock());
	std::thread([looper] { looper->Unlock(); }).join();
	EXPECT_EQ(1, looper->CountLocks());
	EXPECT_EQ(B_TIMED_OUT, tryFromOther());
	looper->Quit();
}


TEST(LooperLock, ThreadsTakingTurnsNeverOverlap)
{
	MessageLog log;
	RecordingLooper* looper = new RecordingLooper("turns", log);
	looper->Run();
	std::atomic<int> inside(0);
	std::atomic<bool> overlap(false);
	int counter = 0;
	std::vector<std::thread> threads;
	for (int t = 0; t < 4; t++) {
		threads.emplace_back([&] {
			for (int i = 0; i < 200; i++) {
				ASSERT_TRUE(looper->Lock());
				ASSERT_TRUE(looper->Lock());
				if (inside.fetch_add(1) != 0)
					overlap = true;
				counter++;
				inside.fetch_sub(1);
				looper->Unlock();
				looper->Unlock();
			}
		});
	}
	for (std::thread& thread : threads)
		thread.join();
	EXPECT_FALSE(overlap);
	EXPECT_EQ(800, counter);
	ASSERT_TRUE(looper->Lock());
	looper->Quit();
}


// Tells the test when it is destroyed and from which thread.
class WatchedLooper : public BLooper {
public:
	WatchedLooper(
		std::atomic<bool>& deletedFlag, std::atomic<thread_id>& killerThread)
		: BLooper("watched"),
		  deleted(deletedFlag),
		  killer(killerThread)
	{
	}

	~WatchedLooper() override
	{
		killer = find_thread(NULL);
		deleted = true;
	}

	bool
	QuitRequested() override
	{
		return agree;
	}

	void
	MessageReceived(BMessage* message) override
	{
		if (message->what == 'quit') {
			struct Unwound {
				std::atomic<bool>* flag;
				~Unwound() { *flag = true; }
			} unwound{&localsDestroyed};
			Quit();
			// Never reached: Quit does not return in the looper's thread.
			afterQuit = true;
			return;
		}
		BLooper::MessageReceived(message);
	}

	std::atomic<bool>& deleted;
	std::atomic<thread_id>& killer;
	std::atomic<bool> agree{true};
	static std::atomic<bool> afterQuit;
	static std::atomic<bool> localsDestroyed;
};

std::atomic<bool> WatchedLooper::afterQuit(false);
std::atomic<bool> WatchedLooper::localsDestroyed(false);


TEST(LooperQuit, FromAnotherThreadReturnsOnceTheLooperIsGone)
{
	std::atomic<bool> deleted(false);
	std::atomic<thread_id> killer(-1);
	WatchedLooper* looper = new WatchedLooper(deleted, killer);
	thread_id thread = looper->Run();
	BMessenger messenger(looper);
	ASSERT_TRUE(messenger.IsValid());
	EXPECT_EQ(looper, BLooper::LooperForThread(thread));

	ASSERT_TRUE(looper->Lock());
	looper->Quit();
	EXPECT_TRUE(deleted);
	// The looper deletes itself in its own thread.
	EXPECT_EQ(thread, killer.load());
	EXPECT_EQ(NULL, BLooper::LooperForThread(thread));

	// A messenger to it fails harmlessly.
	EXPECT_FALSE(messenger.IsValid());
	EXPECT_EQ(B_BAD_PORT_ID, messenger.SendMessage(kPing));
	BMessage reply;
	EXPECT_EQ(B_BAD_PORT_ID, messenger.SendMessage(kPing, &reply));
	EXPECT_FALSE(messenger.LockTarget());
	BLooper* target = looper;
	EXPECT_EQ(NULL, messenger.Target(&target));
	EXPECT_EQ(NULL, target);
}


TEST(LooperQuit, FromItsOwnThreadUnwindsAndDeletes)
{
	std::atomic<bool> deleted(false);
	std::atomic<thread_id> killer(-1);
	WatchedLooper* looper = new WatchedLooper(deleted, killer);
	thread_id thread = looper->Run();
	BMessenger messenger(looper);

	ASSERT_EQ(B_OK, messenger.SendMessage('quit'));
	ASSERT_TRUE(kstest::WaitFor([&] { return deleted.load(); }));
	EXPECT_EQ(thread, killer.load());
	EXPECT_TRUE(WatchedLooper::localsDestroyed);
	EXPECT_FALSE(WatchedLooper::afterQuit);
	EXPECT_TRUE(kstest::WaitFor([&] { return !messenger.IsValid(); }));
}


TEST(LooperQuit, QuitRequestedDecides)
{
	std::atomic<bool> deleted(false);
	std::atomic<thread_id> killer(-1);
	WatchedLooper* looper = new WatchedLooper(deleted, killer);
	looper->Run();
	BMessenger messenger(looper);

	// The waiting sender learns the answer.
	looper->agree = false;
	BMessage reply;
	ASSERT_EQ(B_OK, messenger.SendMessage(B_QUIT_REQUESTED, &reply));
	EXPECT_EQ(B_REPLY, reply.what);
	bool result = true;
	EXPECT_EQ(B_OK, reply.FindBool("result", &result));
	EXPECT_FALSE(result);
	EXPECT_FALSE(deleted);
	EXPECT_TRUE(messenger.IsValid());

	looper->agree = true;
	ASSERT_EQ(B_OK, messenger.SendMessage(B_QUIT_REQUESTED, &reply));
	EXPECT_EQ(B_OK, reply.FindBool("result", &result));
	EXPECT_TRUE(result);
	EXPECT_TRUE(kstest::WaitFor([&] { return deleted.load(); }));
}


TEST(LooperQuit, QuitQueuedBeforeRunMayEndItAtOnce)
{
	// The looper may be gone before Run has returned; Run must not touch
	// it then (the sanitizer builds watch).
	for (int i = 0; i < 50; i++) {
		std::atomic<bool> deleted(false);
		std::atomic<thread_id> killer(-1);
		WatchedLooper* looper = new WatchedLooper(deleted, killer);
		ASSERT_EQ(B_OK, looper->PostMessage(B_QUIT_REQUESTED));
		thread_id thread = looper->Run();
		EXPECT_GE(thread, 0);
		ASSERT_TRUE(kstest::WaitFor([&] { return deleted.load(); }));
		EXPECT_EQ(thread, killer.load());
	}
}


TEST(LooperQuit, ThreadWaitingForTheLockOfAQuittingLooper)
{
	// The waiter either gets the lock before the looper goes, or learns
	// that it is gone; it never touches a lock that was freed under it
	// (the sanitizer builds watch).
	for (int i = 0; i < 20; i++) {
		std::atomic<bool> deleted(false);
		std::atomic<thread_id> killer(-1);
		WatchedLooper* looper = new WatchedLooper(deleted, killer);
		looper->Run();
		ASSERT_TRUE(looper->Lock());
		std::atomic<int> outcome(-1);
		std::thread waiter([&] {
			bool locked = looper->Lock();
			if (locked) {
				EXPECT_FALSE(deleted);
				looper->Unlock();
			}
			outcome = locked ? 1 : 0;
		});
		ASSERT_TRUE(
			kstest::WaitFor([&] { return looper->CountLockRequests() == 2; }));
		looper->Quit();
		waiter.join();
		EXPECT_TRUE(deleted);
		EXPECT_NE(-1, outcome.load());
	}
}


TEST(LooperQuit, NeverRunLooperIsDeletedAtOnce)
{
	std::atomic<bool> deleted(false);
	std::atomic<thread_id> killer(-1);
	WatchedLooper* looper = new WatchedLooper(deleted, killer);
	BMessage queued(kPing);
	ASSERT_EQ(B_OK, looper->PostMessage(&queued));
	EXPECT_EQ(1, looper->MessageQueue()->CountMessages());
	looper->Quit();
	EXPECT_TRUE(deleted);
	EXPECT_EQ(find_thread(NULL), killer.load());
}


TEST(LooperQuit, WaitingSenderOfAPendingMessageGetsNoReply)
{
	// While the test holds the lock the looper cannot handle the message;
	// quitting then drops it, and its waiting sender learns that.
	MessageLog log;
	RecordingLooper* looper = new RecordingLooper("pending", log);
	looper->Run();
	BMessenger messenger(looper);
	ASSERT_TRUE(looper->Lock());

	status_t sendStatus = B_ERROR;
	BMessage reply;
	std::atomic<bool> sent(false);
	std::thread sender([&] {
		sendStatus = messenger.SendMessage(kPing, &reply);
		sent = true;
	});
	// Whether the message still waits in the queue or the looper's thread
	// already took it out and waits for the lock, it is not handled.
	ASSERT_TRUE(kstest::WaitFor([&] {
		return looper->IsMessageWaiting() || looper->CountLockRequests() > 1;
	}));
	EXPECT_FALSE(sent);
	looper->Quit();
	sender.join();
	EXPECT_EQ(B_OK, sendStatus);
	EXPECT_EQ(B_NO_REPLY, reply.what);
	EXPECT_TRUE(log.Entries().empty());
}


TEST(LooperQueue, FullQueueRefusesPosting)
{
	// A looper stuck in a message cannot empty its queue of one.
	struct Stuck : BLooper {
		Stuck()
			: BLooper("stuck", B_NORMAL_PRIORITY, 1)
		{
		}
		std::atomic<bool> started{false};
		std::atomic<bool> release{false};
		void
		MessageReceived(BMessage* message) override
		{
			if (message->what == 'busy') {
				started = true;
				while (!release)
					std::this_thread::sleep_for(std::chrono::milliseconds(1));
			}
		}
	};
	Stuck* looper = new Stuck;
	looper->Run();
	BMessenger messenger(looper);
	ASSERT_EQ(B_OK, messenger.SendMessage('busy'));
	ASSERT_TRUE(kstest::WaitFor([&] { return looper->started.load(); }));
	ASSERT_EQ(B_OK, looper->PostMessage(kPing));

	EXPECT_EQ(B_WOULD_BLOCK, looper->PostMessage(kPing));
	BMessage message(kPing);
	EXPECT_EQ(
		B_WOULD_BLOCK, messenger.SendMessage(&message, (BHandler*)NULL, 0));
	bigtime_t start = system_time();
	EXPECT_EQ(
		B_TIMED_OUT, messenger.SendMessage(&message, (BHandler*)NULL, 30000));
	EXPECT_GE(system_time() - start, 25000);

	// A sender that may wait gets its turn once there is room.
	status_t waited = B_ERROR;
	std::thread sender([&] {
		waited = messenger.SendMessage(
			&message, (BHandler*)NULL, B_INFINITE_TIMEOUT);
	});
	looper->release = true;
	sender.join();
	EXPECT_EQ(B_OK, waited);

	ASSERT_TRUE(looper->Lock());
	looper->Quit();
}

} // namespace
