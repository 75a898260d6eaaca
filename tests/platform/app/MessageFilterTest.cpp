/*
 * Message filters: which filters are asked, in which order, what skipping
 * and handing the message to another handler do, and who owns a filter.
 */
#include <Handler.h>
#include <List.h>
#include <Looper.h>
#include <Message.h>
#include <MessageFilter.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/LooperPrivate.h"
#include "app/MessagePrivate.h"
#include "MessagingTestSupport.h"

using kstest::MessageLog;
using kstest::RecordingLooper;

namespace {

// The recording handlers and filters log messages with this command alone, so the sync message
// that the test sends afterwards leaves no entry in the log.
const uint32 kTest = 'test';
const uint32 kOther = 'othr';

enum Owner { kCommon, kA, kB };
enum Redirect { kStay, kToA, kToB };

// One filter to install, as a row of the table below. Rows are added in the order written, which
// is what the order checks rely on.
struct FilterSetup {
	Owner owner;
	const char* name;
	// 0: any command.
	uint32 command;
	message_delivery delivery;
	message_source source;
	filter_result result;
	// Applied before the result is returned, so a filter can change the target and let the message
	// go on in one answer.
	Redirect redirect;
};

struct FilterCase {
	const char* title;
	// Marks the posted message as dropped before it goes out, which decides whether filters for
	// dropped or programmed delivery apply.
	bool dropped;
	std::vector<FilterSetup> filters;
	// Filters asked, then the handler that got the message (if any).
	std::vector<std::string> expected;
};


// A handler at the end of the line: it records and passes nothing on.
class EndHandler : public BHandler {
public:
	EndHandler(const char* name, MessageLog& messageLog)
		: BHandler(name),
		  log(messageLog)
	{
	}

	// The inherited MessageReceived() is not called, so a message ends here and the handler's name
	// can appear only as the last step of an expected list.
	void
	MessageReceived(BMessage* message) override
	{
		if (message->what == kTest)
			log.Add(Name(), message->what);
	}

private:
	MessageLog& log;
};


// Logs that it was asked, then answers as its setup row says. It holds plain pointers to both
// handlers, which the test deletes itself.
class TracingFilter : public BMessageFilter {
public:
	TracingFilter(const FilterSetup& filterSetup, MessageLog& messageLog,
		BHandler* first, BHandler* second)
		: BMessageFilter(
			filterSetup.delivery, filterSetup.source, filterSetup.command),
		  setup(filterSetup),
		  log(messageLog),
		  a(first),
		  b(second)
	{
	}

	filter_result
	Filter(BMessage* message, BHandler** target) override
	{
		// Filters without a command are asked about the sync message as well. Letting it through
		// unlogged keeps the expected lists to the posted message, and a skipping filter does not
		// touch it.
		if (message->what != kTest)
			return B_DISPATCH_MESSAGE;
		log.Add(setup.name, message->what);
		if (setup.redirect == kToA)
			*target = a;
		else if (setup.redirect == kToB)
			*target = b;
		return setup.result;
	}

private:
	FilterSetup setup;
	MessageLog& log;
	BHandler* a;
	BHandler* b;
};


// Filters with a command come from the (delivery, source, command)
// constructor; "any command" ones need the (delivery, source) form.
BMessageFilter*
MakeFilter(const FilterSetup& setup, MessageLog& log, BHandler* a, BHandler* b)
{
	if (setup.command != 0)
		return new TracingFilter(setup, log, a, b);
	// The object that is installed is the wrapper, whose base class carries delivery and source
	// but no command. The inner filter is never added to a handler or looper; it only lends its
	// Filter(), which does not look at the command 0 it was built with.
	struct AnyFilter : BMessageFilter {
		AnyFilter(
			const FilterSetup& setup, MessageLog& log, BHandler* a, BHandler* b)
			: BMessageFilter(setup.delivery, setup.source),
			  inner(setup, log, a, b)
		{
		}
		filter_result
		Filter(BMessage* message, BHandler** target) override
		{
			return inner.Filter(message, target);
		}
		TracingFilter inner;
	};
	return new AnyFilter(setup, log, a, b);
}


// Short names that keep each table row on one line.
const filter_result D = B_DISPATCH_MESSAGE;
const filter_result S = B_SKIP_MESSAGE;
const message_delivery AnyD = B_ANY_DELIVERY;
const message_source AnyS = B_ANY_SOURCE;

// Each row lists filters in the order they are added and the log they must produce. For example,
// where a1 hands the message to B, a2 is still asked because A's list is finished first; then B's
// b1 is asked and B gets the message, giving a1, a2, b1, B. An expected list without a handler
// name means that the message was skipped.
const FilterCase kCases[] = {
	{"common filters first, each list in the order added", false,
		{{kA, "a1", 0, AnyD, AnyS, D, kStay},
			{kCommon, "c1", 0, AnyD, AnyS, D, kStay},
			{kA, "a2", 0, AnyD, AnyS, D, kStay},
			{kCommon, "c2", 0, AnyD, AnyS, D, kStay}},
		{"c1", "c2", "a1", "a2", "A"}},
	{"a skipping common filter ends it", false,
		{{kCommon, "c1", 0, AnyD, AnyS, S, kStay},
			{kCommon, "c2", 0, AnyD, AnyS, D, kStay},
			{kA, "a1", 0, AnyD, AnyS, D, kStay}},
		{"c1"}},
	{"a skipping handler filter ends it", false,
		{{kA, "a1", 0, AnyD, AnyS, S, kStay},
			{kA, "a2", 0, AnyD, AnyS, D, kStay}},
		{"a1"}},
	{"filters of another command are not asked", false,
		{{kCommon, "c1", kOther, AnyD, AnyS, S, kStay},
			{kA, "a1", kTest, AnyD, AnyS, D, kStay}},
		{"a1", "A"}},
	{"a new target's filters run after the current list", false,
		{{kA, "a1", 0, AnyD, AnyS, D, kToB},
			{kA, "a2", 0, AnyD, AnyS, D, kStay},
			{kB, "b1", 0, AnyD, AnyS, D, kStay}},
		{"a1", "a2", "b1", "B"}},
	{"a common filter may choose the target", false,
		{{kCommon, "c1", 0, AnyD, AnyS, D, kToB},
			{kA, "a1", 0, AnyD, AnyS, D, kStay},
			{kB, "b1", 0, AnyD, AnyS, D, kStay}},
		{"c1", "b1", "B"}},
	{"the new target's filter may skip", false,
		{{kA, "a1", 0, AnyD, AnyS, D, kToB},
			{kB, "b1", 0, AnyD, AnyS, S, kStay}},
		{"a1", "b1"}},
	{"a handler's filters run once, even when handed back", false,
		{{kA, "a1", 0, AnyD, AnyS, D, kToB},
			{kB, "b1", 0, AnyD, AnyS, D, kToA}},
		{"a1", "b1", "A"}},
	{"drop filters ignore programmed messages", false,
		{{kA, "a1", 0, B_DROPPED_DELIVERY, AnyS, S, kStay}}, {"A"}},
	{"drop filters see dropped messages", true,
		{{kA, "a1", 0, B_DROPPED_DELIVERY, AnyS, S, kStay}}, {"a1"}},
	{"programmed filters ignore dropped messages", true,
		{{kCommon, "c1", 0, B_PROGRAMMED_DELIVERY, AnyS, S, kStay}}, {"A"}},
	{"remote filters ignore local messages", false,
		{{kA, "a1", 0, AnyD, B_REMOTE_SOURCE, S, kStay},
			{kA, "a2", kTest, B_PROGRAMMED_DELIVERY, B_LOCAL_SOURCE, D, kStay}},
		{"a2", "A"}},
};


class FilterTable : public ::testing::TestWithParam<FilterCase> {};


TEST_P(FilterTable, AsksTheRightFiltersInOrder)
{
	const FilterCase& c = GetParam();
	MessageLog log;
	// Created with new and not deleted here, because Quit() destroys a looper.
	RecordingLooper* looper = new RecordingLooper("L", log);
	EndHandler* a = new EndHandler("A", log);
	EndHandler* b = new EndHandler("B", log);
	looper->AddHandler(a);
	looper->AddHandler(b);
	// Common and handler filters are added interleaved, just as the row has them, so a log with
	// the common ones first shows that the looper sorted them and not the setup.
	for (const FilterSetup& setup : c.filters) {
		BMessageFilter* filter = MakeFilter(setup, log, a, b);
		if (setup.owner == kCommon)
			looper->AddCommonFilter(filter);
		else
			(setup.owner == kA ? a : b)->AddFilter(filter);
	}
	// Handlers and filters are all in place before the loop starts, so the first message already
	// meets the full set.
	looper->Run();

	BMessage* message = new BMessage(kTest);
	if (c.dropped)
		BPrivate::MessageAccess::SetWasDropped(message, true);
	// The message is addressed to A in each case; if B appears in the log, a filter sent it there.
	// The test does not delete the message after posting it.
	ASSERT_EQ(B_OK, BPrivate::LooperAccess::PostOwned(looper, message, a));
	// The sync message may be skipped by the filters too; either way it
	// has been through the loop when the call returns.
	looper->Sync();
	EXPECT_EQ(c.expected, log.Names()) << c.title;

	// Quit() needs the looper locked. The handlers are taken out first because they belong to the
	// test, which deletes them, and their remaining filters with them, once the looper is gone.
	ASSERT_TRUE(looper->Lock());
	looper->RemoveHandler(a);
	looper->RemoveHandler(b);
	looper->Quit();
	delete a;
	delete b;
}

INSTANTIATE_TEST_SUITE_P(Cases, FilterTable, ::testing::ValuesIn(kCases));


// Counts its own destruction.
class CountedFilter : public BMessageFilter {
public:
	// The counter is held by reference and has to outlive each filter. The test declares it before
	// the handlers, so it is destroyed after them.
	explicit CountedFilter(int& deletedCount)
		: BMessageFilter(kTest),
		  deleted(deletedCount)
	{
	}

	~CountedFilter() override { deleted++; }

private:
	int& deleted;
};


TEST(FilterOwnership, HandlerAndLooperDeleteTheirFilters)
{
	int deleted = 0;
	MessageLog log;
	CountedFilter* kept = new CountedFilter(deleted);
	{
		EndHandler handler("handler", log);
		handler.AddFilter(new CountedFilter(deleted));
		handler.AddFilter(kept);
		EXPECT_EQ(2, handler.FilterList()->CountItems());
		// Given back: no longer the handler's to delete.
		EXPECT_TRUE(handler.RemoveFilter(kept));
		// A second removal finds nothing and reports it instead of failing silently.
		EXPECT_FALSE(handler.RemoveFilter(kept));
	}
	// The handler's destructor has run at the end of the block and deleted the one filter still in
	// its list; the returned one lives on.
	EXPECT_EQ(1, deleted);

	// A filter belongs to one owner at a time.
	EndHandler first("first", log);
	EndHandler second("second", log);
	first.AddFilter(kept);
	// Refused because the first handler still holds the filter. The second one's list stays NULL,
	// as it has had no filter added.
	second.AddFilter(kept);
	EXPECT_EQ(NULL, second.FilterList());

	RecordingLooper* looper = new RecordingLooper("owner", log);
	looper->AddCommonFilter(new CountedFilter(deleted));
	// The filter has to leave its handler before the looper can take it.
	EXPECT_TRUE(first.RemoveFilter(kept));
	looper->AddCommonFilter(kept);
	looper->Quit();
	// One from the handler above plus the two common filters that went with the looper.
	EXPECT_EQ(3, deleted);
}


TEST(FilterHook, HookFunctionDecides)
{
	// A function pointer is needed as the hook, so the lambda may not capture anything; a static
	// can be used without capturing. It is reset by hand because it keeps its value if the test is
	// run again in the same process.
	static int calls = 0;
	calls = 0;
	BMessageFilter filter(
		kTest, [](BMessage*, BHandler**, BMessageFilter*) -> filter_result {
			calls++;
			return B_SKIP_MESSAGE;
		});
	BMessage message(kTest);
	BHandler* target = NULL;
	EXPECT_EQ(B_SKIP_MESSAGE, filter.Filter(&message, &target));
	EXPECT_EQ(1, calls);
	// Without a hook the message goes on.
	BMessageFilter plain(B_ANY_DELIVERY, B_ANY_SOURCE);
	// This constructor takes no command, so the filter applies to messages of any command.
	EXPECT_TRUE(plain.FiltersAnyCommand());
	EXPECT_EQ(B_DISPATCH_MESSAGE, plain.Filter(&message, &target));
}

} // namespace
