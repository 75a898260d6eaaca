/*
 * Message runners: how many copies they send, and that deleting one stops
 * it for good.
 */
#include <Looper.h>
#include <Message.h>
#include <MessageRunner.h>
#include <Messenger.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "TestSupport.h"

namespace {

const uint32 kTick = 'tick';


class TickCounter : public BLooper {
public:
	TickCounter()
		: BLooper("ticks")
	{
	}

	void
	MessageReceived(BMessage* message) override
	{
		if (message->what == kTick) {
			int32 serial = 0;
			message->FindInt32("serial", &serial);
			lastSerial = serial;
			ticks++;
			return;
		}
		BLooper::MessageReceived(message);
	}

	std::atomic<int> ticks{0};
	std::atomic<int32> lastSerial{0};
};


class MessageRunnerTest : public ::testing::Test {
protected:
	void
	SetUp() override
	{
		counter = new TickCounter;
		counter->Run();
		tick.AddInt32("serial", 7);
	}

	void
	TearDown() override
	{
		ASSERT_TRUE(counter->Lock());
		counter->Quit();
	}

	TickCounter* counter = NULL;
	BMessage tick{kTick};
};


TEST_F(MessageRunnerTest, SendsCountCopiesThenStops)
{
	BMessageRunner runner(BMessenger(counter), &tick, 5000, 3);
	ASSERT_EQ(B_OK, runner.InitCheck());
	ASSERT_TRUE(kstest::WaitFor([this] { return counter->ticks == 3; }));
	// Copies of the message as it was given.
	EXPECT_EQ(7, counter->lastSerial.load());
	std::this_thread::sleep_for(std::chrono::milliseconds(40));
	EXPECT_EQ(3, counter->ticks.load());
	// A finished runner has nothing left to change.
	bigtime_t interval;
	int32 count;
	EXPECT_EQ(B_BAD_VALUE, runner.GetInfo(&interval, &count));
	EXPECT_EQ(B_BAD_VALUE, runner.SetInterval(1000));
}


TEST_F(MessageRunnerTest, DeletingStopsIt)
{
	BMessageRunner* runner =
		new BMessageRunner(BMessenger(counter), &tick, 2000);
	ASSERT_TRUE(kstest::WaitFor([this] { return counter->ticks >= 2; }));
	delete runner;
	// Whatever was sent before the destructor returned is handled once an
	// answer to a later message arrives; nothing comes afterwards.
	BMessage reply;
	ASSERT_EQ(B_OK, BMessenger(counter).SendMessage('sync', &reply));
	int afterDelete = counter->ticks;
	std::this_thread::sleep_for(std::chrono::milliseconds(40));
	EXPECT_EQ(afterDelete, counter->ticks.load());
}


TEST_F(MessageRunnerTest, InfoAndChanges)
{
	BMessageRunner runner(BMessenger(counter), &tick, 1000000, 5);
	bigtime_t interval = 0;
	int32 count = 0;
	ASSERT_EQ(B_OK, runner.GetInfo(&interval, &count));
	EXPECT_EQ(1000000, interval);
	EXPECT_EQ(5, count);

	EXPECT_EQ(B_BAD_VALUE, runner.SetInterval(0));
	// A shorter interval takes effect at once, not after the long one.
	ASSERT_EQ(B_OK, runner.SetCount(2));
	ASSERT_EQ(B_OK, runner.SetInterval(2000));
	ASSERT_TRUE(kstest::WaitFor([this] { return counter->ticks == 2; }));
	std::this_thread::sleep_for(std::chrono::milliseconds(20));
	EXPECT_EQ(2, counter->ticks.load());
}


TEST(MessageRunner, RefusesBadArguments)
{
	BMessage message(kTick);
	BMessenger nowhere;
	struct Case {
		const BMessage* message;
		bigtime_t interval;
		int32 count;
	} cases[] = {
		{NULL, 1000, 1},
		{&message, 0, 1},
		{&message, -5, 1},
		{&message, 1000, 0},
	};
	for (const Case& c : cases) {
		BMessageRunner runner(nowhere, c.message, c.interval, c.count);
		EXPECT_EQ(B_BAD_VALUE, runner.InitCheck());
		EXPECT_EQ(B_BAD_VALUE, runner.SetCount(3));
	}
}


TEST(MessageRunner, ManyShortLivedRunnersAndADyingTarget)
{
	// Runners made and deleted while they fire, aimed at a looper that
	// quits meanwhile: no copy may outlive its runner or its target
	// (the sanitizer builds watch the memory).
	TickCounter* counter = new TickCounter;
	counter->Run();
	BMessenger target(counter);
	BMessage tick(kTick);
	std::thread churn([&] {
		for (int i = 0; i < 200; i++) {
			BMessageRunner runner(target, &tick, 50 + i % 7);
			std::this_thread::sleep_for(std::chrono::microseconds(100));
		}
	});
	std::this_thread::sleep_for(std::chrono::milliseconds(5));
	ASSERT_TRUE(counter->Lock());
	counter->Quit();
	churn.join();
	EXPECT_FALSE(target.IsValid());
}

} // namespace
