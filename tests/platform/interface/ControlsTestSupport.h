/*
 * Helpers shared by the tests of the controls and menus: the application
 * they need on the headless host, a handler that records what it receives,
 * and the user's actions injected through the headless host.
 */
#ifndef CONTROLS_TEST_SUPPORT_H
#define CONTROLS_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <Application.h>
#include <InterfaceDefs.h>
#include <Looper.h>
#include <Menu.h>
#include <MenuItem.h>
#include <Message.h>
#include <View.h>
#include <Window.h>

#include "HeadlessAppSupport.h"
#include "host/HeadlessHost.h"
#include "interface/MenuPrivate.h"
#include "ReceivedMessages.h"
#include "TestSupport.h"

namespace kstest {


// A looper of its own that keeps a copy of every message it receives.
class Recorder : public BLooper, public ReceivedMessages {
public:
	Recorder()
		: BLooper("recorder")
	{
		Run();
	}

	virtual void
	MessageReceived(BMessage* message) override
	{
		Add(*message);
	}

	// Quit() from another thread; the looper deletes itself.
	void
	Stop()
	{
		if (Lock())
			Quit();
	}
};


inline host::HeadlessHost*
Host()
{
	return host::HeadlessHost::Current();
}


// Until the windows and the menus' trackers have handled everything.
inline void
Settle()
{
	Host()->Settle();
	if (BPrivate::pending_menu_events() > 0) {
		kstest::WaitFor([] { return BPrivate::pending_menu_events() == 0; });
		Host()->Settle();
	}
}


// The key number that types c on a US keyboard, 0 for none; *shifted when
// it needs Shift.
inline int32
KeyFor(char c, bool* shifted)
{
	static const char* const kRows[] = {
		"1234567890", "qwertyuiop", "asdfghjkl", "zxcvbnm"};
	static const int32 kFirst[] = {0x12, 0x27, 0x3c, 0x4c};
	*shifted = false;
	switch ((uchar)c) {
		case B_LEFT_ARROW:
			return 0x61;
		case B_RIGHT_ARROW:
			return 0x63;
		case B_UP_ARROW:
			return 0x57;
		case B_DOWN_ARROW:
			return 0x62;
		case B_HOME:
			return 0x20;
		case B_END:
			return 0x35;
		case B_BACKSPACE:
			return 0x1e;
		case B_DELETE:
			return 0x34;
		case B_ENTER:
			return 0x47;
		case B_TAB:
			return 0x26;
		case B_ESCAPE:
			return 0x01;
		case B_SPACE:
			return 0x5e;
	}
	char lower = c;
	if (c >= 'A' && c <= 'Z') {
		lower = c - 'A' + 'a';
		*shifted = true;
	}
	for (int row = 0; row < 4; row++) {
		const char* found = strchr(kRows[row], lower);
		if (found != nullptr && lower != '\0')
			return kFirst[row] + (int32)(found - kRows[row]);
	}
	return 0;
}


// Presses the key for bytes[0] with modifiers held; Settle afterwards.
inline void
PressKey(const char* bytes, uint32 modifiers = 0)
{
	bool shifted;
	int32 key = KeyFor(bytes[0], &shifted);
	EXPECT_NE(key, 0) << "no key for " << (int)(uchar)bytes[0];
	Host()->PressKey(key, modifiers | (shifted ? B_SHIFT_KEY : 0));
	Settle();
}


// Holds modifier keys down around an action of the pointer.
inline void
WithModifiers(uint32 modifiers, const std::function<void()>& action)
{
	if ((modifiers & B_SHIFT_KEY) != 0)
		Host()->KeyDown(0x4b);
	if ((modifiers & B_COMMAND_KEY) != 0)
		Host()->KeyDown(0x5d);
	action();
	if ((modifiers & B_COMMAND_KEY) != 0)
		Host()->KeyUp(0x5d);
	if ((modifiers & B_SHIFT_KEY) != 0)
		Host()->KeyUp(0x4b);
	Settle();
}


inline void
ClickScreen(BPoint where, int32 clicks = 1)
{
	Host()->Click(where, B_PRIMARY_MOUSE_BUTTON, clicks);
	Settle();
}


// The pop-up a menu shows in, once it is open and painted; NULL when it
// does not open in time.
inline BWindow*
WaitForMenu(BMenu* menu)
{
	BWindow* window = nullptr;
	if (!kstest::WaitFor([&] {
			return BPrivate::get_open_menu(menu, &window, nullptr, nullptr);
		}))
		return nullptr;
	Settle();
	return window;
}


inline bool
WaitForMenuClosed(BMenu* menu)
{
	bool closed = kstest::WaitFor([&] {
		return !BPrivate::get_open_menu(menu, nullptr, nullptr, nullptr);
	});
	Settle();
	return closed;
}


inline BRect
MenuFrame(BMenu* menu)
{
	BRect frame;
	BPrivate::get_open_menu(menu, nullptr, &frame, nullptr);
	return frame;
}


inline int32
Highlighted(BMenu* menu)
{
	int32 index = -2;
	BPrivate::get_open_menu(menu, nullptr, nullptr, &index);
	return index;
}


// The centre of an open menu's item on the screen.
inline BPoint
ItemPoint(BMenu* menu, int32 index)
{
	BRect item = menu->ItemAt(index)->Frame();
	return MenuFrame(menu).LeftTop()
		+ BPoint((item.left + item.right) / 2, (item.top + item.bottom) / 2);
}


inline void
ClickItem(BMenu* menu, int32 index)
{
	ClickScreen(ItemPoint(menu, index));
}


inline void
MoveToItem(BMenu* menu, int32 index)
{
	Host()->MovePointer(ItemPoint(menu, index));
	Settle();
}


inline void
ReleaseOnItem(BMenu* menu, int32 index)
{
	Host()->MovePointer(ItemPoint(menu, index));
	Host()->ReleaseButtons(B_PRIMARY_MOUSE_BUTTON);
	Settle();
}


inline void
KeyToMenus(const char* bytes)
{
	PressKey(bytes);
}


// Near black: the core of text drawn in black.
inline bool
IsDark(rgb_color pixel)
{
	return pixel.red < 60 && pixel.green < 60 && pixel.blue < 60;
}


// A window that records the messages reaching it and counts its menu
// hooks.
class RecordingWindow : public BWindow {
public:
	explicit RecordingWindow(const char* title)
		: BWindow(BRect(100, 100, 599, 399), title, B_TITLED_WINDOW_LOOK,
			B_NORMAL_WINDOW_FEEL, B_ASYNCHRONOUS_CONTROLS)
	{
	}

	virtual void
	MessageReceived(BMessage* message) override
	{
		{
			std::lock_guard<std::mutex> lock(mutex);
			received.push_back(message->what);
		}
		BWindow::MessageReceived(message);
	}

	virtual void
	MenusBeginning() override
	{
		beginnings++;
	}
	virtual void
	MenusEnded() override
	{
		endings++;
	}

	size_t
	Count(uint32 what)
	{
		std::lock_guard<std::mutex> lock(mutex);
		size_t count = 0;
		for (uint32 each : received)
			count += each == what ? 1 : 0;
		return count;
	}

	std::atomic<int> beginnings{0};
	std::atomic<int> endings{0};

private:
	std::mutex mutex;
	std::vector<uint32> received;
};


// A window for one test: views are added before Show, touched under its
// lock afterwards, and driven by the user's actions through the headless
// host. Every action waits until the windows have settled.
class TestWindow {
public:
	TestWindow()
	{
		static std::atomic<int> serial{0};
		title = "controls-test-" + std::to_string(serial++);
		window = new RecordingWindow(title.c_str());
	}

	~TestWindow() { Close(); }

	RecordingWindow*
	Window() const
	{
		return window;
	}

	void
	Add(BView* view)
	{
		window->AddChild(view);
	}

	void
	Show()
	{
		window->Show();
		Settle();
		host::HeadlessHost::WindowInfo info;
		ASSERT_TRUE(Host()->FindWindow(title.c_str(), &info));
		id = info.id;
	}

	void
	Close()
	{
		if (window == nullptr)
			return;
		if (window->Lock())
			window->Quit();
		window = nullptr;
		Settle();
	}

	void
	Locked(const std::function<void()>& action)
	{
		ASSERT_TRUE(window->Lock());
		action();
		window->Unlock();
		Settle();
	}

	template <typename T>
	T
	Locked(const std::function<T()>& action)
	{
		EXPECT_TRUE(window->Lock());
		T result = action();
		window->Unlock();
		return result;
	}

	BPoint
	Screen(BView* view, BPoint local)
	{
		return Locked<BPoint>([&] { return view->ConvertToScreen(local); });
	}

	void
	Click(BView* view, BPoint local, int32 clicks = 1, uint32 modifiers = 0)
	{
		BPoint where = Screen(view, local);
		WithModifiers(modifiers,
			[&] { Host()->Click(where, B_PRIMARY_MOUSE_BUTTON, clicks); });
	}

	void
	Press(BView* view, BPoint local)
	{
		Host()->MovePointer(Screen(view, local));
		Host()->PressButtons(B_PRIMARY_MOUSE_BUTTON);
		Settle();
	}

	void
	Move(BView* view, BPoint local)
	{
		Host()->MovePointer(Screen(view, local));
		Settle();
	}

	void
	Release(BView* view, BPoint local)
	{
		Host()->MovePointer(Screen(view, local));
		Host()->ReleaseButtons(B_PRIMARY_MOUSE_BUTTON);
		Settle();
	}

	void
	Key(const char* bytes, uint32 modifiers = 0)
	{
		PressKey(bytes, modifiers);
	}

	void
	Type(const char* text)
	{
		Host()->TypeText(text);
		Settle();
	}

	void
	Sync()
	{
		Settle();
	}

	bool
	Received(uint32 what, size_t count = 1)
	{
		return kstest::WaitFor([&] { return window->Count(what) >= count; });
	}

	size_t
	ReceivedCount(uint32 what)
	{
		return window->Count(what);
	}

	int
	MenusBeginning()
	{
		return window->beginnings;
	}
	int
	MenusEnded()
	{
		return window->endings;
	}

	// Pixels of exactly that colour inside the view.
	int
	CountPixels(BView* view, rgb_color color)
	{
		return CountPixels(view, [color](rgb_color pixel) {
			return pixel.red == color.red && pixel.green == color.green
				&& pixel.blue == color.blue;
		});
	}

	// Pixels inside the view for which test holds.
	int
	CountPixels(BView* view, const std::function<bool(rgb_color)>& test)
	{
		Settle();
		BRect frame = Locked<BRect>(
			[&] { return view->ConvertToScreen(view->Bounds()); });
		BRect windowFrame = Locked<BRect>([&] { return window->Frame(); });
		frame.OffsetBy(-windowFrame.left, -windowFrame.top);
		int count = 0;
		for (int32 y = (int32)frame.top; y <= (int32)frame.bottom; y++) {
			for (int32 x = (int32)frame.left; x <= (int32)frame.right; x++) {
				if (test(Host()->Pixel(id, x, y)))
					count++;
			}
		}
		return count;
	}

	std::string
	ClipboardText()
	{
		return Host()->ClipboardText();
	}

	void
	SetClipboardText(const std::string& text)
	{
		Host()->SetClipboardTextFromOutside(text);
	}

	int32
	Id() const
	{
		return id;
	}

private:
	std::string title;
	RecordingWindow* window = nullptr;
	int32 id = -1;
};


// The application of the controls tests.
class ControlsApp : public BApplication {
public:
	ControlsApp()
		: BApplication("application/x-vnd.kestrane-controls-test")
	{
	}
};


class ControlsEnvironment : public HeadlessAppEnvironment<ControlsApp> {
public:
	ControlsEnvironment()
		: HeadlessAppEnvironment("controls")
	{
	}
};

} // namespace kstest


#define KSTEST_CONTROLS_APP()                                                  \
	static ::testing::Environment* const kControlsEnvironment =                \
		::testing::AddGlobalTestEnvironment(new ::kstest::ControlsEnvironment)

#endif // CONTROLS_TEST_SUPPORT_H
