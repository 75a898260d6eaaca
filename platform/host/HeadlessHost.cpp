/*
 * HeadlessHost: windows as back buffers, one virtual pointer and keyboard,
 * and the calls tests drive them with.
 */
#include "host/HeadlessHost.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>

#include <AppDefs.h>
#include <Entry.h>
#include <InterfaceDefs.h>
#include <Message.h>
#include <OS.h>

#include "host/HeadlessKeyMap.h"
#include "host/KeyMessages.h"

namespace host {

namespace {

// Simulates a desktop in memory: windows paint into cairo images, and test calls move one pointer,
// press keys and play the user and the window manager. Input calls change the shared Data under
// its lock, choose a target window and post it a heap BMessage through its client. Windows answer
// through the HostWindow methods, which mostly record what they are told for the test to read
// back. Settle posts numbered syncs and waits for Fenced, so a test should call it between sending
// input and checking results.
const int32 kScreenWidth = 1280;
const int32 kScreenHeight = 1024;

// Locks toggle and outlast the key press, so they are stored in Data::locks, apart from held; this
// mask splits a caller's modifiers into the two groups.
const uint32 kLockBits = B_CAPS_LOCK | B_NUM_LOCK | B_SCROLL_LOCK;


// A generic modifier bit alone means the left key; a side bit implies its
// generic bit.
uint32
Normalize(uint32 modifiers)
{
	struct Pair {
		uint32 generic;
		uint32 left;
		uint32 right;
	};
	static const Pair kPairs[] = {
		{B_SHIFT_KEY, B_LEFT_SHIFT_KEY, B_RIGHT_SHIFT_KEY},
		{B_CONTROL_KEY, B_LEFT_CONTROL_KEY, B_RIGHT_CONTROL_KEY},
		{B_COMMAND_KEY, B_LEFT_COMMAND_KEY, B_RIGHT_COMMAND_KEY},
		{B_OPTION_KEY, B_LEFT_OPTION_KEY, B_RIGHT_OPTION_KEY},
	};
	// B_SHIFT_KEY alone gains B_LEFT_SHIFT_KEY; B_RIGHT_SHIFT_KEY alone gains B_SHIFT_KEY. The
	// side bits are tested first, so a right key given by itself does not pick up the left bit as
	// well.
	for (const Pair& pair : kPairs) {
		if ((modifiers & (pair.left | pair.right)) != 0)
			modifiers |= pair.generic;
		else if ((modifiers & pair.generic) != 0)
			modifiers |= pair.left;
	}
	return modifiers;
}

} // namespace


// State shared by the host and its windows. The methods here do not take the lock themselves: the
// caller must hold it already, and as the mutex is not recursive, taking it again on the same
// thread would hang.
struct HeadlessHost::Data {
	std::mutex lock;
	// Notified when a window answers a sync and when a window is destroyed, the two events that
	// can complete a round in Settle.
	std::condition_variable fenced;
	// Stacking order, back to front: hit tests and the search for the next active window walk it
	// from the end.
	std::vector<Window*> windows;
	int32 nextId = 1;
	Window* active = nullptr;

	BPoint pointer;
	uint32 buttons = 0;
	// The window that got the first button press. It keeps receiving moves and releases until the
	// last button is up, even when the pointer leaves its frame.
	Window* pressWindow = nullptr;
	// An explicit grab, which goes before pressWindow when a pointer target is chosen. It ends
	// when the last button goes up, when its window hides or is destroyed, or when the window
	// releases it.
	Window* grab = nullptr;
	bool grabKeyboard = false;

	// Modifier keys held down (their bits) and the lock states.
	uint32 held = 0;
	uint32 locks = 0;
	std::set<int32> keysDown;

	std::string clipboard;
	bool hasClipboard = false;
	uint32 clipboardCount = 0;
	std::string primary;
	bool hasPrimary = false;

	int32 beeps = 0;
	// Atomic because AccessibilityActive reads it without the lock.
	std::atomic<bool> accessibility{false};
	// 0 is the default cursor, 1 the text cursor and 2 a custom one; only for 2 does the vector
	// below hold data.
	int32 cursorKind = 0;
	std::vector<uint8> cursor;
	bool cursorHidden = false;

	// The drag under way, as the window handed it over; it owns the
	// message and the image.
	struct Drag : DragParams {
		bool active = false;
	} drag;

	// Starts above the initial ackedFence of 0, so a new window never counts as having answered a
	// fence it has not seen.
	int64 nextFence = 1;

	void EndDragLocked();
	Window* WindowUnder(BPoint point);
	Window* Find(int32 id);
	void ActivateLocked(Window* window);
	void Raise(Window* window);
	uint32
	Modifiers() const
	{
		return held | locks;
	}
	void States(uint8 states[16], int32 extraKey) const;
	BMessage* PointerMessage(
		uint32 what, Window* window, bool interest, int32 clicks);
	void PostPointer(
		uint32 what, Window* target, int32 clicks, const BMessage* dragMessage);
	void PostKey(BMessage* message);
};


// The host's side of one window. It owns the buffer's surface but only borrows the client, which
// must stay valid for as long as messages can be posted to the window.
class HeadlessHost::Window : public HostWindow {
public:
	Window(Data* hostData, int32 windowId, const WindowParams& windowParams,
		HostWindowClient* windowClient)
		: data(hostData),
		  id(windowId),
		  client(windowClient),
		  params(windowParams),
		  frame(windowParams.frame)
	{
	}

	virtual ~Window() override
	{
		if (buffer.surface != nullptr)
			cairo_surface_destroy(buffer.surface);
	}

	virtual void
	SetAccessibleTree(std::shared_ptr<const AccessibleTree> tree) override
	{
		std::lock_guard<std::mutex> guard(data->lock);
		accessibleTree = std::move(tree);
	}

	// Host lock held.
	std::shared_ptr<const AccessibleTree> accessibleTree;

	virtual void
	SetTextInput(bool enabled, BRect caret) override
	{
		std::lock_guard<std::mutex> guard(data->lock);
		// Tells "never reported" from "reported as disabled": GetTextInput returns false for the
		// first and a disabled state for the second.
		textInputTold = true;
		textInput.enabled = enabled;
		textInput.caret = caret;
	}

	// Host lock held.
	bool textInputTold = false;
	TextInputInfo textInput;

	// Host lock held.
	void
	Post(BMessage* message)
	{
		// The message passes to the client, so the caller must not use it afterwards. The host
		// lock is held here, so PostHostEvent must not call back into the host on the same thread.
		client->PostHostEvent(message);
	}

	bool
	CanFocus() const
	{
		// A window that fails this test is still raised when shown or clicked, but the active
		// window stays active and goes on receiving the keys.
		return !params.popUp && (params.flags & B_AVOID_FOCUS) == 0;
	}

	virtual void
	Show() override
	{
		std::lock_guard<std::mutex> guard(data->lock);
		shown = true;
		data->Raise(this);
		if (CanFocus())
			data->ActivateLocked(this);
	}

	virtual void
	Hide() override
	{
		std::lock_guard<std::mutex> guard(data->lock);
		shown = false;
		// Input must not go on being routed to a hidden window. grabKeyboard may stay set, as
		// PostKey also checks that there is a grab.
		if (data->pressWindow == this)
			data->pressWindow = nullptr;
		if (data->grab == this)
			data->grab = nullptr;
		if (data->active == this) {
			// Cleared before a successor is activated; otherwise ActivateLocked would post this
			// window a second deactivation.
			data->active = nullptr;
			Post(ActivationMessage(false));
			// The next window in line takes over.
			for (auto it = data->windows.rbegin(); it != data->windows.rend();
				 ++it) {
				if ((*it)->shown && (*it)->CanFocus()) {
					data->ActivateLocked(*it);
					break;
				}
			}
		}
	}

	virtual void
	SetFrame(BRect newFrame) override
	{
		// Stores the frame without posting kMsgHostFrame. That message reports changes made by the
		// user calls, UserResize and UserMove, so a window does not hear its own change echoed.
		std::lock_guard<std::mutex> guard(data->lock);
		frame = newFrame;
	}

	virtual void
	SetTitle(const char* title) override
	{
		std::lock_guard<std::mutex> guard(data->lock);
		params.title = title != nullptr ? title : "";
	}

	virtual void
	SetSizeLimits(float newMinWidth, float newMaxWidth, float newMinHeight,
		float newMaxHeight) override
	{
		std::lock_guard<std::mutex> guard(data->lock);
		minWidth = newMinWidth;
		maxWidth = newMaxWidth;
		minHeight = newMinHeight;
		maxHeight = newMaxHeight;
	}

	virtual void
	SetLookFeelFlags(window_look look, window_feel feel, uint32 flags) override
	{
		std::lock_guard<std::mutex> guard(data->lock);
		params.look = look;
		params.feel = feel;
		params.flags = flags;
	}

	virtual void
	Activate() override
	{
		std::lock_guard<std::mutex> guard(data->lock);
		if (!shown)
			return;
		data->Raise(this);
		if (CanFocus())
			data->ActivateLocked(this);
	}

	virtual void
	Minimize(bool minimize) override
	{
		std::lock_guard<std::mutex> guard(data->lock);
		minimized = minimize;
	}

	virtual BackBuffer*
	Buffer(int32 width, int32 height) override
	{
		// Takes the buffer's lock and not the host's, since painting has to be kept apart only
		// from readers of this one buffer.
		std::lock_guard<std::mutex> guard(buffer.lock);
		int32 oldWidth = buffer.surface != nullptr
			? cairo_image_surface_get_width(buffer.surface)
			: 0;
		int32 oldHeight = buffer.surface != nullptr
			? cairo_image_surface_get_height(buffer.surface)
			: 0;
		// A 100x80 surface asked for 60x120 is replaced by one of 100x120. The old surface is
		// destroyed then, so callers must fetch the surface from the buffer again after each call.
		if (width > oldWidth || height > oldHeight) {
			// Grow only, keeping what was painted.
			int32 newWidth = std::max(width, oldWidth);
			int32 newHeight = std::max(height, oldHeight);
			cairo_surface_t* grown = cairo_image_surface_create(
				CAIRO_FORMAT_ARGB32, newWidth, newHeight);
			cairo_t* cr = cairo_create(grown);
			// The new area starts out white; the old picture is then painted over it from the top
			// left corner.
			cairo_set_source_rgb(cr, 1, 1, 1);
			cairo_paint(cr);
			if (buffer.surface != nullptr) {
				cairo_set_source_surface(cr, buffer.surface, 0, 0);
				cairo_paint(cr);
				cairo_surface_destroy(buffer.surface);
			}
			cairo_destroy(cr);
			buffer.surface = grown;
		}
		// The size in use, which can be smaller than the surface. Pixel and SavePNG go by these
		// numbers, so leftovers beyond them are not visible to a test.
		buffer.width = width;
		buffer.height = height;
		return &buffer;
	}

	virtual void
	Present(const BRegion&) override
	{
		std::lock_guard<std::mutex> guard(data->lock);
		// The back buffer is itself what tests read, so there is nothing to copy and the region is
		// not needed.
		presents++;
	}

	virtual void
	SetInputInterest(bool pointer, bool keyboard) override
	{
		std::lock_guard<std::mutex> guard(data->lock);
		pointerInterest = pointer;
		keyboardInterest = keyboard;
	}

	virtual void
	GrabPointer(bool pointer, bool keyboard) override
	{
		std::lock_guard<std::mutex> guard(data->lock);
		// A new grab replaces another window's, but a release counts only when it comes from the
		// holder.
		if (pointer) {
			data->grab = this;
			data->grabKeyboard = keyboard;
		} else if (data->grab == this) {
			data->grab = nullptr;
			data->grabKeyboard = false;
		}
	}

	virtual void
	StartDrag(DragParams& dragParams) override
	{
		std::lock_guard<std::mutex> guard(data->lock);
		// A drag still under way ends first, without a drop; its message and image would otherwise
		// leak when the fields are overwritten.
		data->EndDragLocked();
		Data::Drag& drag = data->drag;
		static_cast<DragParams&>(drag) = dragParams;
		drag.active = true;
		// Both pointers now belong to the host's drag. Clearing the caller's copies keeps the same
		// objects from being freed twice.
		dragParams.message = nullptr;
		dragParams.image = nullptr;
	}

	virtual void
	Fenced(int64 fence, bool queueEmpty) override
	{
		std::lock_guard<std::mutex> guard(data->lock);
		// Settle accepts any fence at or above its own, so storing just the latest one is enough.
		ackedFence = fence;
		ackedEmpty = queueEmpty;
		data->fenced.notify_all();
	}

	BMessage*
	ActivationMessage(bool isActive)
	{
		BMessage* message = new BMessage(B_WINDOW_ACTIVATED);
		message->AddInt64("when", system_time());
		message->AddBool("active", isActive);
		return message;
	}

	Data* data;
	int32 id;
	HostWindowClient* client;
	WindowParams params;
	BRect frame;
	bool shown = false;
	bool minimized = false;
	float minWidth = 0;
	float maxWidth = 32768;
	float minHeight = 0;
	float maxHeight = 32768;
	BackBuffer buffer;
	bool pointerInterest = false;
	bool keyboardInterest = false;
	int64 ackedFence = 0;
	bool ackedEmpty = false;
	int32 presents = 0;
	// Readers of the buffer outside the host lock keep the window alive
	// (host lock held for both): the window thread takes the host lock
	// while it holds its buffer's, so nobody may wait for a buffer while
	// holding the host lock.
	int32 users = 0;
	bool destroyed = false;
};


namespace {

// A window kept alive while its buffer is read without the host lock.
class WindowUse {
public:
	// Construct this with the host lock held and destroy it with the lock released, because the
	// destructor takes the lock itself. Declare it before the guard on the buffer's lock: that
	// guard must go first, as the window and its buffer may be deleted here.
	WindowUse(std::mutex& hostLock, HeadlessHost::Window* used)
		: lock(hostLock),
		  window(used)
	{
		if (window != nullptr)
			window->users++;
	}

	~WindowUse()
	{
		if (window == nullptr)
			return;
		std::lock_guard<std::mutex> guard(lock);
		// Whichever comes last, DestroyWindow or the final reader, deletes the window.
		if (--window->users == 0 && window->destroyed)
			delete window;
	}

	std::mutex& lock;
	HeadlessHost::Window* window;
};

} // namespace


// #pragma mark - Data


void
HeadlessHost::Data::EndDragLocked()
{
	// The drag owns both objects. The hot spot and drawing mode are left alone, so DragHotSpot and
	// DragMode keep answering with the last drag's values.
	delete drag.message;
	drag.message = nullptr;
	if (drag.image != nullptr)
		cairo_surface_destroy(drag.image);
	drag.image = nullptr;
	drag.active = false;
	drag.replyTo = BMessenger();
}


HeadlessHost::Window*
HeadlessHost::Data::WindowUnder(BPoint point)
{
	for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
		Window* window = *it;
		if (window->shown && !window->params.offscreen
			&& window->frame.Contains(point))
			return window;
	}
	return nullptr;
}


HeadlessHost::Window*
HeadlessHost::Data::Find(int32 id)
{
	for (Window* window : windows) {
		if (window->id == id)
			return window;
	}
	return nullptr;
}


void
HeadlessHost::Data::Raise(Window* window)
{
	// A window no longer in the list is left out rather than inserted again.
	auto found = std::find(windows.begin(), windows.end(), window);
	if (found == windows.end())
		return;
	windows.erase(found);
	// Pop-ups stay above normal windows.
	if (window->params.popUp) {
		windows.push_back(window);
		return;
	}
	// Steps back over the pop-ups at the end: raising a in [a, b, popup] gives [b, a, popup].
	auto position = windows.end();
	while (position != windows.begin() && (*(position - 1))->params.popUp)
		--position;
	windows.insert(position, window);
}


void
HeadlessHost::Data::ActivateLocked(Window* window)
{
	// Activating the active window again posts nothing. Otherwise the old window's deactivation is
	// posted before the new one's activation.
	if (active == window)
		return;
	if (active != nullptr)
		active->Post(active->ActivationMessage(false));
	active = window;
	if (window != nullptr)
		window->Post(window->ActivationMessage(true));
}


void
HeadlessHost::Data::States(uint8 states[16], int32 extraKey) const
{
	memset(states, 0, 16);
	// One bit for each key, highest bit first: key 0x3b is 59, so byte 7 gets 0x80 >> 3 = 0x10.
	// Key 0 stands for "no key" and is skipped, which lets callers pass 0 as extraKey.
	auto set = [states](int32 key) {
		if (key > 0 && key < 128)
			states[key / 8] |= 0x80 >> (key % 8);
	};
	for (int32 key : keysDown)
		set(key);
	set(extraKey);
	static const uint32 kSides[] = {B_LEFT_SHIFT_KEY, B_RIGHT_SHIFT_KEY,
		B_LEFT_CONTROL_KEY, B_RIGHT_CONTROL_KEY, B_LEFT_COMMAND_KEY,
		B_RIGHT_COMMAND_KEY, B_LEFT_OPTION_KEY, B_RIGHT_OPTION_KEY, B_MENU_KEY};
	for (uint32 side : kSides) {
		if ((held & side) != 0)
			set(HeadlessKeyMap::KeyForSideBit(side));
	}
	// Lock keys show their lock state.
	if ((locks & B_CAPS_LOCK) != 0)
		set(0x3b);
	if ((locks & B_NUM_LOCK) != 0)
		set(0x22);
	if ((locks & B_SCROLL_LOCK) != 0)
		set(0x0f);
}


BMessage*
HeadlessHost::Data::PointerMessage(
	uint32 what, Window* window, bool interest, int32 clicks)
{
	BMessage* message = new BMessage(what);
	message->AddInt64("when", system_time());
	// Relative to the window: with the pointer at (150, 90) and the frame's corner at (100, 50)
	// this is (50, 40).
	message->AddPoint("where", pointer - window->frame.LeftTop());
	message->AddPoint("screen_where", pointer);
	message->AddInt32("buttons", (int32)buttons);
	message->AddInt32("modifiers", (int32)Modifiers());
	if (what == B_MOUSE_DOWN)
		message->AddInt32("clicks", clicks);
	// Marks a copy sent to a window that merely asked to watch, so that it can be told from an
	// event meant for that window.
	if (interest)
		message->AddBool(kInterestField, true);
	return message;
}


void
HeadlessHost::Data::PostPointer(
	uint32 what, Window* target, int32 clicks, const BMessage* dragMessage)
{
	// The target may be null, when the pointer is over no window; the watchers below are told all
	// the same.
	if (target != nullptr) {
		BMessage* message = PointerMessage(what, target, false, clicks);
		if (dragMessage != nullptr)
			message->AddMessage(kDragMessageField, dragMessage);
		target->Post(message);
	}
	for (Window* window : windows) {
		// Each watcher gets a message of its own, because posting gives the message away and the
		// position differs from window to window.
		if (window != target && window->shown && window->pointerInterest)
			window->Post(PointerMessage(what, window, true, clicks));
	}
}


void
HeadlessHost::Data::PostKey(BMessage* message)
{
	// A pointer grab redirects keys only if it was made with the keyboard; otherwise they go to
	// the active window.
	Window* target = grabKeyboard && grab != nullptr ? grab : active;
	// The copies are made before the original is posted, since after that the message belongs to
	// the target's client and may not be read.
	for (Window* window : windows) {
		if (window != target && window->shown && window->keyboardInterest) {
			BMessage* copy = new BMessage(*message);
			copy->AddBool(kInterestField, true);
			window->Post(copy);
		}
	}
	if (target != nullptr)
		target->Post(message);
	else
		delete message;
}


// #pragma mark - HeadlessHost


HeadlessHost::HeadlessHost()
	: data(new Data)
{
}


HeadlessHost::~HeadlessHost()
{
	delete data;
}


Host*
CreateHeadlessHost()
{
	// Never deleted: windows may outlive the order of static destruction.
	static HeadlessHost* host = new HeadlessHost;
	return host;
}


HeadlessHost*
HeadlessHost::Install()
{
	HeadlessHost* host = static_cast<HeadlessHost*>(CreateHeadlessHost());
	// Returns null when the host cannot be selected.
	if (!Host::Select(host))
		return nullptr;
	return host;
}


HeadlessHost*
HeadlessHost::Current()
{
	// This may create the host object, but hands it out only while it is the selected host.
	HeadlessHost* host = static_cast<HeadlessHost*>(CreateHeadlessHost());
	return Host::Get() == host ? host : nullptr;
}


std::vector<HeadlessHost::WindowInfo>
HeadlessHost::Windows()
{
	// Copies the state out under the lock, back to front and without offscreen windows. The result
	// is a snapshot: a window in it may change or go away at once.
	std::lock_guard<std::mutex> guard(data->lock);
	std::vector<WindowInfo> result;
	for (Window* window : data->windows) {
		if (window->params.offscreen)
			continue;
		WindowInfo info;
		info.id = window->id;
		info.title = window->params.title;
		info.frame = window->frame;
		info.shown = window->shown;
		info.active = data->active == window;
		info.popUp = window->params.popUp;
		info.minWidth = window->minWidth;
		info.maxWidth = window->maxWidth;
		info.minHeight = window->minHeight;
		info.maxHeight = window->maxHeight;
		result.push_back(info);
	}
	return result;
}


bool
HeadlessHost::FindWindow(const char* title, WindowInfo* info)
{
	std::vector<WindowInfo> windows = Windows();
	// Shown windows are searched first and hidden ones second, each from the front, so of two
	// windows with the same title the visible or topmost one wins. A null title matches any
	// window.
	for (int pass = 0; pass < 2; pass++) {
		for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
			if ((pass == 0) != it->shown)
				continue;
			if (title == nullptr || it->title == title) {
				if (info != nullptr)
					*info = *it;
				return true;
			}
		}
	}
	return false;
}


bool
HeadlessHost::GetWindow(int32 id, WindowInfo* info)
{
	for (const WindowInfo& window : Windows()) {
		if (window.id == id) {
			if (info != nullptr)
				*info = window;
			return true;
		}
	}
	return false;
}


void
HeadlessHost::MovePointer(BPoint screenWhere)
{
	std::lock_guard<std::mutex> guard(data->lock);
	data->pointer = screenWhere;
	// Explicit grab first, then the window being pressed, then whatever lies under the pointer.
	// The press and release calls use the same order, so one gesture stays with one window.
	Window* target = data->grab != nullptr ? data->grab : data->pressWindow;
	if (target == nullptr)
		target = data->WindowUnder(screenWhere);
	if (data->drag.active) {
		// The window under a drag hears of the dragged message.
		Window* over = data->WindowUnder(screenWhere);
		// The source keeps its ordinary moves while the window below gets an extra one carrying
		// the message. If both are the same window, the single move posted below carries it.
		if (over != nullptr && over != target) {
			BMessage* message =
				data->PointerMessage(B_MOUSE_MOVED, over, false, 0);
			message->AddMessage(kDragMessageField, data->drag.message);
			over->Post(message);
		}
		data->PostPointer(B_MOUSE_MOVED, target, 0,
			over == target ? data->drag.message : nullptr);
		return;
	}
	data->PostPointer(B_MOUSE_MOVED, target, 0, nullptr);
}


void
HeadlessHost::PressButtons(uint32 buttons, int32 clicks)
{
	std::lock_guard<std::mutex> guard(data->lock);
	Window* target = data->grab != nullptr ? data->grab
		: data->pressWindow != nullptr     ? data->pressWindow
										   : data->WindowUnder(data->pointer);
	// Only the first button chooses the press window; a second one pressed during the gesture goes
	// to the same target.
	if (data->buttons == 0)
		data->pressWindow = target;
	data->buttons |= buttons;
	if (target != nullptr) {
		// Raising and activating come before the mouse message, so a clicked window hears of its
		// activation first.
		data->Raise(target);
		if (target->CanFocus())
			data->ActivateLocked(target);
	}
	data->PostPointer(B_MOUSE_DOWN, target, clicks, nullptr);
}


void
HeadlessHost::ReleaseButtons(uint32 buttons)
{
	BMessenger replyTo;
	std::lock_guard<std::mutex> guard(data->lock);
	data->buttons &= ~buttons;
	// Chosen before pressWindow and grab are cleared at the end, so that the last release still
	// reaches the window that got the press.
	Window* target = data->grab != nullptr ? data->grab
		: data->pressWindow != nullptr     ? data->pressWindow
										   : data->WindowUnder(data->pointer);
	if (data->buttons == 0 && data->drag.active) {
		// The drop comes before the release, as a dragging source expects.
		Window* over = data->WindowUnder(data->pointer);
		// Over no window the drag simply ends without a drop.
		if (over != nullptr) {
			BMessage* drop = new BMessage(kMsgHostDrop);
			drop->AddMessage("message", data->drag.message);
			drop->AddPoint("screen_where", data->pointer);
			drop->AddPoint("offset", data->drag.hotSpot);
			drop->AddMessenger(kReplyToField, data->drag.replyTo);
			over->Post(drop);
		}
		data->EndDragLocked();
	}
	data->PostPointer(B_MOUSE_UP, target, 0, nullptr);
	// The grabs last until all buttons are up: with two held, releasing one leaves the target
	// unchanged.
	if (data->buttons == 0) {
		data->pressWindow = nullptr;
		data->grab = nullptr;
		data->grabKeyboard = false;
	}
}


void
HeadlessHost::Click(BPoint screenWhere, uint32 buttons, int32 clicks)
{
	// Each of these calls takes the host lock itself, so it must not be held here.
	MovePointer(screenWhere);
	PressButtons(buttons, clicks);
	ReleaseButtons(buttons);
}


BPoint
HeadlessHost::Pointer()
{
	std::lock_guard<std::mutex> guard(data->lock);
	return data->pointer;
}


void
HeadlessHost::KeyDown(int32 key, uint32 modifiers)
{
	std::lock_guard<std::mutex> guard(data->lock);
	// Lock bits passed in are switched on and stay on for later keys; the other modifiers count
	// for this one event only and are not added to held.
	data->locks |= modifiers & kLockBits;
	uint32 pressed =
		Normalize(modifiers & ~kLockBits) | data->held | data->locks;
	HeadlessKeyMap::Result result = HeadlessKeyMap::Translate(key, pressed);

	if (result.kind == HeadlessKeyMap::kModifier
		|| result.kind == HeadlessKeyMap::kLock) {
		KeyEvent change;
		change.kind = KeyEvent::kModifiersChanged;
		// Read before held or locks change, so that the message carries both the old and the new
		// state.
		change.oldModifiers = data->Modifiers();
		if (result.kind == HeadlessKeyMap::kModifier)
			data->held |= result.modifierBits;
		else
			data->locks ^= result.modifierBits;
		data->keysDown.insert(key);
		change.modifiers = data->Modifiers();
		data->States(change.states.data(), 0);
		data->PostKey(MakeKeyMessage(change));
		// Scroll Lock goes on to send a normal key event as well. pressed is worked out again for
		// it, because the toggle above has just changed locks.
		if (key != 0x0f)
			return;
		// Scroll Lock also types its function key.
		pressed = Normalize(modifiers & ~kLockBits) | data->held | data->locks;
		result.kind = HeadlessKeyMap::kMapped;
	}
	// Leaves before the key is recorded, so a silent key does not show up in the key states
	// either.
	if (result.kind == HeadlessKeyMap::kSilent)
		return;

	data->keysDown.insert(key);
	KeyEvent event;
	event.kind = KeyEvent::kDown;
	event.key = key;
	event.modifiers = pressed;
	data->States(event.states.data(), key);
	// For other kinds the event still goes out, but without characters.
	if (result.kind == HeadlessKeyMap::kMapped) {
		event.rawChar = result.rawChar;
		event.bytes = result.bytes;
	}
	data->PostKey(MakeKeyMessage(event));
}


void
HeadlessHost::KeyUp(int32 key, uint32 modifiers)
{
	std::lock_guard<std::mutex> guard(data->lock);
	uint32 pressed =
		Normalize(modifiers & ~kLockBits) | data->held | data->locks;
	HeadlessKeyMap::Result result = HeadlessKeyMap::Translate(key, pressed);
	// Removed before any call to States, so the message for the release already shows the key as
	// up.
	data->keysDown.erase(key);
	if (result.kind == HeadlessKeyMap::kModifier) {
		KeyEvent change;
		change.kind = KeyEvent::kModifiersChanged;
		change.oldModifiers = data->Modifiers();
		data->held &= ~result.modifierBits;
		// The generic bit stays while the other side is still held.
		static const uint32 kGeneric[][3] = {
			{B_SHIFT_KEY, B_LEFT_SHIFT_KEY, B_RIGHT_SHIFT_KEY},
			{B_CONTROL_KEY, B_LEFT_CONTROL_KEY, B_RIGHT_CONTROL_KEY},
			{B_COMMAND_KEY, B_LEFT_COMMAND_KEY, B_RIGHT_COMMAND_KEY},
			{B_OPTION_KEY, B_LEFT_OPTION_KEY, B_RIGHT_OPTION_KEY}};
		// With both Shift keys held, releasing the left one leaves B_RIGHT_SHIFT_KEY in held, and
		// this loop makes sure B_SHIFT_KEY is set with it.
		for (const auto& generic : kGeneric) {
			if ((data->held & (generic[1] | generic[2])) != 0)
				data->held |= generic[0];
		}
		change.modifiers = data->Modifiers();
		data->States(change.states.data(), 0);
		data->PostKey(MakeKeyMessage(change));
		return;
	}
	// A lock toggles on the way down, so its release has nothing to report. Scroll Lock is the
	// exception: its key-down event needs a matching key-up.
	if (result.kind == HeadlessKeyMap::kLock && key != 0x0f)
		return;
	if (result.kind == HeadlessKeyMap::kSilent)
		return;
	if (result.kind == HeadlessKeyMap::kLock)
		result.kind = HeadlessKeyMap::kMapped;
	KeyEvent event;
	event.kind = KeyEvent::kUp;
	event.key = key;
	event.modifiers = pressed;
	data->States(event.states.data(), 0);
	if (result.kind == HeadlessKeyMap::kMapped) {
		event.rawChar = result.rawChar;
		event.bytes = result.bytes;
	}
	data->PostKey(MakeKeyMessage(event));
}


void
HeadlessHost::PressKey(int32 key, uint32 modifiers)
{
	KeyDown(key, modifiers);
	KeyUp(key, modifiers);
}


void
HeadlessHost::TypeText(const char* text)
{
	if (text == nullptr)
		return;
	for (const char* c = text; *c != '\0'; c++) {
		int32 key = 0;
		bool shift = false;
		// Works byte by byte, and a byte without a key is skipped. Shift is passed as a modifier
		// of the key rather than pressed, so no modifier change messages are posted.
		if (!HeadlessKeyMap::KeyForChar(*c, &key, &shift))
			continue;
		PressKey(key, shift ? B_SHIFT_KEY : 0);
	}
}


void
HeadlessHost::SetLocks(bool capsLock, bool numLock, bool scrollLock)
{
	std::lock_guard<std::mutex> guard(data->lock);
	// Replaces all three states at once and posts no message, so windows see the change only in
	// the modifiers of later events.
	data->locks = (capsLock ? B_CAPS_LOCK : 0) | (numLock ? B_NUM_LOCK : 0)
		| (scrollLock ? B_SCROLL_LOCK : 0);
}


void
HeadlessHost::UserResize(int32 id, float width, float height)
{
	std::lock_guard<std::mutex> guard(data->lock);
	Window* window = data->Find(id);
	if (window == nullptr)
		return;
	if ((window->params.flags & B_NOT_RESIZABLE) != 0)
		return;
	if ((window->params.flags & B_NOT_H_RESIZABLE) != 0)
		width = window->frame.Width();
	if ((window->params.flags & B_NOT_V_RESIZABLE) != 0)
		height = window->frame.Height();
	// The user stays within the limits the window set.
	width = std::max(window->minWidth, std::min(width, window->maxWidth));
	// The minimum is applied last and so wins if the limits conflict. With limits 100 and 300, a
	// request for 500 gives 300 and one for 20 gives 100.
	height = std::max(window->minHeight, std::min(height, window->maxHeight));
	BRect frame = window->frame;
	frame.right = frame.left + width;
	frame.bottom = frame.top + height;
	// After clamping, the request may have come to nothing; in that case the window hears nothing.
	if (frame == window->frame)
		return;
	window->frame = frame;
	BMessage* message = new BMessage(kMsgHostFrame);
	message->AddRect("frame", frame);
	window->Post(message);
}


void
HeadlessHost::UserMove(int32 id, BPoint leftTop)
{
	std::lock_guard<std::mutex> guard(data->lock);
	Window* window = data->Find(id);
	if (window == nullptr || (window->params.flags & B_NOT_MOVABLE) != 0)
		return;
	// Unlike UserResize, this posts a message even when the position stays the same.
	window->frame.OffsetTo(leftTop);
	BMessage* message = new BMessage(kMsgHostFrame);
	message->AddRect("frame", window->frame);
	window->Post(message);
}


void
HeadlessHost::UserClose(int32 id)
{
	std::lock_guard<std::mutex> guard(data->lock);
	Window* window = data->Find(id);
	if (window == nullptr || (window->params.flags & B_NOT_CLOSABLE) != 0)
		return;
	// Only a request: the window stays in the list until DestroyWindow is called for it.
	window->Post(new BMessage(B_QUIT_REQUESTED));
}


void
HeadlessHost::UserActivate(int32 id)
{
	std::lock_guard<std::mutex> guard(data->lock);
	Window* window = data->Find(id);
	if (window == nullptr || !window->shown)
		return;
	data->Raise(window);
	if (window->CanFocus())
		data->ActivateLocked(window);
}


bool
HeadlessHost::Settle(bigtime_t timeout)
{
	bigtime_t deadline = system_time() + timeout;
	// Counts rounds in a row in which every window reported an empty queue. Two are needed, since
	// a window that has answered can still be given work by another that answers later in the same
	// round.
	int32 clean = 0;
	std::unique_lock<std::mutex> guard(data->lock);
	while (system_time() < deadline) {
		int64 fence = data->nextFence++;
		// Ids are kept instead of pointers because the lock is released during the wait, when a
		// window may be destroyed.
		std::vector<int32> ids;
		for (Window* window : data->windows) {
			if (window->params.offscreen)
				continue;
			BMessage* sync = new BMessage(kMsgHostSync);
			sync->AddInt64("fence", fence);
			window->Post(sync);
			ids.push_back(window->id);
		}
		bool allEmpty = true;
		// A fence that is not answered soon is asked again with a new one
		// rather than waited for until the deadline: a sync lost on its way
		// (a window that was quitting when it was posted) must not hang the
		// caller.
		bigtime_t slice = std::min<bigtime_t>(
			std::max<bigtime_t>(deadline - system_time(), 0), 250000);
		// The wait releases the host lock, which Fenced needs. A slice is at most 250 ms: with a
		// second left it is 250 ms, with 100 ms left it is 100 ms. Without any windows the
		// condition holds at once.
		bool answered =
			data->fenced.wait_for(guard, std::chrono::microseconds(slice), [&] {
				// The condition runs again after each wake-up, so the result of an earlier,
				// incomplete check has to be reset.
				allEmpty = true;
				for (int32 id : ids) {
					Window* window = data->Find(id);
					// A window that is gone has nothing left to do.
					if (window == nullptr)
						continue;
					if (window->ackedFence < fence)
						return false;
					allEmpty &= window->ackedEmpty;
				}
				return true;
			});
		if (!answered) {
			clean = 0;
			continue;
		}
		clean = allEmpty ? clean + 1 : 0;
		if (clean >= 2)
			return true;
	}
	return false;
}


rgb_color
HeadlessHost::Pixel(int32 id, int32 x, int32 y)
{
	rgb_color result = {0, 0, 0, 0};
	std::unique_lock<std::mutex> guard(data->lock);
	WindowUse use(data->lock, data->Find(id));
	// Released before the buffer's lock is taken, since a window's thread may hold that one while
	// waiting for the host's. The use count keeps the window alive meanwhile.
	guard.unlock();
	Window* window = use.window;
	if (window == nullptr)
		return result;
	std::lock_guard<std::mutex> bufferGuard(window->buffer.lock);
	cairo_surface_t* surface = window->buffer.surface;
	if (surface == nullptr || x < 0 || y < 0 || x >= window->buffer.width
		|| y >= window->buffer.height)
		return result;
	// Cairo requires a flush before the pixels are read directly, so that pending drawing is in
	// memory.
	cairo_surface_flush(surface);
	const uint8* pixels = cairo_image_surface_get_data(surface);
	int stride = cairo_image_surface_get_stride(surface);
	// A pixel is one native 32-bit value with alpha on top: 0xff336699 gives red 0x33, green 0x66
	// and blue 0x99. The stored alpha is ignored and the window reported as opaque.
	uint32 value = *(const uint32*)(pixels + y * stride + x * 4);
	result.red = (value >> 16) & 0xff;
	result.green = (value >> 8) & 0xff;
	result.blue = value & 0xff;
	result.alpha = 255;
	return result;
}


status_t
HeadlessHost::SavePNG(int32 id, const char* path)
{
	if (path == nullptr)
		return B_BAD_VALUE;
	std::unique_lock<std::mutex> guard(data->lock);
	WindowUse use(data->lock, data->Find(id));
	guard.unlock();
	Window* window = use.window;
	if (window == nullptr)
		return B_BAD_VALUE;
	std::lock_guard<std::mutex> bufferGuard(window->buffer.lock);
	if (window->buffer.surface == nullptr)
		return B_NO_INIT;
	// The copy has the size in use, which cuts off the spare part of a larger surface, and a
	// format without alpha, so the image is opaque.
	cairo_surface_t* copy = cairo_image_surface_create(
		CAIRO_FORMAT_RGB24, window->buffer.width, window->buffer.height);
	cairo_t* cr = cairo_create(copy);
	cairo_set_source_surface(cr, window->buffer.surface, 0, 0);
	cairo_paint(cr);
	cairo_destroy(cr);
	cairo_status_t status = cairo_surface_write_to_png(copy, path);
	cairo_surface_destroy(copy);
	return status == CAIRO_STATUS_SUCCESS ? B_OK : B_IO_ERROR;
}


std::string
HeadlessHost::ClipboardText()
{
	std::lock_guard<std::mutex> guard(data->lock);
	return data->clipboard;
}


bool
HeadlessHost::HasClipboardText()
{
	std::lock_guard<std::mutex> guard(data->lock);
	return data->hasClipboard;
}


void
HeadlessHost::SetClipboardTextFromOutside(const std::string& text)
{
	// Takes the same path as the program's own copy, so the change count rises too.
	SetClipboardText(text);
}


int32
HeadlessHost::BeepCount()
{
	std::lock_guard<std::mutex> guard(data->lock);
	return data->beeps;
}


int32
HeadlessHost::CursorKind()
{
	std::lock_guard<std::mutex> guard(data->lock);
	return data->cursorKind;
}


std::vector<uint8>
HeadlessHost::CursorData()
{
	std::lock_guard<std::mutex> guard(data->lock);
	return data->cursor;
}


bool
HeadlessHost::CursorHidden()
{
	std::lock_guard<std::mutex> guard(data->lock);
	return data->cursorHidden;
}


bool
HeadlessHost::IsDragging()
{
	std::lock_guard<std::mutex> guard(data->lock);
	return data->drag.active;
}


bool
HeadlessHost::GetDragMessage(BMessage* message)
{
	std::lock_guard<std::mutex> guard(data->lock);
	if (!data->drag.active || message == nullptr)
		return false;
	*message = *data->drag.message;
	return true;
}


BPoint
HeadlessHost::DragHotSpot()
{
	std::lock_guard<std::mutex> guard(data->lock);
	return data->drag.hotSpot;
}


BRect
HeadlessHost::DragImageBounds()
{
	std::lock_guard<std::mutex> guard(data->lock);
	// Without an image the rectangle is empty, with right and bottom at -1. BRect edges are
	// inclusive, so a 32x16 image gives (0, 0, 31, 15).
	if (!data->drag.active || data->drag.image == nullptr)
		return BRect(0, 0, -1, -1);
	return BRect(0, 0, cairo_image_surface_get_width(data->drag.image) - 1,
		cairo_image_surface_get_height(data->drag.image) - 1);
}


rgb_color
HeadlessHost::DragImagePixel(int32 x, int32 y)
{
	rgb_color result = {0, 0, 0, 0};
	std::lock_guard<std::mutex> guard(data->lock);
	cairo_surface_t* image = data->drag.image;
	if (!data->drag.active || image == nullptr || x < 0 || y < 0
		|| x >= cairo_image_surface_get_width(image)
		|| y >= cairo_image_surface_get_height(image))
		return result;
	cairo_surface_flush(image);
	const uint8* pixels = cairo_image_surface_get_data(image);
	int stride = cairo_image_surface_get_stride(image);
	uint32 value = *(const uint32*)(pixels + y * stride + x * 4);
	uint32 a = value >> 24;
	auto unmultiply = [a](uint32 c) -> uint8 {
		if (a == 0)
			return 0;
		// Cairo stores colours multiplied by alpha; this divides again, rounding to nearest. With
		// a = 128 and c = 64 it is (16320 + 64) / 128 = 128. The clamp catches a colour larger
		// than its alpha.
		uint32 v = (c * 255 + a / 2) / a;
		return (uint8)(v > 255 ? 255 : v);
	};
	result.red = unmultiply((value >> 16) & 0xff);
	result.green = unmultiply((value >> 8) & 0xff);
	result.blue = unmultiply(value & 0xff);
	result.alpha = (uint8)a;
	return result;
}


drawing_mode
HeadlessHost::DragMode()
{
	std::lock_guard<std::mutex> guard(data->lock);
	return data->drag.mode;
}


status_t
HeadlessHost::DropIntoFolder(const char* folder, const char* name)
{
	BMessenger replyTo;
	std::string fileName;
	{
		std::lock_guard<std::mutex> guard(data->lock);
		if (!data->drag.active)
			return B_ERROR;
		// Plays a file manager that accepts the drop. The message may list several actions, and
		// the file is created only if copying is among them.
		bool offersCopy = false;
		int32 action = 0;
		for (int32 i = 0;
			 data->drag.message->FindInt32("be:actions", i, &action) == B_OK;
			 i++) {
			if ((uint32)action == B_COPY_TARGET)
				offersCopy = true;
		}
		if (!offersCopy)
			return B_NOT_ALLOWED;
		// A name that is not one plain entry of the folder writes nothing.
		if (folder == nullptr || name == nullptr || name[0] == '\0'
			|| strchr(name, '/') != nullptr || strcmp(name, ".") == 0
			|| strcmp(name, "..") == 0)
			return B_BAD_VALUE;
		fileName = name;
		replyTo = data->drag.replyTo;
	}

	std::string path = std::string(folder) + "/" + fileName;
	// O_EXCL makes an existing file an error instead of overwriting it. The new file is empty; the
	// reply below tells the drag's source its folder and name. The host lock is not held during
	// file access or sending.
	int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
	if (fd < 0)
		return errno == EEXIST ? B_FILE_EXISTS : B_ERROR;
	close(fd);
	entry_ref directory;
	status_t status = get_ref_for_path(folder, &directory);
	if (status != B_OK)
		return status;

	BMessage reply(B_COPY_TARGET);
	reply.AddRef("directory", &directory);
	reply.AddString("name", fileName.c_str());
	replyTo.SendMessage(&reply);

	// The file manager took the drop: the drag ends where the buttons go
	// up.
	uint32 buttons = 0;
	{
		std::lock_guard<std::mutex> guard(data->lock);
		// Ended before the buttons are released, so that ReleaseButtons finds no active drag and
		// posts no second drop to a window under the pointer.
		data->EndDragLocked();
		buttons = data->buttons;
	}
	// Outside the block above because ReleaseButtons takes the lock itself.
	if (buttons != 0)
		ReleaseButtons(buttons);
	return B_OK;
}


status_t
HeadlessHost::DropFiles(
	const std::vector<std::string>& paths, BPoint screenWhere)
{
	// The message is completed before anything is posted, so one path that cannot be resolved
	// means no drop at all. The pointer and a drag under way are not touched.
	BMessage files(B_SIMPLE_DATA);
	for (const std::string& path : paths) {
		entry_ref ref;
		status_t status = get_ref_for_path(path.c_str(), &ref);
		if (status != B_OK)
			return status;
		files.AddRef("refs", &ref);
	}
	std::lock_guard<std::mutex> guard(data->lock);
	Window* over = data->WindowUnder(screenWhere);
	if (over == nullptr)
		return B_BAD_VALUE;
	BMessage* drop = new BMessage(kMsgHostDrop);
	drop->AddMessage("message", &files);
	drop->AddPoint("screen_where", screenWhere);
	drop->AddPoint("offset", BPoint(0, 0));
	over->Post(drop);
	return B_OK;
}


const char*
HeadlessHost::Name() const
{
	return "headless";
}


HostWindow*
HeadlessHost::CreateWindow(const WindowParams& params, HostWindowClient* client)
{
	std::lock_guard<std::mutex> guard(data->lock);
	Window* window = new Window(data, data->nextId++, params, client);
	// New windows enter at the back and hidden; Show moves them to their place in the stacking
	// order.
	data->windows.insert(data->windows.begin(), window);
	return window;
}


void
HeadlessHost::DestroyWindow(HostWindow* hostWindow)
{
	Window* window = static_cast<Window*>(hostWindow);
	std::lock_guard<std::mutex> guard(data->lock);
	auto found = std::find(data->windows.begin(), data->windows.end(), window);
	// A window not in the list is ignored, so the pointer is compared but not followed until it
	// has been found.
	if (found == data->windows.end())
		return;
	data->windows.erase(found);
	if (data->pressWindow == window)
		data->pressWindow = nullptr;
	if (data->grab == window)
		data->grab = nullptr;
	// The next window from the front takes over, as in Hide, but the one being destroyed is sent
	// no deactivation.
	if (data->active == window) {
		data->active = nullptr;
		for (auto it = data->windows.rbegin(); it != data->windows.rend();
			 ++it) {
			if ((*it)->shown && (*it)->CanFocus()) {
				data->ActivateLocked(*it);
				break;
			}
		}
	}
	// Settle may be waiting for this window's answer; waking it lets it see that the window is
	// gone and count it as done.
	data->fenced.notify_all();
	window->destroyed = true;
	if (window->users == 0)
		delete window;
}


BRect
HeadlessHost::ScreenFrame()
{
	// BRect edges are inclusive, so a width of 1280 ends at 1279.
	return BRect(0, 0, kScreenWidth - 1, kScreenHeight - 1);
}


void
HeadlessHost::GetPointer(BPoint* screenWhere, uint32* buttons)
{
	std::lock_guard<std::mutex> guard(data->lock);
	if (screenWhere != nullptr)
		*screenWhere = data->pointer;
	if (buttons != nullptr)
		*buttons = data->buttons;
}


void
HeadlessHost::GetKeyInfo(key_info* info)
{
	std::lock_guard<std::mutex> guard(data->lock);
	info->modifiers = data->Modifiers();
	data->States(info->key_states, 0);
}


void
HeadlessHost::SetCursor(const uint8* cursorData, bool textCursor)
{
	std::lock_guard<std::mutex> guard(data->lock);
	if (cursorData == nullptr) {
		data->cursorKind = textCursor ? 1 : 0;
		data->cursor.clear();
		return;
	}
	data->cursorKind = 2;
	// The caller must supply at least 68 bytes; they are copied, so its array need not outlive the
	// call.
	data->cursor.assign(cursorData, cursorData + 68);
}


void
HeadlessHost::HideCursor(bool hide)
{
	std::lock_guard<std::mutex> guard(data->lock);
	data->cursorHidden = hide;
}


bool
HeadlessHost::GetClipboardText(std::string* text)
{
	std::lock_guard<std::mutex> guard(data->lock);
	if (!data->hasClipboard)
		return false;
	*text = data->clipboard;
	return true;
}


void
HeadlessHost::SetClipboardText(const std::string& text)
{
	std::lock_guard<std::mutex> guard(data->lock);
	data->clipboard = text;
	// A separate flag, so that an empty text that was set still counts as clipboard content.
	data->hasClipboard = true;
	data->clipboardCount++;
}


void
HeadlessHost::SetPrimaryText(const std::string& text)
{
	std::lock_guard<std::mutex> guard(data->lock);
	// The primary selection is kept apart from the clipboard and does not raise the clipboard's
	// change count.
	data->primary = text;
	data->hasPrimary = true;
}


bool
HeadlessHost::GetPrimaryText(std::string* text)
{
	std::lock_guard<std::mutex> guard(data->lock);
	if (!data->hasPrimary)
		return false;
	*text = data->primary;
	return true;
}


std::string
HeadlessHost::PrimaryText()
{
	std::lock_guard<std::mutex> guard(data->lock);
	return data->primary;
}


uint32
HeadlessHost::ClipboardChangeCount()
{
	std::lock_guard<std::mutex> guard(data->lock);
	return data->clipboardCount;
}


void
HeadlessHost::Beep()
{
	std::lock_guard<std::mutex> guard(data->lock);
	data->beeps++;
}


void
HeadlessHost::RunMainLoop(BLooper*)
{
	// Never installed as the main loop: the application runs its plain
	// loop without a display.
}


void
HeadlessHost::QuitMainLoop()
{
}


// #pragma mark - accessibility


bool
HeadlessHost::AccessibilityActive()
{
	return data->accessibility;
}


void
HeadlessHost::SetAccessibilityActive(bool active)
{
	// Set before the messages go out, so a window that handles one already sees the new state.
	data->accessibility = active;
	std::lock_guard<std::mutex> guard(data->lock);
	for (Window* window : data->windows) {
		// Old trees are dropped when switching on as well as off, so a tree read later was set
		// after this call.
		window->accessibleTree.reset();
		if (active && !window->params.offscreen)
			window->Post(new BMessage(kMsgHostAccessible));
	}
}


bool
HeadlessHost::GetTextInput(int32 id, TextInputInfo* info)
{
	std::lock_guard<std::mutex> guard(data->lock);
	Window* window = data->Find(id);
	if (window == nullptr || !window->textInputTold)
		return false;
	*info = window->textInput;
	return true;
}


std::shared_ptr<const AccessibleTree>
HeadlessHost::AccessibleTreeOf(int32 id)
{
	std::lock_guard<std::mutex> guard(data->lock);
	Window* window = data->Find(id);
	// The shared pointer keeps the tree alive for the caller even if the window replaces it or
	// goes away.
	return window != nullptr ? window->accessibleTree : nullptr;
}


void
HeadlessHost::PerformAccessible(
	int32 id, uint64 node, int32 action, const char* text)
{
	std::lock_guard<std::mutex> guard(data->lock);
	Window* window = data->Find(id);
	if (window == nullptr)
		return;
	BMessage* message = new BMessage(kMsgHostAccessible);
	// The message field is signed; the cast keeps the bits, so the receiver can turn it back into
	// the same node id.
	message->AddInt64("id", (int64)node);
	message->AddInt32("action", action);
	if (text != nullptr)
		message->AddString("text", text);
	window->Post(message);
}

} // namespace host
