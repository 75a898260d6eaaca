/*
 * The seam to the display. One Host runs per process, chosen at start:
 * KS_HOST=headless|gtk overrides; otherwise the GTK host when a display can
 * be opened, the headless host when not. Only the interface kit and the
 * hosts themselves include this header.
 *
 * Threads. Host calls come from window threads and the main thread; every
 * call may be made from any thread and never waits for a window thread
 * (a host that needs its main thread posts there). Events go the other way
 * as BMessages handed to the window's HostWindowClient, which queues them;
 * the host never calls into a BWindow otherwise.
 *
 * Coordinates. Frames are content areas in screen coordinates, inclusive
 * as BRect is: a frame (100, 200, 399, 399) is 300 × 200 pixels at 100, 200.
 *
 * Back buffers. The host allocates each window's back buffer (so that it
 * can be a surface its display copies fast). The window thread paints into
 * it with buffer->lock held and then calls Present with the area it
 * changed; the host copies from it holding the same lock. A buffer keeps
 * its pixels across resizes and only ever grows.
 *
 * Events a host posts (field names and types are the contract):
 *  - B_MOUSE_DOWN, B_MOUSE_UP, B_MOUSE_MOVED: "when" int64, "where" point
 *    (window coordinates), "screen_where" point, "buttons" int32 (UP: the
 *    buttons still down), "modifiers" int32, "clicks" int32 (DOWN only).
 *    A pointer event reaches the window under the pointer; between a press
 *    and the release of all buttons, the window of the press (implicit
 *    grab); and, besides, every window whose input interest asks for the
 *    pointer everywhere (SetInputInterest), with "where" in its own
 *    coordinates and kInterestField true. While one of our own drags is
 *    over a window, B_MOUSE_MOVED carries the dragged message in
 *    kDragMessageField.
 *  - B_KEY_DOWN, B_KEY_UP, B_UNMAPPED_KEY_DOWN, B_UNMAPPED_KEY_UP,
 *    B_MODIFIERS_CHANGED with the standard fields ("when", "key",
 *    "modifiers", "states", "raw_char", "bytes"/"byte", "be:key_repeat",
 *    "be:old_modifiers"). Keys go to the active window and to every other
 *    window whose input interest asks for the keyboard (kInterestField
 *    true on those).
 *  - kMsgHostFrame: "frame" rect, the new content frame (user move/resize
 *    or the window manager's answer to SetFrame).
 *  - B_WINDOW_ACTIVATED: "active" bool.
 *  - B_QUIT_REQUESTED: the user asked to close the window.
 *  - kMsgHostDrop: "message" message (what was dropped: our own dragged
 *    message, or B_SIMPLE_DATA with "refs" from a file manager),
 *    "screen_where" point (the release point), "offset" point (the
 *    pointer's position relative to the dragged image's left-top),
 *    kReplyToField messenger (the drag's replyTo, for our own drags).
 *  - kMsgHostExposed: "rect" rect: the host lost the pixels there and
 *    wants them painted again (never for a kept back buffer).
 *  - kMsgHostPreedit: what the input method is composing (below).
 */
#ifndef HOST_HOST_H
#define HOST_HOST_H

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <cairo.h>

#include <GraphicsDefs.h>
#include <InterfaceDefs.h>
#include <Messenger.h>
#include <Rect.h>
#include <Region.h>

#include "host/AppHost.h"

class BMessage;

namespace host {

struct AccessibleTree;

enum {
	kMsgHostFrame = '_hFR',
	kMsgHostDrop = '_hDR',
	kMsgHostExposed = '_hEX',
	// The input method's text being composed for the focus view: "text"
	// string (empty once the composition ended or was dropped), "cursor"
	// int32 (a byte offset into it). The focus view shows it at its caret
	// until it is replaced; it is not part of the view's text.
	kMsgHostPreedit = '_hPE',
	// "fence" int64: the window answers with HostWindow::Fenced once it has
	// handled the message and painted.
	kMsgHostSync = '_hSY',
	// From an assistive technology: "id" int64 (an AccessibleNode's id) and
	// "action" int32, an action index or one of the kAccessible* below
	// ("text" string for kAccessibleSetText). Without "id": publish the
	// accessible tree again.
	kMsgHostAccessible = '_hAX'
};

enum { kAccessibleSetText = -1, kAccessibleFocus = -2 };

// Field of B_MOUSE_MOVED that carries the dragged message during a drag.
constexpr const char* kDragMessageField = "be:drag_message";
// Bool field, true on pointer and key events a window receives only for its
// input interest (SetInputInterest): not under the pointer, not active.
// The window hands them to its event-mask views only.
constexpr const char* kInterestField = "be:interest";
// Messenger field of kMsgHostDrop: where replies to the dropped message go.
constexpr const char* kReplyToField = "reply_to";


// Where a host window's events go. Implemented by the window kit.
class HostWindowClient {
public:
	virtual ~HostWindowClient() = default;

	// Takes message. Any thread; never called once DestroyWindow returned.
	virtual void PostHostEvent(BMessage* message) = 0;
};


struct BackBuffer {
	// Held by the window thread while painting and by the host while it
	// copies pixels out.
	std::mutex lock;
	// CAIRO_FORMAT_ARGB32 (bytes B, G, R, A as B_RGBA32), at least
	// width × height.
	cairo_surface_t* surface = nullptr;
	// The pixels the window covers now.
	int32 width = 0;
	int32 height = 0;
};


struct WindowParams {
	BRect frame;
	std::string title;
	window_look look = B_TITLED_WINDOW_LOOK;
	window_feel feel = B_NORMAL_WINDOW_FEEL;
	uint32 flags = 0;
	// A pop-up (menu, tool tip): no border, exact placement, never the
	// keyboard's target; it gets keys only while it grabs them.
	bool popUp = false;
	// Private offscreen windows of bitmaps: never shown, no events.
	bool offscreen = false;
	// What a pop-up is, for the desktop (compositors, screen readers).
	enum PopUpKind { kToolTip, kPopUpMenu, kDropDownMenu };
	PopUpKind popUpKind = kToolTip;
	// The window this one belongs to (an About window to the main window,
	// an alert to the window that opened it): its client, compared only,
	// never called. NULL: none.
	const HostWindowClient* transientFor = nullptr;
};


struct DragParams {
	// What is dragged; the host owns this copy.
	BMessage* message = nullptr;
	// The image (owned by the host from here on), NULL for an outline of
	// outline (screen coordinates).
	cairo_surface_t* image = nullptr;
	BRect outline;
	// The image point under the pointer.
	BPoint hotSpot;
	drawing_mode mode = B_OP_COPY;
	// Where replies to the dragged message go: a file manager's
	// B_COPY_TARGET answer ("directory" ref, "name" string) included.
	BMessenger replyTo;
	// The pointer's screen position and buttons when the drag started.
	BPoint screenWhere;
	uint32 buttons = 0;
	// For B_COPY_TARGET drags with "be:filetypes": the name offered to file
	// managers ("be:clip_name", else a default).
	std::string saveName;
};


class HostWindow {
public:
	virtual ~HostWindow() = default;

	// Show maps the window and makes it frontmost and active (pop-ups: only
	// frontmost).
	virtual void Show() = 0;
	virtual void Hide() = 0;
	// The content frame; the host answers with kMsgHostFrame when the
	// result differs from what was asked (window manager, limits).
	virtual void SetFrame(BRect frame) = 0;
	virtual void SetTitle(const char* title) = 0;
	// Width()/Height() terms, as BWindow::SetSizeLimits.
	virtual void SetSizeLimits(
		float minWidth, float maxWidth, float minHeight, float maxHeight) = 0;
	virtual void SetLookFeelFlags(
		window_look look, window_feel feel, uint32 flags) = 0;
	virtual void Activate() = 0;
	virtual void Minimize(bool minimize) = 0;

	// Makes the buffer at least width × height (keeping its pixels) and
	// returns it; the pointer stays valid until DestroyWindow. Window
	// thread, buffer lock not held.
	virtual BackBuffer* Buffer(int32 width, int32 height) = 0;
	// The window thread finished painting dirty (window coordinates).
	virtual void Present(const BRegion& dirty) = 0;

	// Permanent input interest from views' SetEventMask: pointer events
	// even outside the window, key events even without the focus.
	virtual void SetInputInterest(bool pointer, bool keyboard) = 0;
	// A view's SetMouseEventMask: pointer events to this window until all
	// buttons are up (the host ends the grab then by itself); keyboard too
	// when asked.
	virtual void GrabPointer(bool pointer, bool keyboard) = 0;

	// Starts a drag from this window. The host owns what params hands over.
	virtual void StartDrag(DragParams& params) = 0;

	// Whether the focus view takes typed text (an editable text view), and
	// its caret (window coordinates). While it does, a host with an input
	// method sends key presses through it: dead keys, Compose sequences and
	// the desktop's input method then arrive as B_KEY_DOWN whose "bytes"
	// hold the composed text, and a key the input method keeps for a
	// composition sends no key-down. Hosts without one ignore this.
	virtual void
	SetTextInput(bool enabled, BRect caret)
	{
		(void)enabled;
		(void)caret;
	}

	// The answer to kMsgHostSync: handled, painted, and whether the
	// window's queue was empty then. Window thread. Hosts that never send
	// kMsgHostSync need not care.
	virtual void
	Fenced(int64 fence, bool queueEmpty)
	{
		(void)fence;
		(void)queueEmpty;
	}

	// The window's accessible tree changed (AccessibleTree.h); only called
	// while the host's AccessibilityActive says true. Window thread.
	virtual void
	SetAccessibleTree(std::shared_ptr<const AccessibleTree> tree)
	{
		(void)tree;
	}
};


class Host : public BPrivate::MainLoopHost {
public:
	// The process's host, chosen at the first call (HostChoice.cpp).
	static Host* Get();
	// Installs a host before the first Get (tests pick the headless one);
	// false when a host was chosen already and it is another one.
	static bool Select(Host* host);
	// Whether the environment asks for the display host: a DISPLAY, and no
	// KS_HOST=headless. Get decides by it, falling back to the headless host
	// when no display opens; what prepares for the host before it exists
	// (the main loop, the fonts) asks it too. Any thread.
	static bool WantsDisplay();

	virtual ~Host() override = default;

	virtual const char* Name() const = 0;

	// The window is the host's until DestroyWindow, after which no event
	// reaches client.
	virtual HostWindow* CreateWindow(
		const WindowParams& params, HostWindowClient* client) = 0;
	virtual void DestroyWindow(HostWindow* window) = 0;

	// (0, 0, width − 1, height − 1) of the main screen.
	virtual BRect ScreenFrame() = 0;
	// The pointer position (screen) and its buttons; the modifier and key
	// states.
	virtual void GetPointer(BPoint* screenWhere, uint32* buttons) = 0;
	virtual void GetKeyInfo(key_info* info) = 0;

	// NULL data: the system's default pointer; textCursor: the text
	// pointer; else the 68-byte cursor data.
	virtual void SetCursor(const uint8* data, bool textCursor) = 0;
	virtual void HideCursor(bool hide) = 0;

	// The host clipboard's "text/plain" as UTF-8; false when it has none.
	virtual bool GetClipboardText(std::string* text) = 0;
	virtual void SetClipboardText(const std::string& text) = 0;
	// Counts commits of the host clipboard made by anyone.
	virtual uint32 ClipboardChangeCount() = 0;

	// The primary selection (X11's PRIMARY): the text last selected in any
	// program, pasted with the middle button. UTF-8; Get is false when
	// there is none. Hosts without one keep nothing.
	virtual void
	SetPrimaryText(const std::string& text)
	{
		(void)text;
	}
	virtual bool
	GetPrimaryText(std::string* text)
	{
		(void)text;
		return false;
	}

	virtual void Beep() = 0;

	// Ends the desktop's launch feedback for a second launch that brought
	// the running program forward (its startup id). Hosts without such
	// feedback ignore it.
	virtual void
	CompleteStartup(const std::string& startupId)
	{
		(void)startupId;
	}

	// The desktop's icon for a freedesktop content type, size × size
	// pixels of R, G, B, A bytes (not premultiplied) in *rgba; false when
	// the desktop has none. Any thread; may wait for the main thread.
	virtual bool
	TypeIcon(const char* contentType, int32 size, std::vector<uint8>* rgba)
	{
		(void)contentType;
		(void)size;
		(void)rgba;
		return false;
	}

	// Whether an assistive technology may listen: windows publish their
	// accessible trees only then. Any thread.
	virtual bool
	AccessibilityActive()
	{
		return false;
	}
};

} // namespace host

#endif // HOST_HOST_H
