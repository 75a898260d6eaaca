/*
 * Invokers: their targets, and what an invocation sends.
 */
#include <AppDefs.h>
#include <Handler.h>
#include <Invoker.h>
#include <Looper.h>
#include <Message.h>
#include <Messenger.h>

#include <gtest/gtest.h>

#include <memory>

#include "MessagingTestSupport.h"
#include "TestSupport.h"

using kstest::MessageLog;
using kstest::RecordingHandler;
using kstest::RecordingLooper;

namespace {

const uint32 kInvoked = 'invk';


// Keeps the last invocation it received.
class Receiver : public BLooper {
public:
	Receiver()
		: BLooper("receiver")
	{
	}

	void
	MessageReceived(BMessage* message) override
	{
		// Other messages go on to BLooper, so its standard handling, quit requests included, still
		// works.
		if (message->what == kInvoked) {
			std::lock_guard<std::mutex> guard(mutex);
			// The looper deletes the message once it is handled, so a copy is kept; a later
			// invocation replaces it.
			last.reset(new BMessage(*message));
			return;
		}
		BLooper::MessageReceived(message);
	}

	// Returns a fresh copy, or null until an invocation has arrived, so a test can poll it and
	// read the result without holding the lock.
	std::unique_ptr<BMessage>
	Last()
	{
		std::lock_guard<std::mutex> guard(mutex);
		return last ? std::make_unique<BMessage>(*last) : nullptr;
	}

private:
	// Guards last, which the looper's thread writes and the test's thread reads.
	std::mutex mutex;
	std::unique_ptr<BMessage> last;
};


// Tells when it is deleted.
class WatchedMessage : public BMessage {
public:
	WatchedMessage(uint32 command, bool& deletedFlag)
		: BMessage(command),
		  deleted(deletedFlag)
	{
	}

	~WatchedMessage() override { deleted = true; }

private:
	// A reference to the test's own flag, which must outlive the message.
	bool& deleted;
};


TEST(Invoker, SetTargetChecksHandlerAndLooper)
{
	MessageLog log;
	RecordingLooper* looper = new RecordingLooper("looper", log);
	RecordingLooper* other = new RecordingLooper("other", log);
	RecordingHandler handler("handler", log);
	RecordingHandler loose("loose", log);
	looper->AddHandler(&handler);

	// The arguments of SetTarget, then the status, target and looper expected from it. A looper
	// passed as the handler is both target and target looper; a looper alone leaves the target
	// NULL.
	struct Case {
		const BHandler* handler;
		const BLooper* looper;
		status_t status;
		BHandler* target;
		BLooper* targetLooper;
	} cases[] = {
		{&handler, NULL, B_OK, &handler, looper},
		{&handler, looper, B_OK, &handler, looper},
		{NULL, looper, B_OK, NULL, looper},
		{looper, NULL, B_OK, looper, looper},
		{&handler, other, B_MISMATCHED_VALUES, NULL, NULL},
		{&loose, NULL, B_BAD_VALUE, NULL, NULL},
		{NULL, NULL, B_OK, NULL, NULL},
	};
	for (const Case& c : cases) {
		BInvoker invoker;
		// A failed SetTarget leaves no target behind from before.
		invoker.SetTarget(looper);
		EXPECT_EQ(c.status, invoker.SetTarget(c.handler, c.looper));
		BLooper* targetLooper = NULL;
		EXPECT_EQ(c.target, invoker.Target(&targetLooper));
		EXPECT_EQ(c.targetLooper, targetLooper);
		EXPECT_EQ(c.targetLooper != NULL, invoker.IsTargetLocal());
	}

	BInvoker byMessenger;
	EXPECT_EQ(B_OK, byMessenger.SetTarget(BMessenger(&handler)));
	EXPECT_EQ(BMessenger(&handler), byMessenger.Messenger());

	// The handler lives on the stack, so it must leave the looper before Quit deletes that.
	// Neither looper was run, so Quit deletes them at once in this thread.
	looper->RemoveHandler(&handler);
	looper->Quit();
	other->Quit();
}


TEST(Invoker, InvokeSendsACopyWithWhenAndSource)
{
	Receiver* receiver = new Receiver;
	receiver->Run();
	BMessage* message = new BMessage(kInvoked);
	message->AddString("label", "ok");
	BInvoker invoker(message, receiver);
	EXPECT_EQ(kInvoked, invoker.Command());

	// Taken before the invocation, as the lower bound for its "when".
	bigtime_t before = system_time();
	ASSERT_EQ(B_OK, invoker.Invoke());
	std::unique_ptr<BMessage> got;
	// The receiver's own thread handles the message, so its arrival has to be waited for.
	ASSERT_TRUE(
		kstest::WaitFor([&] { return (got = receiver->Last()) != nullptr; }));
	const char* label = NULL;
	EXPECT_EQ(B_OK, got->FindString("label", &label));
	EXPECT_STREQ("ok", label);
	int64 when = 0;
	EXPECT_EQ(B_OK, got->FindInt64("when", &when));
	EXPECT_GE(when, before);
	void* source = NULL;
	EXPECT_EQ(B_OK, got->FindPointer("source", &source));
	EXPECT_EQ(&invoker, source);
	// The invoker's own message is untouched.
	EXPECT_FALSE(invoker.Message()->HasInt64("when"));

	ASSERT_TRUE(receiver->Lock());
	// Quit from another thread returns only once the looper is gone, so the next Invoke is sure to
	// find no port.
	receiver->Quit();
	// The target is gone.
	EXPECT_EQ(B_BAD_PORT_ID, invoker.Invoke());
}


TEST(Invoker, OwnsItsMessage)
{
	// Declared outside the block because the second message is deleted, and sets its flag, when
	// the invoker goes at the block's end.
	bool firstDeleted = false;
	bool secondDeleted = false;
	{
		BInvoker invoker(new WatchedMessage(kInvoked, firstDeleted), NULL);
		invoker.SetMessage(new WatchedMessage(kInvoked, secondDeleted));
		EXPECT_TRUE(firstDeleted);
		EXPECT_FALSE(secondDeleted);
	}
	EXPECT_TRUE(secondDeleted);

	BInvoker empty;
	EXPECT_EQ(0u, empty.Command());
	EXPECT_EQ(B_BAD_VALUE, empty.Invoke());
}


TEST(Invoker, InvokeNotifyTellsTheKindMeanwhile)
{
	// Overriding Invoke lets the probe read the kind while InvokeNotify is still running; nothing
	// is sent, so it needs no target.
	struct Probe : BInvoker {
		uint32 seenKind = 0;
		bool seenNotify = false;
		status_t
		Invoke(BMessage* message) override
		{
			seenKind = InvokeKind(&seenNotify);
			(void)message;
			return B_OK;
		}
		uint32
		KindNow(bool* notify)
		{
			return InvokeKind(notify);
		}
	} probe;
	BMessage message(kInvoked);
	EXPECT_EQ(B_OK, probe.InvokeNotify(&message, B_CONTROL_MODIFIED));
	EXPECT_EQ((uint32)B_CONTROL_MODIFIED, probe.seenKind);
	EXPECT_TRUE(probe.seenNotify);
	// Starts as true so that the false expected below must come from InvokeKind. With InvokeNotify
	// over, the kind is back to B_CONTROL_INVOKED.
	bool notify = true;
	EXPECT_EQ((uint32)B_CONTROL_INVOKED, probe.KindNow(&notify));
	EXPECT_FALSE(notify);
}

} // namespace
