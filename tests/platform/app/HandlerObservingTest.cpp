/*
 * BHandler observing: who watches which change, the notices they get, and
 * what happens to observers that go away.
 */
#include <Handler.h>

#include <AppDefs.h>
#include <Looper.h>
#include <Message.h>
#include <Messenger.h>

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "MessagingTestSupport.h"
#include "TestSupport.h"


namespace {

// Keeps the change code, the notice's original what and its "value" field
// of every notice it gets.
class Watcher : public BHandler {
public:
	struct Notice {
		int32 change;
		int32 originalWhat;
		int32 value;
	};

	explicit Watcher(const char* name)
		: BHandler(name)
	{
	}

	void
	MessageReceived(BMessage* message) override
	{
		if (message->what != B_OBSERVER_NOTICE_CHANGE) {
			BHandler::MessageReceived(message);
			return;
		}
		Notice notice{};
		message->FindInt32(B_OBSERVE_WHAT_CHANGE, &notice.change);
		message->FindInt32(B_OBSERVE_ORIGINAL_WHAT, &notice.originalWhat);
		message->FindInt32("value", &notice.value);
		std::lock_guard<std::mutex> guard(lock);
		notices.push_back(notice);
	}

	std::vector<Notice>
	Notices()
	{
		std::lock_guard<std::mutex> guard(lock);
		return notices;
	}

private:
	std::mutex lock;
	std::vector<Notice> notices;
};


// A running looper with a watcher and an observed handler in it.
class HandlerObservingTest : public testing::Test {
protected:
	void
	SetUp() override
	{
		looper = new kstest::RecordingLooper("observing", log);
		looper->AddHandler(&subject);
		looper->AddHandler(&first);
		looper->AddHandler(&second);
		looper->Run();
	}

	void
	TearDown() override
	{
		looper->Lock();
		looper->RemoveHandler(&subject);
		looper->RemoveHandler(&first);
		looper->RemoveHandler(&second);
		looper->Quit();
	}

	// Sends the notice from the looper's thread, as a handler would.
	void
	Notify(uint32 change, int32 value, uint32 originalWhat = 'ntce')
	{
		ASSERT_TRUE(looper->Lock());
		BMessage notice(originalWhat);
		notice.AddInt32("value", value);
		subject.SendNotices(change, &notice);
		looper->Unlock();
	}

	kstest::MessageLog log;
	kstest::RecordingLooper* looper = nullptr;
	BHandler subject{"subject"};
	Watcher first{"first"};
	Watcher second{"second"};
};

} // namespace


TEST_F(HandlerObservingTest, ObserversGetTheChangesTheyWatch)
{
	ASSERT_TRUE(looper->Lock());
	EXPECT_FALSE(subject.IsWatched());
	EXPECT_EQ(subject.StartWatching(&first, 'colr'), B_OK);
	EXPECT_EQ(subject.StartWatchingAll(&second), B_OK);
	EXPECT_TRUE(subject.IsWatched());
	looper->Unlock();

	Notify('colr', 1);
	Notify('size', 2, 'orig');
	ASSERT_TRUE(looper->Sync());

	std::vector<Watcher::Notice> got = first.Notices();
	ASSERT_EQ(got.size(), 1u);
	EXPECT_EQ(got[0].change, (int32)'colr');
	EXPECT_EQ(got[0].originalWhat, (int32)'ntce');
	EXPECT_EQ(got[0].value, 1);
	got = second.Notices();
	ASSERT_EQ(got.size(), 2u);
	EXPECT_EQ(got[1].change, (int32)'size');
	EXPECT_EQ(got[1].originalWhat, (int32)'orig');
	EXPECT_EQ(got[1].value, 2);

	// Stopping one change, then all.
	ASSERT_TRUE(looper->Lock());
	EXPECT_EQ(subject.StopWatching(&first, 'colr'), B_OK);
	EXPECT_EQ(subject.StopWatchingAll(&second), B_OK);
	EXPECT_FALSE(subject.IsWatched());
	looper->Unlock();
	Notify('colr', 3);
	ASSERT_TRUE(looper->Sync());
	EXPECT_EQ(first.Notices().size(), 1u);
	EXPECT_EQ(second.Notices().size(), 2u);
}


TEST_F(HandlerObservingTest, WatchingThroughAMessengerAsksTheTarget)
{
	// first watches the subject: the request goes through the subject's
	// looper, so it holds once the looper has handled it.
	EXPECT_EQ(first.StartWatching(BMessenger(&subject), 'colr'), B_OK);
	ASSERT_TRUE(looper->Sync());
	ASSERT_TRUE(looper->Lock());
	EXPECT_TRUE(subject.IsWatched());
	looper->Unlock();

	Notify('colr', 7);
	Notify('othr', 8);
	ASSERT_TRUE(looper->Sync());
	ASSERT_EQ(first.Notices().size(), 1u);
	EXPECT_EQ(first.Notices()[0].value, 7);

	EXPECT_EQ(first.StopWatching(BMessenger(&subject), 'colr'), B_OK);
	ASSERT_TRUE(looper->Sync());
	ASSERT_TRUE(looper->Lock());
	EXPECT_FALSE(subject.IsWatched());
	looper->Unlock();

	// A notice without a message still names the change.
	EXPECT_EQ(second.StartWatchingAll(BMessenger(&subject)), B_OK);
	ASSERT_TRUE(looper->Sync());
	ASSERT_TRUE(looper->Lock());
	subject.SendNotices('bare');
	looper->Unlock();
	ASSERT_TRUE(looper->Sync());
	ASSERT_EQ(second.Notices().size(), 1u);
	EXPECT_EQ(second.Notices()[0].change, (int32)'bare');
	EXPECT_EQ(second.Notices()[0].originalWhat, 0);
}


TEST_F(
	HandlerObservingTest, ObserversOutsideALooperAreRefusedAndGoneOnesDropped)
{
	BHandler loose("loose");
	ASSERT_TRUE(looper->Lock());
	EXPECT_EQ(subject.StartWatching(&loose, 'colr'), B_BAD_HANDLER);
	EXPECT_EQ(subject.StartWatching((BHandler*)nullptr, 'colr'), B_BAD_VALUE);
	EXPECT_FALSE(subject.IsWatched());
	looper->Unlock();
	EXPECT_EQ(loose.StartWatching(BMessenger(&subject), 'colr'), B_BAD_HANDLER);

	Watcher* passing = new Watcher("passing");
	ASSERT_TRUE(looper->Lock());
	looper->AddHandler(passing);
	EXPECT_EQ(subject.StartWatchingAll(passing), B_OK);
	looper->RemoveHandler(passing);
	delete passing;
	// The next notice finds the observer gone and forgets it.
	subject.SendNotices('colr');
	EXPECT_FALSE(subject.IsWatched());
	looper->Unlock();
}
