/*
 * GtkHost: windows, input, cursors, clipboard and screen on an X11 display.
 */
#include "host/GtkHost.h"

#include <locale.h>
#include <math.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <gdk/gdk.h>

#include <AppDefs.h>
#include <DisplayLoss.h>
#include <Message.h>
#include <OS.h>
#include <TypeConstants.h>

#include "host/AccessibleBridge.h"
#include "host/GtkBench.h"
#include "host/GtkCursorImage.h"
#include "host/GtkDesktopHints.h"
#include "host/GtkDrag.h"
#include "host/GtkFilePanel.h"
#include "host/GtkHostWindow.h"
#include "host/GtkKeyboard.h"
#include "host/GtkMainLoop.h"
#include "host/GtkMainQueue.h"
#include "host/GtkTextInput.h"
#include "host/GtkToolkit.h"
#include "host/KeyMessages.h"

// Last: the X headers define macros that clash with ordinary names.
#include <gdk/gdkx.h>
#include <X11/Xlib.h>


namespace host {

namespace {

const guint kPointerWatchMs = 20;
const int kDefaultDoubleClickMs = 400;
// How long a window thread waits for the clipboard's owner to answer.
const auto kClipboardWait = std::chrono::seconds(3);
const auto kPointerWait = std::chrono::milliseconds(50);


std::atomic<bool> sDisplayLost(false);


// The display went away (its server ended, or the connection broke). The
// toolkit's own handler ends the process at once, losing what the program
// stores on its way out, and the toolkit cannot go on without the
// connection. So: say so, let the program store what it must, and end.
int
OnDisplayLost(Display* display)
{
	if (sDisplayLost.exchange(true))
		_exit(1);
	fprintf(stderr,
		"%s: lost the connection to the display %s; storing the window "
		"frames and ending\n",
		program_invocation_short_name, DisplayString(display));
	BPrivate::RunDisplayLostHook();
	fflush(NULL);
	_exit(1);
}


uint32
ButtonBit(guint button)
{
	switch (button) {
		case 1:
			return B_PRIMARY_MOUSE_BUTTON;
		case 3:
			return B_SECONDARY_MOUSE_BUTTON;
		case 2:
			return B_TERTIARY_MOUSE_BUTTON;
		default:
			return 0;
	}
}


uint32
ButtonsOf(guint state)
{
	uint32 buttons = 0;
	if ((state & GDK_BUTTON1_MASK) != 0)
		buttons |= B_PRIMARY_MOUSE_BUTTON;
	if ((state & GDK_BUTTON3_MASK) != 0)
		buttons |= B_SECONDARY_MOUSE_BUTTON;
	if ((state & GDK_BUTTON2_MASK) != 0)
		buttons |= B_TERTIARY_MOUSE_BUTTON;
	return buttons;
}


// A pop-up holding the pointer for its interest gets what happens outside
// every window of ours; those events are not its own.
bool
ForInterestOnly(GtkHostWindow* window, double x, double y)
{
	if (!window->HasInterestGrab())
		return false;
	BRect frame = window->Frame();
	return x < 0 || y < 0 || x > frame.Width() || y > frame.Height();
}


GtkHostWindow*
WindowOf(GdkWindow* gdk)
{
	if (gdk == nullptr)
		return nullptr;
	return static_cast<GtkHostWindow*>(g_object_get_data(
		G_OBJECT(gdk_window_get_toplevel(gdk)), "ks-host-window"));
}


// The display is chosen when BApplication::Run begins, or before when the
// first window (or font, or screen) needs it. So that Run still ends up in
// the GLib loop, this stands in as the main-loop host from the start when a
// display is named: it dispatches the application's queue itself until the
// GTK host exists, then hands the main thread over to it.
// Without a display (or with KS_HOST=headless) it is never installed.
class DeferredMainLoop : public BPrivate::MainLoopHost {
public:
	DeferredMainLoop()
		: wake(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
	{
	}

	virtual void
	RunMainLoop(BLooper* app) override
	{
		quitRequested = false;
		// A program that runs its loop shows windows: the display opens
		// now, while fontconfig still reads its configuration in pango's
		// thread, and not after the first window has waited for the fonts.
		Host::Get();
		int appFd = BPrivate::LooperWakeFd(app);
		while (appFd >= 0 && !quitRequested) {
			if (BPrivate::MainLoopHost* host = gtk.load()) {
				host->RunMainLoop(app);
				return;
			}
			struct pollfd fds[2] = {{appFd, POLLIN, 0}, {wake, POLLIN, 0}};
			if (poll(fds, wake >= 0 ? 2 : 1, -1) < 0)
				continue;
			if ((fds[1].revents & POLLIN) != 0) {
				uint64_t count;
				(void)!read(wake, &count, sizeof(count));
			}
			if ((fds[0].revents & POLLIN) != 0
				&& !BPrivate::LooperDispatchPending(app))
				return;
		}
	}

	virtual void
	QuitMainLoop() override
	{
		quitRequested = true;
		if (BPrivate::MainLoopHost* host = gtk.load())
			host->QuitMainLoop();
		uint64_t one = 1;
		if (wake >= 0)
			(void)!write(wake, &one, sizeof(one));
	}

	// The GTK host exists: the next turn of the loop hands over.
	void
	HandOver(BPrivate::MainLoopHost* host)
	{
		gtk.store(host);
		uint64_t one = 1;
		if (wake >= 0)
			(void)!write(wake, &one, sizeof(one));
	}

private:
	int wake;
	std::atomic<bool> quitRequested{false};
	std::atomic<BPrivate::MainLoopHost*> gtk{nullptr};
};


DeferredMainLoop*
InstallDeferredMainLoop()
{
	if (!Host::WantsDisplay())
		return nullptr;
	static DeferredMainLoop deferred;
	if (BPrivate::GetMainLoopHost() == nullptr)
		BPrivate::SetMainLoopHost(&deferred);
	return &deferred;
}

DeferredMainLoop* sDeferredMainLoop = InstallDeferredMainLoop();

} // namespace


struct GtkHost::Data {
	GdkDisplay* display = nullptr;
	GdkKeymap* keymap = nullptr;
	GtkMainQueue queue;
	GtkMainLoop loop;
	GtkDrag drag;
	std::unique_ptr<GtkFilePanel> filePanel;
	std::unique_ptr<AccessibleBridge> accessible;

	// Main thread only.
	GtkKeyboard keyboard;
	std::unique_ptr<GtkTextInput> textInput;
	// Text input asked for before the window was realized.
	std::map<GtkHostWindow*, std::pair<bool, BRect>> pendingTextInput;
	std::vector<GtkHostWindow*> windows;
	GtkHostWindow* focused = nullptr;
	GdkCursor* cursor = nullptr;
	GdkCursor* defaultCursor = nullptr;
	std::vector<uint8> cursorData;
	bool cursorHidden = false;
	guint pointerWatch = 0;
	guint32 lastPressTime = 0;
	uint32 lastPressButton = 0;
	int32 clicks = 0;
	int doubleClickMs = kDefaultDoubleClickMs;
	// Device pixels per point on the main screen.
	int screenScale = 1;
	bool clipboardWatched = false;

	// The text and blank cursors are made when first shown: loading a
	// cursor from the theme reads its files, on the way to the first
	// frame otherwise. Main thread only.
	GdkCursor*
	TextCursor()
	{
		if (!textCursorMade) {
			textCursorMade = true;
			textCursor = gdk_cursor_new_from_name(display, "text");
		}
		return textCursor;
	}

	GdkCursor*
	BlankCursor()
	{
		if (!blankCursorMade) {
			blankCursorMade = true;
			blankCursor =
				gdk_cursor_new_for_display(display, GDK_BLANK_CURSOR);
		}
		return blankCursor;
	}

	GdkCursor* textCursor = nullptr;
	GdkCursor* blankCursor = nullptr;
	bool textCursorMade = false;
	bool blankCursorMade = false;

	// Read by window threads.
	std::mutex cacheLock;
	BPoint pointer;
	uint32 buttons = 0;
	key_info keys = {};
	BRect screen;
	std::string clipboardText;
	std::string primaryText;

	std::atomic<uint32> clipboardChanges{0};
};


GtkHost::GtkHost()
	: data(new Data)
{
	data->textInput = std::make_unique<GtkTextInput>(
		[this](GdkWindow* window, const std::string& text) {
			PostCommittedText(window, text);
		},
		[this](GdkWindow* window, const std::string& text, int cursor) {
			PostPreedit(window, text, cursor);
		});
}


GtkHost::~GtkHost()
{
	if (BPrivate::GetMainLoopHost() == this)
		BPrivate::SetMainLoopHost(nullptr);
	if (data->filePanel != nullptr)
		BPrivate::set_file_panel_provider(nullptr);
	data->queue.Close();
	if (data->pointerWatch != 0)
		g_source_remove(data->pointerWatch);
	for (GdkCursor* c :
		{data->defaultCursor, data->textCursor, data->blankCursor}) {
		if (c != nullptr)
			g_object_unref(c);
	}
	if (data->cursor != nullptr)
		g_object_unref(data->cursor);
	delete data;
}


// Before the program's own code runs: the locale and the environment are
// set while the process has one thread.
__attribute__((constructor(101))) static void
PrepareProcess()
{
	// The locale of the environment, as a GTK program has it; GTK, loaded
	// later for the clipboard or a dialog, leaves it alone.
	setlocale(LC_ALL, "");
	// Windows are drawn with cairo alone: GDK need not start the display's
	// OpenGL driver to pick visuals for it, which on a server with GLX
	// maps tens of megabytes and takes tens of milliseconds. A GDK_GL the
	// user set is kept.
	setenv("GDK_GL", "disable", 0);
	// GDK 3 only warns about GDK_NATIVE_WINDOWS and takes it out of the
	// environment as its start goes, when the fonts load in their thread
	// already; taken out here instead, while nothing else reads it.
	unsetenv("GDK_NATIVE_WINDOWS");
}


GtkHost*
GtkHost::Create()
{
	GtkHost* host = new GtkHost;
	if (!host->Init()) {
		delete host;
		return nullptr;
	}
	return host;
}


Host*
CreateGtkHost()
{
	return GtkHost::Create();
}


bool
GtkHost::Init()
{
	// The text engine's font map exists from the application's start, so
	// fontconfig is already reading its configuration in pango's thread
	// while the display opens.
	// X11 only, also in a Wayland session (through XWayland there): the
	// host speaks to the X server for shared-memory frames, the key map,
	// selections and window properties. Before the display opens.
	gdk_set_allowed_backends("x11");
	PrepareDesktopHints();
	if (!gdk_init_check(nullptr, nullptr))
		return false;
	bench::Mark("gtk-ready");
	data->display = gdk_display_get_default();
	if (data->display == nullptr || !GDK_IS_X11_DISPLAY(data->display))
		return false;
	XSetIOErrorHandler(OnDisplayLost);
	data->queue.Attach(nullptr);
	data->keymap = gdk_keymap_get_for_display(data->display);

	GdkMonitor* monitor = gdk_display_get_primary_monitor(data->display);
	if (monitor == nullptr && gdk_display_get_n_monitors(data->display) > 0)
		monitor = gdk_display_get_monitor(data->display, 0);
	if (monitor != nullptr) {
		GdkRectangle area;
		gdk_monitor_get_geometry(monitor, &area);
		data->screen = BRect(0, 0, area.width - 1, area.height - 1);
		data->screenScale = gdk_monitor_get_scale_factor(monitor);
	}

	GValue value = G_VALUE_INIT;
	g_value_init(&value, G_TYPE_INT);
	if (gdk_screen_get_setting(gdk_display_get_default_screen(data->display),
			"gtk-double-click-time", &value))
		data->doubleClickMs = g_value_get_int(&value);
	g_value_unset(&value);

	data->defaultCursor = gdk_cursor_new_from_name(data->display, "default");
	if (data->defaultCursor != nullptr)
		data->cursor = GDK_CURSOR(g_object_ref(data->defaultCursor));

	g_signal_connect_swapped(data->keymap, "state-changed",
		G_CALLBACK(+[](GtkHost* self) {
			GtkKeyboard::Output out = self->data->keyboard.LocksChanged(
				gdk_keymap_get_caps_lock_state(self->data->keymap),
				gdk_keymap_get_num_lock_state(self->data->keymap),
				gdk_keymap_get_scroll_lock_state(self->data->keymap));
			if (out.kind != GtkKeyboard::kModifiersChanged
				|| self->data->focused == nullptr)
				return;
			self->data->focused->Post(out.Message());
		}),
		this);

	gdk_event_handler_set(OnEvent, this, nullptr);
	GtkToolkit::KeepEventHandler(OnEvent, this);
	data->filePanel = std::make_unique<GtkFilePanel>(this);
	data->accessible = std::make_unique<AccessibleBridge>(this);
	GtkToolkit::AfterLoad(
		[](void* self) {
			static_cast<GtkHost*>(self)->Accessible()->GtkLoaded();
		},
		this);
	BPrivate::set_file_panel_provider(data->filePanel.get());
	if (sDeferredMainLoop != nullptr
		&& BPrivate::GetMainLoopHost() == sDeferredMainLoop)
		sDeferredMainLoop->HandOver(this);
	else
		BPrivate::SetMainLoopHost(this);
	return true;
}


const char*
GtkHost::Name() const
{
	return "gtk";
}


void
GtkHost::RunMainLoop(BLooper* app)
{
	data->loop.RunMainLoop(app);
	// The windows that quit with the application left their destruction
	// queued: done and sent now, they leave the screen at once rather than
	// when the process ends, after the application has stored its files.
	data->queue.RunPending();
	if (GdkDisplay* display = Display())
		gdk_display_flush(display);
}


void
GtkHost::QuitMainLoop()
{
	data->loop.QuitMainLoop();
}


void
GtkHost::PostToMain(std::function<void()> job)
{
	data->queue.Post(std::move(job));
}


bool
GtkHost::IsMainThread() const
{
	return data->queue.IsMainThread();
}


GdkDisplay*
GtkHost::Display() const
{
	return data->display;
}


// #pragma mark - windows


bool
GtkHost::HasFocusedWindow() const
{
	return data->focused != nullptr;
}


HostWindow*
GtkHost::CreateWindow(const WindowParams& params, HostWindowClient* client)
{
	GtkHostWindow* window = new GtkHostWindow(this, params, client);
	// On the main thread the window exists at once, with a buffer the
	// display reads fastest; elsewhere it is made by the main loop.
	if (IsMainThread())
		window->Realize();
	else
		PostToMain([window] { window->Realize(); });
	return window;
}


void
GtkHost::DestroyWindow(HostWindow* hostWindow)
{
	GtkHostWindow* window = static_cast<GtkHostWindow*>(hostWindow);
	if (window == nullptr)
		return;
	window->Detach();
	PostToMain([window] {
		window->Destroy();
		delete window;
	});
}


void
GtkHost::WindowRealized(GtkHostWindow* window)
{
	data->windows.push_back(window);
	auto pending = data->pendingTextInput.find(window);
	if (pending != data->pendingTextInput.end()) {
		std::pair<bool, BRect> wanted = pending->second;
		data->pendingTextInput.erase(pending);
		SetTextInput(window, wanted.first, wanted.second);
	}
	GdkCursor* cursor = CurrentCursor();
	if (cursor != nullptr)
		window->ApplyCursor(cursor);
}


GtkHostWindow*
GtkHost::WindowOfClient(const HostWindowClient* client) const
{
	if (client == nullptr)
		return nullptr;
	for (GtkHostWindow* window : data->windows) {
		if (window->IsFor(client))
			return window;
	}
	return nullptr;
}


void
GtkHost::WindowGone(GtkHostWindow* window)
{
	data->accessible->WindowGone(window);
	auto& list = data->windows;
	list.erase(std::remove(list.begin(), list.end(), window), list.end());
	if (data->focused == window)
		data->focused = nullptr;
	data->textInput->Forget(window->Gdk());
	data->pendingTextInput.erase(window);
	data->drag.Forget(window);
	UpdatePointerWatch();
}


// #pragma mark - events


void
GtkHost::OnEvent(GdkEvent* event, gpointer self)
{
	static_cast<GtkHost*>(self)->HandleEvent(event);
}


void
GtkHost::HandleEvent(GdkEvent* event)
{
	if (event->type == GDK_OWNER_CHANGE
		&& event->owner_change.selection == GDK_SELECTION_CLIPBOARD)
		data->clipboardChanges++;

	GtkHostWindow* window = WindowOf(event->any.window);
	if (window == nullptr) {
		// GTK's own windows, once GTK is loaded: the clipboard's, the file
		// chooser, drags. Before that there are none.
		if (const GtkToolkit* gtk = GtkToolkit::Loaded())
			gtk->main_do_event(event);
		return;
	}

	if (data->drag.HandleTargetEvent(window, event))
		return;

	switch (event->type) {
		case GDK_EXPOSE:
			window->HandleExpose(event->expose.region);
			break;
		case GDK_CONFIGURE:
			window->HandleConfigure(event->configure);
			break;
		case GDK_MAP:
			window->HandleMapped();
			break;
		case GDK_DELETE:
			window->Post(new BMessage(B_QUIT_REQUESTED));
			break;
		case GDK_FOCUS_CHANGE:
		{
			bool in = event->focus_change.in;
			if (in) {
				data->focused = window;
				// Keys pressed before the focus came are in the server's
				// key map only.
				char keys[32];
				XQueryKeymap(gdk_x11_display_get_xdisplay(data->display), keys);
				for (int code = 8; code < 256; code++) {
					guint keyval = 0;
					if ((keys[code / 8] & (1 << (code % 8))) != 0
						&& gdk_keymap_translate_keyboard_state(data->keymap,
							code, (GdkModifierType)0, 0, &keyval, nullptr,
							nullptr, nullptr))
						data->keyboard.SetKeySymbol(code, keyval);
				}
				data->keyboard.SetKeysDown((const uint8*)keys);
			} else {
				if (data->focused == window)
					data->focused = nullptr;
				data->keyboard.FocusLost();
			}
			data->textInput->Focus(window->Gdk(), in);
			BMessage* message = new BMessage(B_WINDOW_ACTIVATED);
			message->AddBool("active", in);
			window->Post(message);
			break;
		}
		case GDK_KEY_PRESS:
		case GDK_KEY_RELEASE:
			HandleKey(window, event->key);
			break;
		case GDK_BUTTON_PRESS:
		case GDK_BUTTON_RELEASE:
			HandleButton(window, event->button);
			break;
		case GDK_MOTION_NOTIFY:
			HandleMotion(window, event->motion.x, event->motion.y,
				event->motion.x_root, event->motion.y_root, event->motion.state,
				event->motion.time);
			break;
		case GDK_ENTER_NOTIFY:
		case GDK_LEAVE_NOTIFY:
			// Crossings of our own grabs say nothing about the pointer.
			if (event->crossing.mode == GDK_CROSSING_NORMAL) {
				HandleMotion(window, event->crossing.x, event->crossing.y,
					event->crossing.x_root, event->crossing.y_root,
					event->crossing.state, event->crossing.time);
			}
			break;
		case GDK_SCROLL:
			HandleScroll(window, event->scroll);
			break;
		case GDK_GRAB_BROKEN:
			window->GrabBroken();
			break;
		default:
			// GDK_2BUTTON_PRESS and GDK_3BUTTON_PRESS among them: clicks
			// are counted here.
			break;
	}
}


uint32
GtkHost::CurrentModifiers(uint32 state) const
{
	return data->keyboard.Modifiers(state,
		gdk_keymap_get_caps_lock_state(data->keymap),
		gdk_keymap_get_num_lock_state(data->keymap),
		gdk_keymap_get_scroll_lock_state(data->keymap));
}


void
GtkHost::SetPointerCache(BPoint where, uint32 buttons)
{
	std::lock_guard<std::mutex> guard(data->cacheLock);
	data->pointer = where;
	data->buttons = buttons;
}


void
GtkHost::PostPointerElsewhere(
	GtkHostWindow* except, BMessage* message, BPoint screenWhere)
{
	// Windows whose views watch the pointer everywhere get it in their own
	// coordinates.
	for (GtkHostWindow* other : data->windows) {
		if (other == except || !other->WantsPointer())
			continue;
		BMessage* copy = new BMessage(*message);
		BRect frame = other->Frame();
		copy->ReplacePoint("where", screenWhere - frame.LeftTop());
		copy->AddBool(kInterestField, true);
		other->Post(copy);
	}
}


// A press, release or move at (x, y) of window: to our own window under
// the pointer when window only watches it, else with kInterestField to
// window itself; then to whatever else follows the pointer. origin is the
// screen position x and y count from (see OwnWindowUnder).
void
GtkHost::PostPointer(GtkHostWindow* window, double x, double y, BPoint origin,
	BPoint screenWhere, uint32 buttons, BMessage* message)
{
	GtkHostWindow* target = window;
	if (ForInterestOnly(window, x, y)) {
		target = OwnWindowUnder(window, screenWhere, origin);
		if (target != nullptr) {
			message->ReplacePoint(
				"where", screenWhere - target->Frame().LeftTop());
		} else {
			target = window;
			message->AddBool(kInterestField, true);
		}
	}
	SetPointerCache(screenWhere, buttons);
	PostPointerElsewhere(target, message, screenWhere);
	target->Post(message);
}


// While a tip holds an owner-events grab, GDK reports presses and moves
// over our other windows as the tip's, with coordinates relative to the
// window under the pointer. Those events belong to that window, as without
// the grab; the tip still gets its copy for its interest. An open menu
// keeps what it grabbed: a click outside it only closes it. origin is
// the screen position the event's coordinates count from: the server
// counts them from the window it found under the pointer when that window
// is ours, so an origin that is one of our other windows' names it without
// a round trip. Any other origin (the tip's own: the pointer is over
// another program's window) asks the server.
GtkHostWindow*
GtkHost::OwnWindowUnder(GtkHostWindow* popUp, BPoint screenWhere, BPoint origin)
{
	if (!popUp->IsToolTip())
		return nullptr;
	if (origin != popUp->Frame().LeftTop()) {
		for (GtkHostWindow* known : data->windows) {
			BRect frame = known->Frame();
			if (known != popUp && frame.LeftTop() == origin
				&& frame.Contains(screenWhere))
				return known;
		}
	}
	GdkDevice* pointer =
		gdk_seat_get_pointer(gdk_display_get_default_seat(data->display));
	if (pointer == nullptr)
		return nullptr;
	GtkHostWindow* under =
		WindowOf(gdk_device_get_window_at_position(pointer, nullptr, nullptr));
	if (under == nullptr || under == popUp)
		return nullptr;
	for (GtkHostWindow* known : data->windows) {
		if (known == under)
			return under->Frame().Contains(screenWhere) ? under : nullptr;
	}
	return nullptr;
}


void
GtkHost::HandleButton(GtkHostWindow* window, const GdkEventButton& event)
{
	uint32 bit = ButtonBit(event.button);
	if (bit == 0)
		return;
	bool press = event.type == GDK_BUTTON_PRESS;
	// The state lacks the button on its press and has it on its release.
	uint32 buttons = ButtonsOf(event.state);
	buttons = press ? buttons | bit : buttons & ~bit;

	BMessage* message = new BMessage(press ? B_MOUSE_DOWN : B_MOUSE_UP);
	BPoint screenWhere(floor(event.x_root), floor(event.y_root));
	message->AddInt64("when", system_time());
	message->AddPoint("where", BPoint(floor(event.x), floor(event.y)));
	message->AddPoint("screen_where", screenWhere);
	message->AddInt32("buttons", buttons);
	message->AddInt32("modifiers", CurrentModifiers(event.state));
	if (press) {
		// The click count goes up while presses of the same button follow
		// within the double-click time, wherever the pointer moved.
		if (bit == data->lastPressButton && data->clicks > 0
			&& event.time - data->lastPressTime <= (guint32)data->doubleClickMs)
			data->clicks++;
		else
			data->clicks = 1;
		data->lastPressButton = bit;
		data->lastPressTime = event.time;
		message->AddInt32("clicks", data->clicks);
	}
	PostPointer(window, event.x, event.y,
		BPoint(lround(event.x_root - event.x), lround(event.y_root - event.y)),
		screenWhere, buttons, message);

	if (!press && buttons == 0 && window->HasMouseGrab())
		window->EndMouseGrab();
}


void
GtkHost::HandleMotion(GtkHostWindow* window, double x, double y, double rootX,
	double rootY, uint32 state, guint32)
{
	BPoint screenWhere(floor(rootX), floor(rootY));
	uint32 buttons = ButtonsOf(state);
	BMessage* message = new BMessage(B_MOUSE_MOVED);
	message->AddInt64("when", system_time());
	message->AddPoint("where", BPoint(floor(x), floor(y)));
	message->AddPoint("screen_where", screenWhere);
	message->AddInt32("buttons", buttons);
	message->AddInt32("modifiers", CurrentModifiers(state));
	PostPointer(window, x, y, BPoint(lround(rootX - x), lround(rootY - y)),
		screenWhere, buttons, message);
}


void
GtkHost::HandleScroll(GtkHostWindow* window, const GdkEventScroll& event)
{
	float dx = 0, dy = 0;
	switch (event.direction) {
		case GDK_SCROLL_UP:
			dy = -1;
			break;
		case GDK_SCROLL_DOWN:
			dy = 1;
			break;
		case GDK_SCROLL_LEFT:
			dx = -1;
			break;
		case GDK_SCROLL_RIGHT:
			dx = 1;
			break;
		case GDK_SCROLL_SMOOTH:
			dx = event.delta_x;
			dy = event.delta_y;
			break;
	}
	BMessage* message = new BMessage(B_MOUSE_WHEEL_CHANGED);
	message->AddInt64("when", system_time());
	message->AddFloat("be:wheel_delta_x", dx);
	message->AddFloat("be:wheel_delta_y", dy);
	message->AddPoint("where", BPoint(floor(event.x), floor(event.y)));
	message->AddPoint(
		"screen_where", BPoint(floor(event.x_root), floor(event.y_root)));
	message->AddInt32("modifiers", CurrentModifiers(event.state));
	window->Post(message);
}


namespace {

// The level-0 symbol of keycode in the first layout of the key map where
// it is a printable Latin character, when own is not one; else 0.
guint
LatinKeyval(GdkKeymap* keymap, guint keycode, guint own)
{
	auto latin = [](guint keyval) {
		guint32 c = gdk_keyval_to_unicode(keyval);
		return c > 0x20 && c < 0x7f;
	};
	if (own == 0 || latin(own))
		return 0;
	GdkKeymapKey* keys = nullptr;
	guint* keyvals = nullptr;
	gint count = 0;
	if (!gdk_keymap_get_entries_for_keycode(
			keymap, keycode, &keys, &keyvals, &count))
		return 0;
	guint found = 0;
	gint foundGroup = G_MAXINT;
	for (gint i = 0; i < count; i++) {
		if (keys[i].level == 0 && keys[i].group < foundGroup
			&& latin(keyvals[i])) {
			found = keyvals[i];
			foundGroup = keys[i].group;
		}
	}
	g_free(keys);
	g_free(keyvals);
	return found;
}

} // namespace


void
GtkHost::HandleKey(GtkHostWindow* window, const GdkEventKey& event)
{
	GtkKeyboard::Input input;
	input.keycode = event.hardware_keycode;
	input.state = event.state;
	input.keyval = event.keyval;
	input.capsLock = gdk_keymap_get_caps_lock_state(data->keymap);
	input.numLock = gdk_keymap_get_num_lock_state(data->keymap);
	input.scrollLock = gdk_keymap_get_scroll_lock_state(data->keymap);
	// The key's unmodified character: level 0, with Num Lock kept so that
	// the keypad gives digits when it is on.
	guint unmodified = 0;
	GdkModifierType level0 = input.numLock ? GDK_MOD2_MASK : (GdkModifierType)0;
	if (!gdk_keymap_translate_keyboard_state(data->keymap,
			event.hardware_keycode, level0, event.group, &unmodified, nullptr,
			nullptr, nullptr))
		unmodified = event.keyval;
	input.unmodifiedKeyval = unmodified;
	input.latinKeyval =
		LatinKeyval(data->keymap, event.hardware_keycode, unmodified);

	// The input method sees the key first when the focus view takes text:
	// it may keep it (a dead key), or compose text from it.
	std::string committed;
	bool taken =
		data->textInput->Filter(const_cast<GdkEventKey*>(&event), &committed);

	bool press = event.type == GDK_KEY_PRESS;
	GtkKeyboard::Output out =
		press ? data->keyboard.Press(input) : data->keyboard.Release(input);
	{
		std::lock_guard<std::mutex> guard(data->cacheLock);
		data->keys.modifiers = out.modifiers;
		memcpy(data->keys.key_states, out.states.data(), out.states.size());
	}

	if (press && out.kind != GtkKeyboard::kModifiersChanged) {
		if (taken) {
			// What the key typed is what the input method made of it.
			if (committed.empty())
				return;
			out.kind = GtkKeyboard::kKeyDown;
			out.bytes = committed;
		} else if (!committed.empty()) {
			// A composition the key ended, before the key itself.
			PostCommittedText(window->Gdk(), committed);
		}
	}

	BMessage* message = out.Message();
	if (message == nullptr)
		return;

	for (GtkHostWindow* other : data->windows) {
		if (other != window && other->WantsKeyboard()) {
			BMessage* copy = new BMessage(*message);
			copy->AddBool(kInterestField, true);
			other->Post(copy);
		}
	}
	window->Post(message);
}


void
GtkHost::PostCommittedText(GdkWindow* gdkWindow, const std::string& text)
{
	GtkHostWindow* window = nullptr;
	for (GtkHostWindow* candidate : data->windows) {
		if (candidate->Gdk() == gdkWindow)
			window = candidate;
	}
	if (window == nullptr || text.empty())
		return;
	KeyEvent event;
	event.kind = KeyEvent::kDown;
	event.bytes = text;
	{
		std::lock_guard<std::mutex> guard(data->cacheLock);
		event.modifiers = data->keys.modifiers;
		memcpy(event.states.data(), data->keys.key_states, event.states.size());
	}
	window->Post(MakeKeyMessage(event));
}


void
GtkHost::PostPreedit(GdkWindow* gdkWindow, const std::string& text, int cursor)
{
	for (GtkHostWindow* window : data->windows) {
		if (window->Gdk() != gdkWindow)
			continue;
		BMessage* message = new BMessage(kMsgHostPreedit);
		message->AddString("text", text.c_str());
		message->AddInt32("cursor", cursor);
		window->Post(message);
		return;
	}
}


void
GtkHost::SetTextInput(GtkHostWindow* window, bool enabled, BRect caret)
{
	if (window->Gdk() == nullptr) {
		data->pendingTextInput[window] = {enabled, caret};
		return;
	}
	GdkRectangle rect = {(int)caret.left, (int)caret.top,
		(int)(caret.Width() + 1), (int)(caret.Height() + 1)};
	data->textInput->Set(window->Gdk(), enabled, rect);
}


void
GtkHost::UpdatePointerWatch()
{
	bool wanted = false;
	for (GtkHostWindow* window : data->windows)
		wanted = wanted || window->WantsPointer();
	if (wanted && data->pointerWatch == 0)
		data->pointerWatch =
			g_timeout_add(kPointerWatchMs, OnPointerWatch, this);
	else if (!wanted && data->pointerWatch != 0) {
		g_source_remove(data->pointerWatch);
		data->pointerWatch = 0;
	}
}


gboolean
GtkHost::OnPointerWatch(gpointer self)
{
	// Movements outside our windows reach no event handler: look where the
	// pointer is and tell the windows that watch it.
	GtkHost* host = static_cast<GtkHost*>(self);
	Data* data = host->data;
	GdkSeat* seat = gdk_display_get_default_seat(data->display);
	GdkDevice* pointer = gdk_seat_get_pointer(seat);
	GdkWindow* root = gdk_screen_get_root_window(
		gdk_display_get_default_screen(data->display));
	int x, y;
	GdkModifierType mask;
	gdk_window_get_device_position(root, pointer, &x, &y, &mask);
	BPoint where(x, y);
	uint32 buttons = ButtonsOf(mask);
	{
		std::lock_guard<std::mutex> guard(data->cacheLock);
		if (where == data->pointer && buttons == data->buttons)
			return G_SOURCE_CONTINUE;
		data->pointer = where;
		data->buttons = buttons;
	}
	BMessage message(B_MOUSE_MOVED);
	message.AddInt64("when", system_time());
	message.AddPoint("where", where);
	message.AddPoint("screen_where", where);
	message.AddInt32("buttons", buttons);
	message.AddInt32("modifiers", host->CurrentModifiers(mask));
	host->PostPointerElsewhere(nullptr, &message, where);
	return G_SOURCE_CONTINUE;
}


// #pragma mark - screen, pointer, keys


BRect
GtkHost::ScreenFrame()
{
	std::lock_guard<std::mutex> guard(data->cacheLock);
	return data->screen;
}


int
GtkHost::ScreenScale() const
{
	return std::max(1, data->screenScale);
}


void
GtkHost::GetPointer(BPoint* screenWhere, uint32* buttons)
{
	auto query = [this] {
		GdkSeat* seat = gdk_display_get_default_seat(data->display);
		GdkWindow* root = gdk_screen_get_root_window(
			gdk_display_get_default_screen(data->display));
		int x, y;
		GdkModifierType mask;
		gdk_window_get_device_position(
			root, gdk_seat_get_pointer(seat), &x, &y, &mask);
		SetPointerCache(BPoint(x, y), ButtonsOf(mask));
	};
	if (IsMainThread())
		query();
	else {
		// Events tell where the pointer is only while it is over our
		// windows: ask the server, but never wait long for a busy main
		// thread; the cache is the answer then.
		auto done = std::make_shared<std::promise<void>>();
		std::future<void> asked = done->get_future();
		PostToMain([query, done] {
			query();
			done->set_value();
		});
		asked.wait_for(kPointerWait);
	}
	std::lock_guard<std::mutex> guard(data->cacheLock);
	if (screenWhere != nullptr)
		*screenWhere = data->pointer;
	if (buttons != nullptr)
		*buttons = data->buttons;
}


void
GtkHost::GetKeyInfo(key_info* info)
{
	if (info == nullptr)
		return;
	std::lock_guard<std::mutex> guard(data->cacheLock);
	*info = data->keys;
}


// #pragma mark - cursor


GdkCursor*
GtkHost::CurrentCursor() const
{
	return data->cursorHidden ? data->BlankCursor() : data->cursor;
}


void
GtkHost::SetCursor(const uint8* cursorData, bool textCursor)
{
	std::vector<uint8> bytes;
	if (cursorData != nullptr)
		bytes.assign(cursorData, cursorData + 68);
	PostToMain([this, bytes, textCursor] {
		GdkCursor* cursor = nullptr;
		if (textCursor && data->TextCursor() != nullptr)
			cursor = GDK_CURSOR(g_object_ref(data->TextCursor()));
		else if (bytes.empty()) {
			if (data->defaultCursor != nullptr)
				cursor = GDK_CURSOR(g_object_ref(data->defaultCursor));
		} else {
			// The same cursor is set at every move over a link: keep it.
			if (bytes == data->cursorData && data->cursor != nullptr)
				return;
			GtkCursorImage image;
			if (!image.SetTo(bytes.data()))
				return;
			// On a scaled screen each cursor pixel becomes a square of
			// device pixels, so that the cursor keeps its size in points.
			int scale = std::max(1, data->screenScale);
			int side = GtkCursorImage::kSize * scale;
			cairo_surface_t* surface =
				cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side);
			cairo_surface_flush(surface);
			uint8* pixels = cairo_image_surface_get_data(surface);
			int stride = cairo_image_surface_get_stride(surface);
			const uint32* from = (const uint32*)image.Pixels().data();
			for (int y = 0; y < side; y++) {
				uint32* row = (uint32*)(pixels + y * stride);
				for (int x = 0; x < side; x++) {
					row[x] =
						from[(y / scale) * GtkCursorImage::kSize + x / scale];
				}
			}
			cairo_surface_mark_dirty(surface);
			cairo_surface_set_device_scale(surface, scale, scale);
			cursor = gdk_cursor_new_from_surface(
				data->display, surface, image.HotX(), image.HotY());
			cairo_surface_destroy(surface);
		}
		data->cursorData = bytes;
		if (data->cursor != nullptr)
			g_object_unref(data->cursor);
		data->cursor = cursor;
		if (!data->cursorHidden) {
			for (GtkHostWindow* window : data->windows)
				window->ApplyCursor(cursor);
		}
	});
}


void
GtkHost::HideCursor(bool hide)
{
	PostToMain([this, hide] {
		data->cursorHidden = hide;
		for (GtkHostWindow* window : data->windows)
			window->ApplyCursor(CurrentCursor());
	});
}


// #pragma mark - clipboard


namespace {

// Main thread: NULL when GTK cannot be loaded.
GtkClipboard*
SystemClipboard(const GtkToolkit* gtk, GdkDisplay* display, GdkAtom selection)
{
	if (gtk == nullptr)
		return nullptr;
	return gtk->clipboard_get_for_display(display, selection);
}

} // namespace


uint32
GtkHost::ClipboardChangeCount()
{
	// Watched from the first use on, through the display's notice of a new
	// owner: GTK is not needed for that.
	PostToMain([this] {
		if (data->clipboardWatched)
			return;
		data->clipboardWatched = true;
		gdk_display_request_selection_notification(
			data->display, GDK_SELECTION_CLIPBOARD);
	});
	return data->clipboardChanges;
}


void
GtkHost::SetClipboardText(const std::string& text)
{
	SetSelectionText(GDK_SELECTION_CLIPBOARD, text, &data->clipboardText);
	ClipboardChangeCount();
}


// Main thread: the icon theme's picture for the type, size × size RGBA.
static bool
LoadTypeIcon(const std::string& type, int32 size, std::vector<uint8>* rgba)
{
	// GTK and its icon theme are loaded by the first icon asked for.
	const GtkToolkit* gtk = GtkToolkit::Load();
	if (gtk == nullptr || size <= 0)
		return false;
	GtkIconTheme* theme = gtk->icon_theme_get_default();
	if (theme == nullptr)
		return false;
	GIcon* icon = g_content_type_get_icon(type.c_str());
	if (icon == nullptr)
		return false;
	GtkIconInfo* info = gtk->icon_theme_lookup_by_gicon(
		theme, icon, size, GTK_ICON_LOOKUP_FORCE_SIZE);
	g_object_unref(icon);
	if (info == nullptr)
		return false;
	GdkPixbuf* pixbuf = gtk->icon_info_load_icon(info, nullptr);
	g_object_unref(info);
	if (pixbuf == nullptr)
		return false;
	if (gdk_pixbuf_get_width(pixbuf) != size
		|| gdk_pixbuf_get_height(pixbuf) != size) {
		GdkPixbuf* scaled =
			gdk_pixbuf_scale_simple(pixbuf, size, size, GDK_INTERP_BILINEAR);
		g_object_unref(pixbuf);
		pixbuf = scaled;
		if (pixbuf == nullptr)
			return false;
	}
	bool ok = gdk_pixbuf_get_colorspace(pixbuf) == GDK_COLORSPACE_RGB
		&& gdk_pixbuf_get_bits_per_sample(pixbuf) == 8;
	if (ok) {
		int channels = gdk_pixbuf_get_n_channels(pixbuf);
		bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
		int stride = gdk_pixbuf_get_rowstride(pixbuf);
		const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
		rgba->assign((size_t)size * size * 4, 0);
		for (int32 y = 0; y < size; y++) {
			for (int32 x = 0; x < size; x++) {
				const guchar* in = pixels + y * stride + x * channels;
				uint8* out = &(*rgba)[((size_t)y * size + x) * 4];
				out[0] = in[0];
				out[1] = in[1];
				out[2] = in[2];
				out[3] = alpha ? in[3] : 255;
			}
		}
	}
	g_object_unref(pixbuf);
	return ok;
}


bool
GtkHost::TypeIcon(const char* contentType, int32 size, std::vector<uint8>* rgba)
{
	if (contentType == nullptr || rgba == nullptr)
		return false;
	std::string type = contentType;
	if (IsMainThread())
		return LoadTypeIcon(type, size, rgba);

	// Looked up by the main loop; the asking thread waits. The promise
	// outlives a wait that gave up.
	using Icon = std::optional<std::vector<uint8>>;
	auto answer = std::make_shared<std::promise<Icon>>();
	std::future<Icon> future = answer->get_future();
	PostToMain([answer, type, size] {
		std::vector<uint8> pixels;
		if (LoadTypeIcon(type, size, &pixels))
			answer->set_value(std::move(pixels));
		else
			answer->set_value(std::nullopt);
	});
	if (future.wait_for(kClipboardWait) != std::future_status::ready)
		return false;
	Icon icon = future.get();
	if (!icon)
		return false;
	*rgba = std::move(*icon);
	return true;
}


bool
GtkHost::GetClipboardText(std::string* text)
{
	return GetSelectionText(
		GDK_SELECTION_CLIPBOARD, &data->clipboardText, text);
}


void
GtkHost::SetPrimaryText(const std::string& text)
{
	SetSelectionText(GDK_SELECTION_PRIMARY, text, &data->primaryText);
}


bool
GtkHost::GetPrimaryText(std::string* text)
{
	return GetSelectionText(GDK_SELECTION_PRIMARY, &data->primaryText, text);
}


void
GtkHost::SetSelectionText(
	GdkAtom selection, const std::string& text, std::string* cached)
{
	PostToMain([this, selection, text, cached] {
		{
			std::lock_guard<std::mutex> guard(data->cacheLock);
			*cached = text;
		}
		const GtkToolkit* gtk = GtkToolkit::Load();
		if (GtkClipboard* clipboard =
				SystemClipboard(gtk, data->display, selection))
			gtk->clipboard_set_text(clipboard, text.data(), text.size());
	});
}


bool
GtkHost::GetSelectionText(
	GdkAtom selection, const std::string* cached, std::string* text)
{
	if (text == nullptr)
		return false;
	if (IsMainThread()) {
		// Ours: what we set, without asking the server.
		if (gdk_selection_owner_get_for_display(data->display, selection)
			!= nullptr) {
			std::lock_guard<std::mutex> guard(data->cacheLock);
			*text = *cached;
			return true;
		}
		::Display* x = gdk_x11_display_get_xdisplay(data->display);
		if (XGetSelectionOwner(
				x, gdk_x11_atom_to_xatom_for_display(data->display, selection))
			== 0)
			return false;
		// Another program's: nobody else can run the loop for us here. The
		// application's queue waits meanwhile, so that no handler runs
		// inside the one asking.
		const GtkToolkit* gtk = GtkToolkit::Load();
		GtkClipboard* clipboard =
			SystemClipboard(gtk, data->display, selection);
		if (clipboard == nullptr)
			return false;
		data->loop.SuspendDispatch();
		gchar* got = gtk->clipboard_wait_for_text(clipboard);
		data->loop.ResumeDispatch();
		if (got == nullptr)
			return false;
		*text = got;
		g_free(got);
		return true;
	}

	// The request is answered by the main loop; the asking thread waits.
	// The promise outlives a wait that gave up.
	auto answer = std::make_shared<std::promise<std::optional<std::string>>>();
	std::future<std::optional<std::string>> future = answer->get_future();
	PostToMain([this, answer, selection] {
		const GtkToolkit* gtk = GtkToolkit::Load();
		GtkClipboard* clipboard =
			SystemClipboard(gtk, data->display, selection);
		if (clipboard == nullptr) {
			answer->set_value(std::nullopt);
			return;
		}
		auto* holder =
			new std::shared_ptr<std::promise<std::optional<std::string>>>(
				answer);
		gtk->clipboard_request_text(
			clipboard,
			[](GtkClipboard*, const gchar* got, gpointer p) {
				auto* promise = static_cast<
					std::shared_ptr<std::promise<std::optional<std::string>>>*>(
					p);
				if (got != nullptr)
					(*promise)->set_value(std::string(got));
				else
					(*promise)->set_value(std::nullopt);
				delete promise;
			},
			holder);
	});
	if (future.wait_for(kClipboardWait) != std::future_status::ready)
		return false;
	std::optional<std::string> got = future.get();
	if (!got)
		return false;
	*text = *got;
	return true;
}


void
GtkHost::Beep()
{
	PostToMain([this] { gdk_display_beep(data->display); });
}


void
GtkHost::CompleteStartup(const std::string& startupId)
{
	// After the activation the caller posted before.
	PostToMain([startupId] { host::CompleteStartup(startupId); });
}


// #pragma mark - drag and drop


void
GtkHost::StartDrag(GtkHostWindow* source, DragParams& params)
{
	// Taken over here, in the caller's thread, and handed to the main loop.
	auto taken = std::make_shared<DragParams>();
	taken->message = params.message;
	taken->image = params.image;
	taken->outline = params.outline;
	taken->hotSpot = params.hotSpot;
	taken->mode = params.mode;
	taken->replyTo = params.replyTo;
	taken->screenWhere = params.screenWhere;
	taken->buttons = params.buttons;
	taken->saveName = params.saveName;
	params.message = nullptr;
	params.image = nullptr;
	PostToMain([this, source, taken] {
		// The buttons now, not when the window thread decided: a drag
		// whose button went up meanwhile has nothing to carry.
		GdkSeat* seat = gdk_display_get_default_seat(data->display);
		int x, y;
		GdkModifierType mask;
		gdk_window_get_device_position(gdk_get_default_root_window(),
			gdk_seat_get_pointer(seat), &x, &y, &mask);
		data->drag.Start(source, *taken, ButtonsOf(mask));
		delete taken->message;
		if (taken->image != nullptr)
			cairo_surface_destroy(taken->image);
		taken->message = nullptr;
		taken->image = nullptr;
	});
}

// #pragma mark - accessibility


bool
GtkHost::AccessibilityActive()
{
	return data->accessible != nullptr && data->accessible->Active();
}


AccessibleBridge*
GtkHost::Accessible() const
{
	return data->accessible.get();
}


void
GtkHost::RequestAccessibleTrees()
{
	for (GtkHostWindow* window : data->windows)
		window->Post(new BMessage(kMsgHostAccessible));
}

} // namespace host
