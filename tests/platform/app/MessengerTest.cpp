/*
 * Messengers: addressing, synchronous replies, asynchronous replies, and
 * many senders at once.
 */
#include <AppDefs.h>
#include <Autolock.h>
#include <Handler.h>
#include <Looper.h>
#include <Message.h>
#include <MessageQueue.h>
#include <Messenger.h>

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <type_traits>

#include "MessagingTestSupport.h"
#include "TestSupport.h"

using kstest::MessageLog;
using kstest::RecordingHandler;
using kstest::RecordingLooper;

namespace {

const uint32 kAsk = 'ask ';
const uint32 kIgnore = 'ignr';
const uint32 kKeep = 'keep';
const uint32 kAnswer = 'answ';
const uint32 kAskSelf = 'self';
const uint32 kTwice = 'twic';


// Answers kAsk with the value doubled, keeps kKeep for later, ignores
// kIgnore, and tries to ask itself on kAskSelf.
class Answerer : public BLooper {
public:
	Answerer()
		: BLooper("answerer")
	{
	}

	// Runs in the looper's thread with the looper locked, so the plain members it sets may be read
	// from a test once that test holds the looper's lock.
	void
	MessageReceived(BMessage* message) override
	{
		switch (message->what) {
			case kAsk:
			{
				// Starts at zero so that a kAsk sent without a value still gets a kAnswer.
				int32 value = 0;
				message->FindInt32("value", &value);
				BMessage reply(kAnswer);
				reply.AddInt32("value", value * 2);
				message->SendReply(&reply);
				break;
			}
			case kIgnore:
				break;
			case kKeep:
				// Detaching takes the message over from the looper, which would otherwise delete
				// it after this call and so end the sender's wait with B_NO_REPLY.
				kept = DetachCurrentMessage();
				break;
			case kAskSelf:
			{
				BMessage reply;
				// Only this thread could answer the question, and it is the one asking, so the
				// send has to fail with a status instead of waiting.
				selfStatus = BMessenger(this).SendMessage(kAsk, &reply);
				break;
			}
			case kTwice:
				first = message->SendReply(kAnswer);
				second = message->SendReply(kAnswer);
				break;
			default:
				BLooper::MessageReceived(message);
		}
	}

	// Owned by whoever holds the pointer: a test that takes the message out sets this to NULL
	// under the lock, because TearDown() deletes what is still here.
	BMessage* kept = NULL;
	// Atomic because a test polls it without locking the looper. B_ERROR stands for "not tried
	// yet", as it differs from the B_WOULD_BLOCK the test waits for.
	std::atomic<status_t> selfStatus{B_ERROR};
	status_t first = B_ERROR;
	status_t second = B_ERROR;
};


class MessengerTest : public ::testing::Test {
protected:
	void
	SetUp() override
	{
		// Made on the heap because Quit() destroys the looper itself.
		answerer = new Answerer;
		answerer->Run();
		target = BMessenger(answerer);
	}

	void
	TearDown() override
	{
		if (answerer->Lock()) {
			// Goes before Quit(), after which the looper and its members no longer exist.
			delete answerer->kept;
			answerer->Quit();
		}
	}

	Answerer* answerer = NULL;
	BMessenger target;
};


TEST(Messenger, IsAPlainValue)
{
	// Messages store messengers as bytes.
	EXPECT_TRUE(std::is_trivially_copyable<BMessenger>::value);
	BMessenger none;
	EXPECT_FALSE(none.IsValid());
	EXPECT_EQ(B_BAD_PORT_ID, none.SendMessage('none'));
	EXPECT_FALSE(none.LockTarget());
}


TEST(Messenger, ConstructionChecksTheTarget)
{
	MessageLog log;
	RecordingLooper* looper = new RecordingLooper("one", log);
	RecordingLooper* other = new RecordingLooper("two", log);
	RecordingHandler handler("handler", log);
	RecordingHandler loose("loose", log);
	looper->AddHandler(&handler);

	// A NULL looper means the one the handler belongs to, which "loose" lacks. A NULL handler
	// means the preferred handler of the given looper, so only the pair of NULLs names nothing at
	// all.
	struct Case {
		const BHandler* handler;
		const BLooper* looper;
		status_t status;
		bool valid;
	} cases[] = {
		{&handler, NULL, B_OK, true},
		{&handler, looper, B_OK, true},
		{&handler, other, B_MISMATCHED_VALUES, false},
		{&loose, NULL, B_MISMATCHED_VALUES, false},
		{NULL, looper, B_OK, true},
		{NULL, NULL, B_BAD_VALUE, false},
	};
	for (const Case& c : cases) {
		// No row expects B_ERROR, so a constructor that left the status unset would fail every
		// row.
		status_t status = B_ERROR;
		BMessenger messenger(c.handler, c.looper, &status);
		EXPECT_EQ(c.status, status);
		EXPECT_EQ(c.valid, messenger.IsValid());
	}

	// The handler and the looper's preferred handler are two targets.
	BMessenger toHandler(&handler);
	BMessenger toPreferred(NULL, looper);
	BMessenger toLooper(looper);
	EXPECT_NE(toHandler, toPreferred);
	EXPECT_NE(toLooper, toPreferred);
	EXPECT_EQ(toHandler, BMessenger(&handler, looper));
	// Four go in and three remain: the last equals toHandler, so the ordering has to agree with
	// equality.
	std::set<BMessenger> ordered{
		toHandler, toPreferred, toLooper, BMessenger(&handler)};
	EXPECT_EQ(3u, ordered.size());

	BLooper* found = NULL;
	EXPECT_EQ(&handler, toHandler.Target(&found));
	EXPECT_EQ(looper, found);
	EXPECT_EQ(NULL, toPreferred.Target(&found));
	EXPECT_EQ(looper, found);

	// The handler lives on this function's stack, so it leaves the looper before Quit() destroys
	// that.
	looper->RemoveHandler(&handler);
	// Neither looper was run, and a looper stays locked by its creator until Run(), so Quit()
	// needs no Lock() here.
	looper->Quit();
	other->Quit();
}


TEST_F(MessengerTest, SynchronousSendGetsTheAnswer)
{
	BMessage question(kAsk);
	question.AddInt32("value", 21);
	BMessage reply;
	ASSERT_EQ(B_OK, target.SendMessage(&question, &reply));
	EXPECT_EQ(kAnswer, reply.what);
	int32 value = 0;
	EXPECT_EQ(B_OK, reply.FindInt32("value", &value));
	EXPECT_EQ(42, value);
	EXPECT_TRUE(reply.IsReply());
}


TEST_F(MessengerTest, UnansweredMessageGivesNoReply)
{
	BMessage reply;
	ASSERT_EQ(B_OK, target.SendMessage(kIgnore, &reply));
	// The send itself reports B_OK even though nobody answered, so only the reply's what tells the
	// two apart.
	EXPECT_EQ(B_NO_REPLY, reply.what);
}


TEST_F(MessengerTest, AnswerMayComeLaterFromAnotherThread)
{
	BMessage reply;
	// Started before the send, which blocks this thread until the reply comes.
	std::thread answerLater([this] {
		ASSERT_TRUE(kstest::WaitFor([this] {
			BAutolock lock(answerer);
			return answerer->kept != NULL;
		}));
		ASSERT_TRUE(answerer->Lock());
		BMessage* kept = answerer->kept;
		// Cleared under the lock so that TearDown() does not delete the message a second time;
		// from here this thread owns it.
		answerer->kept = NULL;
		answerer->Unlock();
		EXPECT_TRUE(kept->IsSourceWaiting());
		EXPECT_EQ(B_OK, kept->SendReply(kAnswer));
		EXPECT_FALSE(kept->IsSourceWaiting());
		delete kept;
	});
	ASSERT_EQ(B_OK, target.SendMessage(kKeep, &reply));
	answerLater.join();
	EXPECT_EQ(kAnswer, reply.what);
}


TEST_F(MessengerTest, ReplyTimeoutGivesUp)
{
	// The looper keeps a kKeep message alive, so no B_NO_REPLY arrives and only the timeout can
	// end the wait.
	BMessage question(kKeep);
	BMessage reply;
	bigtime_t start = system_time();
	EXPECT_EQ(B_TIMED_OUT,
		target.SendMessage(&question, &reply, B_INFINITE_TIMEOUT, 30000));
	// The timeout is 30000 microseconds; the lower bound leaves 5 ms of slack for the clock.
	EXPECT_GE(system_time() - start, 25000);
	// A late answer goes nowhere, harmlessly.
	ASSERT_TRUE(answerer->Lock());
	ASSERT_NE(nullptr, answerer->kept);
	EXPECT_EQ(B_OK, answerer->kept->SendReply(kAnswer));
	answerer->Unlock();
}


TEST_F(MessengerTest, LooperCannotWaitForItself)
{
	ASSERT_EQ(B_OK, target.SendMessage(kAskSelf));
	EXPECT_TRUE(kstest::WaitFor(
		[this] { return answerer->selfStatus.load() == B_WOULD_BLOCK; }));
	// Nor can a thread that holds its lock: the looper could not answer.
	ASSERT_TRUE(answerer->Lock());
	BMessage blocked;
	EXPECT_EQ(B_WOULD_BLOCK, target.SendMessage(kAsk, &blocked));
	// The synchronous send below would be refused as well if the lock were still held.
	answerer->Unlock();
	// It keeps working afterwards.
	BMessage reply;
	ASSERT_EQ(B_OK, target.SendMessage(kAsk, &reply));
	EXPECT_EQ(kAnswer, reply.what);
}


TEST_F(MessengerTest, SecondReplyIsRefused)
{
	BMessage reply;
	ASSERT_EQ(B_OK, target.SendMessage(kTwice, &reply));
	EXPECT_EQ(kAnswer, reply.what);
	// The first reply may wake this thread before the second status is stored. The looper holds
	// its lock until it has handled the message, so locking waits for both.
	ASSERT_TRUE(answerer->Lock());
	EXPECT_EQ(B_OK, answerer->first);
	EXPECT_EQ(B_DUPLICATE_REPLY, answerer->second);
	answerer->Unlock();
}


TEST_F(MessengerTest, AsynchronousReplyReachesTheReplyHandler)
{
	// The answer to an asynchronous send goes to the named handler, marked
	// as a reply to the question.
	struct Collector : BLooper {
		std::atomic<int> replies{0};
		std::atomic<bool> wasReply{false};
		std::atomic<uint32> previous{0};
		void
		MessageReceived(BMessage* message) override
		{
			if (message->what == kAnswer) {
				wasReply = message->IsReply();
				if (message->Previous() != NULL)
					previous = message->Previous()->what;
				// Counted last, so that a test that sees one reply also sees the two values stored
				// above.
				replies++;
				return;
			}
			BLooper::MessageReceived(message);
		}
	};
	Collector* collector = new Collector;
	collector->Run();

	BMessage question(kAsk);
	question.AddInt32("value", 1);
	// Passing a handler instead of a reply message makes the send asynchronous: it returns without
	// waiting for the answer.
	ASSERT_EQ(B_OK, target.SendMessage(&question, collector));
	ASSERT_TRUE(kstest::WaitFor([&] { return collector->replies == 1; }));
	EXPECT_TRUE(collector->wasReply);
	EXPECT_EQ(kAsk, collector->previous.load());

	ASSERT_TRUE(collector->Lock());
	collector->Quit();
}


TEST_F(MessengerTest, MessageWithoutReturnAddressCannotBeAnswered)
{
	// Posted with no reply handler and no application to fall back on.
	ASSERT_EQ(B_OK, target.SendMessage(kKeep));
	ASSERT_TRUE(kstest::WaitFor([this] {
		BAutolock lock(answerer);
		return answerer->kept != NULL;
	}));
	ASSERT_TRUE(answerer->Lock());
	EXPECT_FALSE(answerer->kept->IsSourceWaiting());
	EXPECT_EQ(B_BAD_REPLY, answerer->kept->SendReply(kAnswer));
	answerer->Unlock();
}


TEST(MessengerLoad, ManySendersLoseNothing)
{
	struct Counter : BLooper {
		Counter()
			: BLooper("counter", B_NORMAL_PRIORITY, 8)
		{
		}
		// Guards the set, which the test thread reads while the looper is still filling it.
		std::mutex mutex;
		std::set<int32> seen;
		void
		MessageReceived(BMessage* message) override
		{
			int32 value;
			if (message->FindInt32("value", &value) == B_OK) {
				std::lock_guard<std::mutex> guard(mutex);
				seen.insert(value);
				return;
			}
			BLooper::MessageReceived(message);
		}
	};
	Counter* counter = new Counter;
	counter->Run();
	BMessenger messenger(counter);

	const int kThreads = 4;
	const int kEach = 250;
	std::vector<std::thread> senders;
	for (int t = 0; t < kThreads; t++) {
		// The index is captured by value since the loop goes on changing it; the rest may be
		// references because the threads are joined before this function ends.
		senders.emplace_back([&, t] {
			for (int i = 0; i < kEach; i++) {
				BMessage message('cnt ');
				// Gives each message its own number: thread 3 sends 750 to 999, so the set reaches
				// 1000 only if none is lost.
				message.AddInt32("value", t * kEach + i);
				// The queue is small: senders wait for room.
				EXPECT_EQ(B_OK, messenger.SendMessage(&message));
			}
		});
	}
	for (std::thread& sender : senders)
		sender.join();
	// Joining the senders shows only that the messages were delivered, not that the looper has
	// handled them.
	EXPECT_TRUE(kstest::WaitFor([&] {
		std::lock_guard<std::mutex> guard(counter->mutex);
		return counter->seen.size() == (size_t)(kThreads * kEach);
	}));
	ASSERT_TRUE(counter->Lock());
	counter->Quit();
}

} // namespace

namespace {

TEST(MessengerLoad, HoldingTheQueueDoesNotBlockMessengers)
{
	// A thread that holds a looper's queue may still ask messengers about
	// it while others do the same.
	MessageLog log;
	RecordingLooper* looper = new RecordingLooper("queue", log);
	looper->Run();
	BMessenger messenger(looper);
	std::atomic<bool> stop(false);
	std::thread asker([&] {
		while (!stop)
			EXPECT_TRUE(messenger.IsValid());
	});
	for (int i = 0; i < 20; i++) {
		ASSERT_TRUE(looper->MessageQueue()->Lock());
		// Long enough for the other thread to ask meanwhile.
		std::this_thread::sleep_for(std::chrono::milliseconds(2));
		// If a messenger's check waited for the queue while holding a lock needed here, the two
		// threads would block each other, and the test would hang instead of failing an
		// expectation.
		EXPECT_TRUE(messenger.IsValid());
		looper->MessageQueue()->Unlock();
	}
	// Has to come before the join, as the other thread loops until it sees this.
	stop = true;
	asker.join();
	ASSERT_TRUE(looper->Lock());
	looper->Quit();
}

} // namespace
