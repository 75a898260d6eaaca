/*
 * GtkHostWindow: one window of the GTK host, a bare GDK toplevel (or an
 * override-redirect pop-up) that shows the window thread's back buffer and
 * turns GDK's events into the platform's messages.
 *
 * Threads: the public HostWindow calls come from any thread and post their
 * GDK work to the main thread; everything named "main thread" below runs
 * there only.
 */
#ifndef GTK_HOST_WINDOW_H
#define GTK_HOST_WINDOW_H

#include <atomic>
#include <functional>
#include <mutex>

#include <gdk/gdk.h>

#include "host/Host.h"

// Xlib's graphics context, without the X headers' macros.
struct _XGC;

namespace host {

class GtkHost;


class GtkHostWindow : public HostWindow {
public:
	GtkHostWindow(
		GtkHost* owner, const WindowParams& params, HostWindowClient* client);
	virtual ~GtkHostWindow() override;

	virtual void Show() override;
	virtual void Hide() override;
	virtual void SetFrame(BRect frame) override;
	virtual void SetTitle(const char* title) override;
	virtual void SetSizeLimits(float minWidth, float maxWidth, float minHeight,
		float maxHeight) override;
	virtual void SetLookFeelFlags(
		window_look look, window_feel feel, uint32 flags) override;
	virtual void Activate() override;
	virtual void Minimize(bool minimize) override;

	virtual BackBuffer* Buffer(int32 width, int32 height) override;
	virtual void Present(const BRegion& dirty) override;

	virtual void SetInputInterest(bool pointer, bool keyboard) override;
	virtual void GrabPointer(bool pointer, bool keyboard) override;

	virtual void StartDrag(DragParams& params) override;
	virtual void SetAccessibleTree(
		std::shared_ptr<const AccessibleTree> tree) override;
	virtual void SetTextInput(bool enabled, BRect caret) override;

	// Any thread: no event reaches the client after this returns.
	void Detach();
	// Any thread; takes message. Dropped once detached.
	void Post(BMessage* message);

	// Main thread.
	void Realize();
	void Destroy();
	GdkWindow*
	Gdk() const
	{
		return gdk;
	}
	bool
	IsPopUp() const
	{
		return popUp;
	}
	bool
	IsToolTip() const
	{
		return popUp && popUpKind == WindowParams::kToolTip;
	}
	bool
	IsFor(const HostWindowClient* someClient) const
	{
		return someClient != nullptr && someClient == identity;
	}
	bool
	IsOffscreen() const
	{
		return offscreen;
	}
	bool
	WantsPointer() const
	{
		return pointerInterest;
	}
	bool
	WantsKeyboard() const
	{
		return keyboardInterest;
	}
	// A view's SetMouseEventMask holds the pointer until the buttons are up.
	bool
	HasMouseGrab() const
	{
		return mouseGrab;
	}
	// A pop-up that watches the pointer holds it with owner events: what
	// happens outside all our windows comes to it.
	bool
	HasInterestGrab() const
	{
		return held && heldOwnerEvents;
	}
	// The content frame as the server last told us (screen coordinates).
	BRect Frame() const;
	void HandleConfigure(const GdkEventConfigure& event);
	// The window manager mapped the window: at its first mapping, moves it
	// so that its decorations too are in the monitor's work area.
	void HandleMapped();
	void HandleExpose(const cairo_region_t* region);
	void EndMouseGrab();
	void GrabBroken();
	void ApplyCursor(GdkCursor* cursor);

private:
	void PostToMain(std::function<void()> job);
	void ApplyHints();
	// Before the first showing of a titled window: moves it into the work
	// area of the monitor nearest to it, if it would not fit where it is.
	void KeepOnMonitor();
	void Flush();
	// A back buffer of width × height window pixels at the window's scale:
	// that many device pixels per window pixel, with cairo's device scale
	// set so that drawing stays in window coordinates (the caller holds the
	// lock).
	cairo_surface_t* NewSurface(int width, int height);
	// The scale a buffer was made at.
	static int ScaleOf(cairo_surface_t* surface);
	// Shows region of a shared-memory buffer; false if it is none.
	bool PutShared(const cairo_region_t* region);
	static gboolean RetryFlush(gpointer self);
	// After a frame has been put on the screen.
	void FrameShown(bool fresh, int32 width, int32 height);
	static gboolean RetryGrab(gpointer self);
	// Takes, changes or gives back the server grab this window needs now.
	void UpdateGrab();

	GtkHost* host;
	bool popUp;
	WindowParams::PopUpKind popUpKind;
	const HostWindowClient* transientFor;
	// The client the window was made for, compared only (client itself
	// goes at Detach).
	const HostWindowClient* identity;
	bool offscreen;
	bool avoidFocus;

	// Guards client, the pending damage and the cached frame: the only
	// state window threads and the main thread share besides the buffer.
	mutable std::mutex stateLock;
	HostWindowClient* client;
	cairo_region_t* pending;
	bool flushPosted;
	// The window thread presented a frame at least once.
	bool presented;
	// A frame the window thread presented since the last flush, and the
	// size it was painted at.
	bool freshFrame;
	int32 presentedWidth;
	int32 presentedHeight;
	BRect frame;

	BackBuffer buffer;
	// Device pixels per window pixel (GDK_SCALE, the X settings' window
	// scale): set on the main thread when the window is made or the scale
	// changes, read by the window thread for its buffer.
	std::atomic<int> scale;
	// New buffers go in shared memory: set once the window is realized,
	// cleared if the server refuses a segment.
	std::atomic<bool> share;

	// Main thread only from here on.
	GdkWindow* gdk;
	// A toplevel takes drops once its first frame is on the screen:
	// registering asks the server several questions, which the first frame
	// need not wait for.
	bool dropsPending;
	// For the shared-memory puts; made at the first.
	::_XGC* gc;
	std::string title;
	window_look look;
	window_feel feel;
	uint32 flags;
	float minWidth;
	float maxWidth;
	float minHeight;
	float maxHeight;
	bool shown;
	// Shown at least once: the window is where the user put it since.
	bool everShown;
	// Mapped by the window manager at least once.
	bool everMapped;
	bool pointerInterest;
	bool keyboardInterest;
	bool mouseGrab;
	bool grabKeyboard;
	bool held;
	bool heldOwnerEvents;
	bool heldKeyboard;
	int grabTries;
	guint flushRetry;
	guint grabRetry;
	// The frame the client believes in: what it asked for or was told.
	BRect reported;
};

} // namespace host

#endif // GTK_HOST_WINDOW_H
