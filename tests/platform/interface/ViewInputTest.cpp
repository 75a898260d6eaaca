/*
 * Input through the headless host: which view gets the pointer and the
 * keyboard, in which coordinates, with which transit codes, through event
 * masks, and what key messages carry.
 */
#include <gtest/gtest.h>

#include <string.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include <AppDefs.h>
#include <Cursor.h>
#include <InterfaceDefs.h>
#include <Message.h>
#include <View.h>
#include <Window.h>

#include <OS.h>

#include "ScreenTestSupport.h"
#include "TestSupport.h"

using namespace screentest;

namespace {

// One call of a view's hook. The point and the transit code are filled in for mouse events and the
// bytes for B_KEY_DOWN; otherwise they keep empty values.
struct Event {
	std::string view;
	uint32 what;
	BPoint where;
	uint32 transit;
	std::string bytes;
	// A copy, so the fields can still be read after the window has finished with the message it
	// was handling.
	BMessage message;
};


// Every view of a test reports here, in order.
class Log {
public:
	// Called from window threads, and from two of them in the tool tip test, so the append is done
	// under the lock.
	void
	Add(const Event& event)
	{
		std::lock_guard<std::mutex> guard(lock);
		events.push_back(event);
	}

	// Swaps the collected events out and leaves the log empty. The next call returns only what
	// came in since, which is how the tests separate one step from another.
	std::vector<Event>
	Take()
	{
		std::lock_guard<std::mutex> guard(lock);
		std::vector<Event> result;
		result.swap(events);
		return result;
	}

private:
	std::mutex lock;
	std::vector<Event> events;
};


class RecordingView : public BView {
public:
	// The log is borrowed, not owned, and must outlive the view. The tests therefore declare it
	// before the window.
	RecordingView(BRect frame, const char* name, Log* eventLog,
		uint32 resizingMode = B_FOLLOW_NONE)
		: BView(frame, name, resizingMode, B_WILL_DRAW),
		  log(eventLog)
	{
	}

	// The event is recorded before the mask is set, so the log shows the press ahead of anything
	// the tracking brings in.
	virtual void
	MouseDown(BPoint where) override
	{
		Record(B_MOUSE_DOWN, where, 0, "");
		if (trackOnDown)
			SetMouseEventMask(B_POINTER_EVENTS, 0);
	}

	virtual void
	MouseUp(BPoint where) override
	{
		Record(B_MOUSE_UP, where, 0, "");
	}

	virtual void
	MouseMoved(BPoint where, uint32 transit, const BMessage*) override
	{
		Record(B_MOUSE_MOVED, where, transit, "");
	}

	// The text is built from the given length rather than from a terminating zero.
	virtual void
	KeyDown(const char* bytes, int32 numBytes) override
	{
		Record(B_KEY_DOWN, BPoint(), 0, std::string(bytes, numBytes));
	}

	// Commands such as B_COPY and notices such as B_MODIFIERS_CHANGED have no hook here, so they
	// end up in this method. Passing them on afterwards keeps the default handling of BView.
	virtual void
	MessageReceived(BMessage* message) override
	{
		Record(message->what, BPoint(), 0, "");
		BView::MessageReceived(message);
	}

	// Set it before the press arrives; MouseDown reads it to decide whether the view follows the
	// pointer until the release.
	bool trackOnDown = false;

private:
	// Shared by all hooks. It runs on the window's thread inside the hook, because only there is
	// CurrentMessage the message that caused the call.
	void
	Record(uint32 what, BPoint where, uint32 transit, const std::string& bytes)
	{
		Event event{Name(), what, where, transit, bytes, BMessage()};
		// A view that is not attached has no window, and a hook called outside message handling
		// has no current message. In both cases the event keeps an empty message.
		if (Window() != NULL && Window()->CurrentMessage() != NULL)
			event.message = *Window()->CurrentMessage();
		log->Add(event);
	}

	Log* log;
};


// Keeps the order of the matching events and returns an empty list if there are none, so tests can
// check both sequence and absence.
std::vector<Event>
Only(const std::vector<Event>& events, uint32 what)
{
	std::vector<Event> result;
	for (const Event& event : events) {
		if (event.what == what)
			result.push_back(event);
	}
	return result;
}

} // namespace


TEST(ViewInputTest, ClickReachesTheDeepestViewInItsCoordinates)
{
	Log log;
	ShownWindow shown(BRect(200, 200, 399, 299), [&](BWindow* window) {
		// Outer covers window pixels 10 to 89. Inner's frame is relative to outer, so it covers 30
		// to 49 in the window.
		BView* outer = new RecordingView(BRect(10, 10, 89, 89), "outer", &log);
		outer->AddChild(
			new RecordingView(BRect(20, 20, 39, 39), "inner", &log));
		window->AddChild(outer);
	});

	// Window point (35, 35) is (25, 25) in outer and (5, 5) in inner. The points 49 and 50 lie on
	// either side of inner's right edge, so the second one falls through to outer.
	struct Case {
		BPoint windowPoint;
		const char* view;
		BPoint viewPoint;
	} cases[] = {
		{BPoint(35, 35), "inner", BPoint(5, 5)},
		{BPoint(30, 30), "inner", BPoint(0, 0)},
		{BPoint(49, 49), "inner", BPoint(19, 19)},
		{BPoint(50, 49), "outer", BPoint(40, 39)},
		{BPoint(10, 10), "outer", BPoint(0, 0)},
	};
	for (const Case& c : cases) {
		Host()->Click(shown.Screen(c.windowPoint));
		shown.Settle();
		// Empties the log on every pass, so the counts of exactly one press and one release belong
		// to this click alone.
		std::vector<Event> events = log.Take();
		std::vector<Event> downs = Only(events, B_MOUSE_DOWN);
		std::vector<Event> ups = Only(events, B_MOUSE_UP);
		ASSERT_EQ(downs.size(), 1u) << c.view;
		ASSERT_EQ(ups.size(), 1u) << c.view;
		EXPECT_EQ(downs[0].view, c.view);
		EXPECT_EQ(downs[0].where, c.viewPoint) << c.view;
		EXPECT_EQ(ups[0].view, c.view);
		// The message's "where" is the view's point too, "buttons" the
		// pressed button, "clicks" the count.
		BPoint where;
		// Starts at a value the checks below reject, so a missing field fails just like a wrong
		// one.
		int32 buttons = 0;
		int32 clicks = 0;
		downs[0].message.FindPoint("where", &where);
		downs[0].message.FindInt32("buttons", &buttons);
		downs[0].message.FindInt32("clicks", &clicks);
		EXPECT_EQ(where, c.viewPoint);
		EXPECT_EQ(buttons, B_PRIMARY_MOUSE_BUTTON);
		EXPECT_EQ(clicks, 1);
	}

	// A click beside every view reaches none.
	Host()->Click(shown.Screen(BPoint(150, 50)));
	shown.Settle();
	EXPECT_TRUE(Only(log.Take(), B_MOUSE_DOWN).empty());
}


TEST(ViewInputTest, PointerPathGivesTransitCodes)
{
	Log log;
	ShownWindow shown(BRect(200, 200, 399, 299), [&](BWindow* window) {
		window->AddChild(new RecordingView(BRect(0, 0, 49, 49), "left", &log));
		window->AddChild(
			new RecordingView(BRect(50, 0, 99, 49), "right", &log));
	});
	// Drops whatever was reported while the window was being shown, so that the path starts with
	// an empty log.
	log.Take();

	const BPoint path[] = {BPoint(10, 10), BPoint(20, 10), BPoint(60, 10),
		BPoint(70, 20), BPoint(150, 80), BPoint(160, 80)};
	// Settling after each point lets the window handle one move before the next is made, so that
	// every step gives its own events.
	for (BPoint point : path) {
		Host()->MovePointer(shown.Screen(point));
		shown.Settle();
	}

	// Crossing from (20, 10) to (60, 10) gives two events, the exit in left's coordinates and the
	// entry in right's, where 60 - 50 = 10. Leaving for (150, 80) exits right at (100, 80). The
	// last point, (160, 80), touches no view and adds nothing.
	struct Expected {
		const char* view;
		uint32 transit;
		BPoint where;
	} expected[] = {
		{"left", B_ENTERED_VIEW, BPoint(10, 10)},
		{"left", B_INSIDE_VIEW, BPoint(20, 10)},
		{"left", B_EXITED_VIEW, BPoint(60, 10)},
		{"right", B_ENTERED_VIEW, BPoint(10, 10)},
		{"right", B_INSIDE_VIEW, BPoint(20, 20)},
		{"right", B_EXITED_VIEW, BPoint(100, 80)},
	};
	std::vector<Event> moves = Only(log.Take(), B_MOUSE_MOVED);
	// An assertion rather than an expectation: the loop below indexes expected by the position in
	// moves, which is only valid if the sizes agree.
	ASSERT_EQ(moves.size(), sizeof(expected) / sizeof(expected[0]));
	for (size_t i = 0; i < moves.size(); i++) {
		EXPECT_EQ(moves[i].view, expected[i].view) << i;
		EXPECT_EQ(moves[i].transit, expected[i].transit) << i;
		EXPECT_EQ(moves[i].where, expected[i].where) << i;
	}
}


TEST(ViewInputTest, MouseEventMaskTracksUntilTheButtonsAreUp)
{
	Log log;
	RecordingView* tracker = nullptr;
	ShownWindow shown(BRect(200, 200, 399, 299), [&](BWindow* window) {
		tracker = new RecordingView(BRect(0, 0, 49, 49), "tracker", &log);
		tracker->trackOnDown = true;
		window->AddChild(tracker);
		window->AddChild(
			new RecordingView(BRect(50, 0, 99, 49), "other", &log));
	});

	Host()->MovePointer(shown.Screen(BPoint(10, 10)));
	Host()->PressButtons(B_PRIMARY_MOUSE_BUTTON);
	shown.Settle();
	// Discards the first move and the press; what follows is only what tracking brings.
	log.Take();

	// Over the other view, then out of the window altogether.
	Host()->MovePointer(shown.Screen(BPoint(60, 10)));
	// A raw screen point outside the window. Relative to the view at (200, 200) it becomes (700,
	// 700), as checked below.
	Host()->MovePointer(BPoint(900, 900));
	Host()->ReleaseButtons(B_PRIMARY_MOUSE_BUTTON);
	shown.Settle();
	std::vector<Event> events = log.Take();
	// Two moves and the release. The other view was crossed at (60, 10) but must not hear of it
	// while the mask holds.
	ASSERT_EQ(events.size(), 3u);
	for (const Event& event : events)
		EXPECT_EQ(event.view, "tracker");
	EXPECT_EQ(events[0].what, (uint32)B_MOUSE_MOVED);
	EXPECT_EQ(events[0].transit, (uint32)B_EXITED_VIEW);
	EXPECT_EQ(events[0].where, BPoint(60, 10));
	// The exit was already reported with the move before, so a further move beyond the view is
	// outside, not a second exit.
	EXPECT_EQ(events[1].transit, (uint32)B_OUTSIDE_VIEW);
	EXPECT_EQ(events[1].where, BPoint(700, 700));
	EXPECT_EQ(events[2].what, (uint32)B_MOUSE_UP);
	EXPECT_EQ(events[2].where, BPoint(700, 700));

	// Released: the other view gets its own events again.
	Host()->MovePointer(shown.Screen(BPoint(60, 10)));
	shown.Settle();
	events = log.Take();
	// Exactly one event also shows that the tracker no longer receives moves, since its mask ended
	// with the release.
	ASSERT_EQ(events.size(), 1u);
	EXPECT_EQ(events[0].view, "other");
	EXPECT_EQ(events[0].transit, (uint32)B_ENTERED_VIEW);
}


TEST(ViewInputTest, KeysGoToTheFocusView)
{
	Log log;
	RecordingView* second = nullptr;
	ShownWindow shown(BRect(200, 200, 399, 299), [&](BWindow* window) {
		window->AddChild(new RecordingView(BRect(0, 0, 49, 49), "first", &log));
		second = new RecordingView(BRect(50, 0, 99, 49), "second", &log);
		window->AddChild(second);
		// Has to follow AddChild: the focus is kept by the window, so the view must already be
		// attached to one.
		second->MakeFocus(true);
	});
	// The focus belongs to the window's thread, so it is read with the window locked.
	shown.Locked([&] {
		EXPECT_EQ(shown.window->CurrentFocus(), second);
		EXPECT_TRUE(second->IsFocus());
	});
	log.Take();

	Host()->PressKey(0x3c);
	shown.Settle();
	std::vector<Event> keys = Only(log.Take(), B_KEY_DOWN);
	ASSERT_EQ(keys.size(), 1u);
	EXPECT_EQ(keys[0].view, "second");
	EXPECT_EQ(keys[0].bytes, "a");

	// Command+C goes to the focus view as B_COPY, not as a key.
	Host()->PressKey(0x4e, B_COMMAND_KEY);
	shown.Settle();
	std::vector<Event> events = log.Take();
	// The log is taken once and filtered twice, because a second Take would find it empty.
	EXPECT_TRUE(Only(events, B_KEY_DOWN).empty());
	std::vector<Event> copies = Only(events, B_COPY);
	ASSERT_EQ(copies.size(), 1u);
	EXPECT_EQ(copies[0].view, "second");
}


TEST(ViewInputTest, KeyMessagesCarryKeyModifiersAndCharacters)
{
	Log log;
	ShownWindow shown(BRect(200, 200, 299, 299), [&](BWindow* window) {
		BView* view = new RecordingView(BRect(0, 0, 49, 49), "keys", &log);
		window->AddChild(view);
		view->MakeFocus(true);
	});

	struct Case {
		const char* what;
		int32 key;
		uint32 modifiers;
		bool capsLock;
		bool numLock;
		uint32 expectedModifiers;
		int32 rawChar;
		const char* bytes;
	} cases[] = {
		{"a", 0x3c, 0, false, false, 0, 'a', "a"},
		{"Shift+A", 0x3c, B_SHIFT_KEY, false, false,
			B_SHIFT_KEY | B_LEFT_SHIFT_KEY, 'a', "A"},
		{"right Shift+1", 0x12, B_RIGHT_SHIFT_KEY, false, false,
			B_SHIFT_KEY | B_RIGHT_SHIFT_KEY, '1', "!"},
		{"Control+F5", 0x06, B_CONTROL_KEY, false, false,
			B_CONTROL_KEY | B_LEFT_CONTROL_KEY, B_FUNCTION_KEY, "\x10"},
		{"Control+I", 0x2e, B_CONTROL_KEY, false, false,
			B_CONTROL_KEY | B_LEFT_CONTROL_KEY, 'i', "\t"},
		{"Tab", 0x26, 0, false, false, 0, B_TAB, "\t"},
		{"Space", 0x5e, 0, false, false, 0, ' ', " "},
		{"Enter", 0x47, 0, false, false, 0, B_ENTER, "\n"},
		{"Backspace", 0x1e, 0, false, false, 0, B_BACKSPACE, "\b"},
		{"Left", 0x61, 0, false, false, 0, B_LEFT_ARROW, "\x1c"},
		{"Right", 0x63, 0, false, false, 0, B_RIGHT_ARROW, "\x1d"},
		{"Up", 0x57, 0, false, false, 0, B_UP_ARROW, "\x1e"},
		{"Down", 0x62, 0, false, false, 0, B_DOWN_ARROW, "\x1f"},
		{"Caps Lock q", 0x27, 0, true, false, B_CAPS_LOCK, 'q', "Q"},
		{"Caps Lock Shift+q", 0x27, B_SHIFT_KEY, true, false,
			B_CAPS_LOCK | B_SHIFT_KEY | B_LEFT_SHIFT_KEY, 'q', "q"},
		{"Caps Lock 1", 0x12, 0, true, false, B_CAPS_LOCK, '1', "1"},
		{"keypad 1", 0x58, 0, false, false, 0, B_END, "\x04"},
		{"keypad 1, Num Lock", 0x58, 0, false, true, B_NUM_LOCK, B_END, "1"},
	};
	for (const Case& c : cases) {
		// Set on every pass, also to false, so no case inherits the locks of the one before.
		Host()->SetLocks(c.capsLock, c.numLock, false);
		Host()->PressKey(c.key, c.modifiers);
		shown.Settle();
		std::vector<Event> keys = Only(log.Take(), B_KEY_DOWN);
		ASSERT_EQ(keys.size(), 1u) << c.what;
		// Refers to the copy inside keys, which lives until the end of this pass. The string found
		// below points into that message and is valid just as long.
		const BMessage& message = keys[0].message;
		int32 key = 0;
		int32 modifiers = 0;
		int32 rawChar = 0;
		const char* bytes = NULL;
		EXPECT_EQ(message.FindInt32("key", &key), B_OK) << c.what;
		EXPECT_EQ(message.FindInt32("modifiers", &modifiers), B_OK);
		EXPECT_EQ(message.FindInt32("raw_char", &rawChar), B_OK);
		EXPECT_EQ(message.FindString("bytes", &bytes), B_OK);
		EXPECT_EQ(key, c.key) << c.what;
		EXPECT_EQ((uint32)modifiers, c.expectedModifiers) << c.what;
		EXPECT_EQ(rawChar, c.rawChar) << c.what;
		EXPECT_STREQ(bytes, c.bytes) << c.what;
		// The characters handed to KeyDown must agree with the message's own field, checked one
		// line above.
		EXPECT_EQ(keys[0].bytes, c.bytes) << c.what;
	}
	// Clears the locks so that the modifier test below starts from a neutral state.
	Host()->SetLocks(false, false, false);

	// A modifier alone types nothing; the view hears of it as a message.
	Host()->PressKey(0x4b);
	shown.Settle();
	std::vector<Event> events = log.Take();
	EXPECT_TRUE(Only(events, B_KEY_DOWN).empty());
	// One message for the press and one for the release, since each changes the modifier state.
	EXPECT_EQ(Only(events, B_MODIFIERS_CHANGED).size(), 2u);
}


// Keys without a character (keypad 5 without Num Lock, a key the platform
// has no number for, such as Mute) come as B_UNMAPPED_KEY_DOWN without
// "bytes" or "raw_char", also with Command held, and the window goes on.
TEST(ViewInputTest, KeysWithoutACharacterArriveUnmapped)
{
	Log log;
	ShownWindow shown(BRect(200, 200, 299, 299), [&](BWindow* window) {
		BView* view = new RecordingView(BRect(0, 0, 49, 49), "keys", &log);
		window->AddChild(view);
		view->MakeFocus(true);
	});
	// Key 0x49 is keypad 5, and 0 stands for a key without a number. Both are tried plain and with
	// Command, because a shortcut lookup has no character to work with here.
	struct {
		int32 key;
		uint32 modifiers;
	} cases[] = {{0x49, 0}, {0, 0}, {0x49, B_COMMAND_KEY},
		{0, B_COMMAND_KEY | B_CONTROL_KEY}};
	for (const auto& c : cases) {
		// Removes what the previous case left behind, so that the count below covers one key
		// press.
		log.Take();
		Host()->PressKey(c.key, c.modifiers);
		shown.Settle();
		std::vector<Event> events = log.Take();
		EXPECT_TRUE(Only(events, B_KEY_DOWN).empty()) << c.key;
		std::vector<Event> unmapped = Only(events, B_UNMAPPED_KEY_DOWN);
		ASSERT_EQ(unmapped.size(), 1u) << c.key;
		const BMessage& message = unmapped[0].message;
		// Starts at -1 because 0 is one of the expected values; starting at 0 would let a missing
		// field pass.
		int32 key = -1;
		EXPECT_EQ(message.FindInt32("key", &key), B_OK);
		EXPECT_EQ(key, c.key);
		EXPECT_TRUE(message.HasInt32("modifiers"));
		const void* states = NULL;
		ssize_t size = 0;
		EXPECT_EQ(
			message.FindData("states", B_UINT8_TYPE, &states, &size), B_OK);
		// One bit per key: 16 bytes hold the state of 128 keys.
		EXPECT_EQ(size, 16);
		EXPECT_FALSE(message.HasString("bytes"));
		EXPECT_FALSE(message.HasInt32("raw_char"));
	}
	// Still running: the next character arrives.
	Host()->PressKey(0x3c);
	shown.Settle();
	std::vector<Event> keys = Only(log.Take(), B_KEY_DOWN);
	ASSERT_EQ(keys.size(), 1u);
	EXPECT_EQ(keys[0].bytes, "a");
}


TEST(ViewInputTest, EventMaskReachesAWindowThatNeverHasTheFocus)
{
	// A tool tip: a pop-up window that never takes the focus, whose view
	// wants every pointer move and key press, also outside itself.
	Log log;
	RecordingView* tipView = nullptr;
	ShownWindow main(BRect(200, 200, 399, 299), [&](BWindow* window) {
		// The ordinary window, whose view has the focus. It must still get its key although the
		// tip listens as well.
		BView* view = new RecordingView(BRect(0, 0, 99, 99), "main", &log);
		window->AddChild(view);
		view->MakeFocus(true);
	});
	ShownWindow tip(
		BRect(600, 600, 649, 619),
		[&](BWindow* window) {
			tipView = new RecordingView(BRect(0, 0, 49, 19), "tip", &log);
			window->AddChild(tipView);
			// Unlike the mask set in MouseDown, this one does not end with a button release and
			// stays until it is changed.
			tipView->SetEventMask(B_POINTER_EVENTS | B_KEYBOARD_EVENTS);
		},
		B_NOT_MOVABLE | B_AVOID_FOCUS, B_BORDERED_WINDOW_LOOK,
		B_FLOATING_APP_WINDOW_FEEL);
	main.Settle();
	// The tip is shown second, yet B_AVOID_FOCUS must leave the first window active. Without this
	// check the key could reach the tip simply because its window was active.
	main.Locked([&] { EXPECT_TRUE(main.window->IsActive()); });
	tip.Locked([&] { EXPECT_FALSE(tip.window->IsActive()); });
	log.Take();

	Host()->MovePointer(main.Screen(BPoint(10, 10)));
	Host()->PressKey(0x3c);
	main.Settle();
	std::vector<Event> events = log.Take();
	bool tipMoved = false;
	bool tipKey = false;
	bool mainKey = false;
	// The two windows report from their own threads, so the order between them is not fixed. The
	// loop looks for each event instead of comparing positions.
	for (const Event& event : events) {
		if (event.view == "tip" && event.what == B_MOUSE_MOVED) {
			tipMoved = true;
			EXPECT_EQ(event.transit, (uint32)B_OUTSIDE_VIEW);
			// The pointer is at screen 200 + 10 = 210 and the tip's left top at 600, which gives
			// -390 in both directions.
			EXPECT_EQ(event.where, BPoint(210 - 600, 210 - 600));
		}
		if (event.view == "tip" && event.what == B_KEY_DOWN)
			tipKey = true;
		if (event.view == "main" && event.what == B_KEY_DOWN)
			mainKey = true;
	}
	EXPECT_TRUE(tipMoved);
	EXPECT_TRUE(tipKey);
	EXPECT_TRUE(mainKey);
}


TEST(ViewInputTest, GetMouseTakesQueuedMovesUntilTheRelease)
{
	// The tracking loop of a view that follows the pointer itself inside
	// MouseDown: each GetMouse takes the oldest queued move or release.
	class TrackingView : public BView {
	public:
		TrackingView()
			: BView(BRect(0, 0, 99, 99), "tracking", B_FOLLOW_NONE, 0)
		{
		}

		// Occupies the window's thread until the release, so later input stays in the queue and
		// reaches the view only through GetMouse.
		virtual void
		MouseDown(BPoint) override
		{
			tracking = true;
			BPoint where;
			uint32 buttons = 0;
			// Five seconds in microseconds. If the release never comes, the loop ends and the test
			// fails instead of hanging.
			bigtime_t end = system_time() + 5000000;
			do {
				// The last argument makes the call look at the queued messages; with false it
				// would report the current state and could skip points in between.
				GetMouse(&where, &buttons, true);
				{
					std::lock_guard<std::mutex> guard(lock);
					// The loop asks far more often than the pointer moves, so repeated points are
					// left out and the list holds only changes.
					if (seen.empty() || seen.back() != where)
						seen.push_back(where);
				}
				snooze(1000);
			} while (buttons != 0 && system_time() < end);
			// Tells a real release from a run into the time limit, in which case the flag stays
			// false.
			released = buttons == 0;
		}

		virtual void
		MouseUp(BPoint) override
		{
			upCalled = true;
		}

		// Returns a copy made under the lock, so the test can index it without holding anything.
		std::vector<BPoint>
		Seen()
		{
			std::lock_guard<std::mutex> guard(lock);
			return seen;
		}

		std::mutex lock;
		std::vector<BPoint> seen;
		std::atomic<bool> tracking{false};
		std::atomic<bool> released{false};
		std::atomic<bool> upCalled{false};
	};

	TrackingView* view = nullptr;
	ShownWindow shown(BRect(200, 200, 399, 299), [&](BWindow* window) {
		view = new TrackingView;
		window->AddChild(view);
	});
	Host()->MovePointer(shown.Screen(BPoint(10, 10)));
	Host()->PressButtons(B_PRIMARY_MOUSE_BUTTON);
	// Makes sure the loop is running before the pointer moves on. From here the moves and the
	// release queue up behind MouseDown.
	ASSERT_TRUE(kstest::WaitFor([&] { return view->tracking.load(); }));
	Host()->MovePointer(shown.Screen(BPoint(20, 15)));
	Host()->MovePointer(shown.Screen(BPoint(150, 80)));
	Host()->ReleaseButtons(B_PRIMARY_MOUSE_BUTTON);
	ASSERT_TRUE(kstest::WaitFor([&] { return view->released.load(); }));
	// Gives a release that was wrongly left in the queue the chance to reach MouseUp before
	// upCalled is checked.
	shown.Settle();

	std::vector<BPoint> seen = view->Seen();
	// At least two entries are needed for the indexing below. There may be more, as the loop can
	// also record the point of the press, (10, 10).
	ASSERT_GE(seen.size(), 2u);
	// The moves in order, in view coordinates, the last where the button
	// went up; the release was taken by the loop, not delivered again.
	EXPECT_EQ(seen[seen.size() - 2], BPoint(20, 15));
	// Column 150 is beyond the view's last column, 99; points outside the view are reported all
	// the same.
	EXPECT_EQ(seen.back(), BPoint(150, 80));
	EXPECT_FALSE(view->upCalled);
}


TEST(ViewInputTest, GetMouseOnAParentLeavesTheChildsMoves)
{
	// A window asks its root view for the pointer (as a periodic help
	// check does) while a move for a child view waits in the queue.
	class RootView : public RecordingView {
	public:
		RootView(Log* messageLog)
			: RecordingView(BRect(0, 0, 199, 99), "root", messageLog)
		{
		}

		virtual void
		MessageReceived(BMessage* message) override
		{
			// Only the test's own message starts the wait; everything else is recorded as in the
			// other tests.
			if (message->what != 'pull') {
				RecordingView::MessageReceived(message);
				return;
			}
			inHandler = true;
			bigtime_t end = system_time() + 5000000;
			// Waits until a message is in the queue before asking, so that GetMouse really meets
			// the waiting move. The limit of five seconds keeps the window from blocking for good.
			while (!Window()->IsMessageWaiting() && system_time() < end)
				snooze(1000);
			GetMouse(&where, &buttons, true);
			// Set last: once the test sees this flag, the position written by GetMouse is complete
			// and can be read from the other thread.
			pulled = true;
		}

		std::atomic<bool> inHandler{false};
		std::atomic<bool> pulled{false};
		BPoint where;
		uint32 buttons = 0;
	};

	Log log;
	RootView* root = nullptr;
	ShownWindow shown(BRect(200, 200, 399, 299), [&](BWindow* window) {
		root = new RootView(&log);
		root->AddChild(new RecordingView(BRect(50, 0, 99, 49), "child", &log));
		window->AddChild(root);
	});
	log.Take();
	shown.window->PostMessage('pull', root);
	// The pointer may move only once the handler is running. Earlier, the window would deliver the
	// move at once and nothing would be waiting.
	ASSERT_TRUE(kstest::WaitFor([&] { return root->inHandler.load(); }));
	Host()->MovePointer(shown.Screen(BPoint(60, 10)));
	ASSERT_TRUE(kstest::WaitFor([&] { return root->pulled.load(); }));
	shown.Settle();

	// The root learnt where the pointer is, and the child still got its
	// move.
	EXPECT_EQ(root->where, BPoint(60, 10));
	std::vector<Event> moves = Only(log.Take(), B_MOUSE_MOVED);
	// Exactly one move in total: the child's was not swallowed by GetMouse, and the root did not
	// get one of its own.
	ASSERT_EQ(moves.size(), 1u);
	EXPECT_EQ(moves[0].view, "child");
	EXPECT_EQ(moves[0].transit, (uint32)B_ENTERED_VIEW);
}


TEST(ViewInputTest, ViewCursorShowsOverItsView)
{
	Log log;
	ShownWindow shown(BRect(200, 200, 399, 299), [&](BWindow* window) {
		BView* text = new RecordingView(BRect(0, 0, 49, 49), "text", &log);
		text->SetViewCursor(B_CURSOR_I_BEAM);
		text->AddChild(new RecordingView(BRect(10, 10, 19, 19), "inner", &log));
		window->AddChild(text);
		window->AddChild(
			new RecordingView(BRect(50, 0, 99, 49), "plain", &log));
	});
	// The kind is what the host must report after the move: 2 over the view with the I-beam and
	// over its child, 0 elsewhere. The order matters, since (30, 30) follows a view without a
	// cursor and shows that the shape comes back.
	struct Step {
		BPoint where;
		int32 kind;
	} steps[] = {
		{BPoint(5, 5), 2},
		// A child without a cursor of its own shows its parent's.
		{BPoint(15, 15), 2},
		{BPoint(60, 10), 0},
		{BPoint(30, 30), 2},
		{BPoint(150, 80), 0},
	};
	for (const Step& step : steps) {
		Host()->MovePointer(shown.Screen(step.where));
		shown.Settle();
		EXPECT_EQ(Host()->CursorKind(), step.kind)
			<< step.where.x << ", " << step.where.y;
		// The host shows the view's own shape.
		if (step.kind == 2) {
			std::vector<uint8> shape = Host()->CursorData();
			// A cursor of this format has a 4-byte header and two 16 × 16 bitmaps of 32 bytes
			// each, 68 in all. The assertion also keeps memcmp from reading past a shorter buffer.
			ASSERT_EQ(shape.size(), 68u);
			EXPECT_EQ(memcmp(shape.data(), B_I_BEAM_CURSOR, 68), 0);
		}
	}
}


TEST(ViewInputTest, ShortcutsComeBeforeTheFocusView)
{
	Log log;
	RecordingView* view = nullptr;
	ShownWindow shown(BRect(200, 200, 399, 299), [&](BWindow* window) {
		view = new RecordingView(BRect(0, 0, 49, 49), "focus", &log);
		window->AddChild(view);
		view->MakeFocus(true);
		// Command+Shift+S to the view; the window owns the message.
		window->AddShortcut('S', B_SHIFT_KEY, new BMessage('save'), view);
	});
	log.Take();

	// Command+Shift+S matches; Command+S alone does not.
	Host()->PressKey(0x3d, B_COMMAND_KEY | B_SHIFT_KEY);
	// The modifiers have to match exactly. Without Shift the shortcut does not apply, and the key
	// goes on to the focus view as "s".
	Host()->PressKey(0x3d, B_COMMAND_KEY);
	shown.Settle();
	std::vector<Event> events = log.Take();
	ASSERT_EQ(Only(events, 'save').size(), 1u);
	std::vector<Event> keys = Only(events, B_KEY_DOWN);
	ASSERT_EQ(keys.size(), 1u);
	EXPECT_EQ(keys[0].bytes, "s");

	// Added as 'S' and removed as 's': the letter's case does not matter, only the modifiers tell
	// shortcuts apart.
	shown.Locked([&] { shown.window->RemoveShortcut('s', B_SHIFT_KEY); });
	Host()->PressKey(0x3d, B_COMMAND_KEY | B_SHIFT_KEY);
	shown.Settle();
	events = log.Take();
	EXPECT_TRUE(Only(events, 'save').empty());
	// With the shortcut gone the same keys now arrive as an ordinary key press.
	EXPECT_EQ(Only(events, B_KEY_DOWN).size(), 1u);

	// Command+W closes the window.
	Host()->PressKey(0x28, B_COMMAND_KEY);
	// Closing happens on the window's thread, so the test waits until the host no longer knows the
	// window's id.
	EXPECT_TRUE(
		kstest::WaitFor([&] { return !Host()->GetWindow(shown.id, nullptr); }));
	// A BWindow deletes itself when it quits, so the pointer no longer refers to an object and
	// must not be used again.
	shown.window = nullptr;
}
