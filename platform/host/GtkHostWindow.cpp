/*
 * GtkHostWindow: a GDK toplevel or pop-up showing a window's back buffer.
 */
#include "host/GtkHostWindow.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>

#include <algorithm>

#include <Message.h>

#include "host/AccessibleBridge.h"
#include "host/GtkBench.h"
#include "host/GtkDesktopHints.h"
#include "host/GtkHost.h"

// Last: the X headers define macros that clash with ordinary names.
#include <gdk/gdkx.h>
#include <X11/extensions/XShm.h>


namespace host {

namespace {

// Marks back buffers made by the display (shared memory with the X
// server): only the main thread may create, flush or destroy them.
cairo_user_data_key_t kDisplaySurfaceKey;

const int kGrabAttempts = 20;
const guint kGrabRetryMs = 10;
const guint kFlushRetryMs = 2;
// The X protocol's largest window side.
const int kMaxSide = 32767;


int
PixelsOf(float left, float right)
{
	return (int)lroundf(right - left) + 1;
}


bool
IsDisplaySurface(cairo_surface_t* surface)
{
	return surface != nullptr
		&& cairo_surface_get_user_data(surface, &kDisplaySurfaceKey) != nullptr;
}


// A back buffer in a shared memory segment that the server reads straight
// into the window (MIT-SHM): no copy on our side, one on the server's.
// Any thread makes one; the main thread attaches it to the server at its
// first flush and, once attached, is the only one to destroy it.
struct SharedPixels {
	int id = -1;
	void* address = nullptr;
	// Main thread only from here on.
	Display* display = nullptr;
	XShmSegmentInfo info = {};
	XImage* image = nullptr;
	bool attached = false;
	bool failed = false;
};

cairo_user_data_key_t kSharedPixelsKey;

const int kMaxSharedSide = 32767;


void
FreeSharedPixels(void* data)
{
	SharedPixels* pixels = static_cast<SharedPixels*>(data);
	if (pixels->attached)
		XShmDetach(pixels->display, &pixels->info);
	if (pixels->image != nullptr) {
		pixels->image->data = nullptr;
		XDestroyImage(pixels->image);
	}
	if (pixels->address != nullptr)
		shmdt(pixels->address);
	// Removed at attach time once the server holds it; a segment the
	// server never saw goes here.
	if (!pixels->attached && pixels->id >= 0)
		shmctl(pixels->id, IPC_RMID, nullptr);
	delete pixels;
}


SharedPixels*
SharedPixelsOf(cairo_surface_t* surface)
{
	if (surface == nullptr)
		return nullptr;
	return static_cast<SharedPixels*>(
		cairo_surface_get_user_data(surface, &kSharedPixelsKey));
}


// An ARGB32 image in a new shared memory segment, or NULL.
cairo_surface_t*
CreateSharedSurface(int width, int height)
{
	int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
	if (stride != width * 4)
		return nullptr;
	SharedPixels* pixels = new SharedPixels;
	pixels->id = shmget(IPC_PRIVATE, (size_t)stride * height, IPC_CREAT | 0600);
	if (pixels->id >= 0) {
		pixels->address = shmat(pixels->id, nullptr, 0);
		if (pixels->address == (void*)-1)
			pixels->address = nullptr;
	}
	if (pixels->address == nullptr) {
		FreeSharedPixels(pixels);
		return nullptr;
	}
	cairo_surface_t* surface =
		cairo_image_surface_create_for_data((unsigned char*)pixels->address,
			CAIRO_FORMAT_ARGB32, width, height, stride);
	if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS
		|| cairo_surface_set_user_data(
			   surface, &kSharedPixelsKey, pixels, FreeSharedPixels)
			!= CAIRO_STATUS_SUCCESS) {
		cairo_surface_destroy(surface);
		FreeSharedPixels(pixels);
		return nullptr;
	}
	return surface;
}


// Whether the server can show our ARGB32 pixels as they are: shared
// memory, a 24-bit true colour visual with the same byte layout.
bool
CanShareWith(GdkWindow* window)
{
	Display* display = GDK_DISPLAY_XDISPLAY(gdk_window_get_display(window));
	if (!XShmQueryExtension(display))
		return false;
	Visual* visual = GDK_VISUAL_XVISUAL(gdk_window_get_visual(window));
	int depth = gdk_visual_get_depth(gdk_window_get_visual(window));
	const uint32 one = 1;
	bool littleEndian = *(const uint8*)&one == 1;
	return depth == 24 && visual->red_mask == 0xff0000
		&& visual->green_mask == 0xff00 && visual->blue_mask == 0xff
		&& ImageByteOrder(display) == (littleEndian ? LSBFirst : MSBFirst);
}

} // namespace


GtkHostWindow::GtkHostWindow(
	GtkHost* owner, const WindowParams& params, HostWindowClient* windowClient)
	: host(owner),
	  popUp(params.popUp),
	  popUpKind(params.popUpKind),
	  transientFor(params.transientFor),
	  identity(windowClient),
	  offscreen(params.offscreen),
	  avoidFocus((params.flags & B_AVOID_FOCUS) != 0),
	  client(windowClient),
	  pending(cairo_region_create()),
	  flushPosted(false),
	  presented(false),
	  freshFrame(false),
	  presentedWidth(0),
	  presentedHeight(0),
	  frame(params.frame),
	  // What the display window will have: a window that draws before it
	  // is made (a menu, a tip) draws at the screen's pixels.
	  scale(owner->ScreenScale()),
	  share(false),
	  gdk(nullptr),
	  dropsPending(false),
	  gc(nullptr),
	  title(params.title),
	  look(params.look),
	  feel(params.feel),
	  flags(params.flags),
	  minWidth(0),
	  maxWidth(kMaxSide),
	  minHeight(0),
	  maxHeight(kMaxSide),
	  shown(false),
	  everShown(false),
	  everMapped(false),
	  pointerInterest(false),
	  keyboardInterest(false),
	  mouseGrab(false),
	  grabKeyboard(false),
	  held(false),
	  heldOwnerEvents(false),
	  heldKeyboard(false),
	  grabTries(0),
	  flushRetry(0),
	  grabRetry(0),
	  reported(params.frame)
{
	// A borderless window that never takes the focus is a tip or a menu:
	// exact placement and no focus need an override-redirect window.
	if (avoidFocus
		&& (look == B_BORDERED_WINDOW_LOOK || look == B_NO_BORDER_WINDOW_LOOK))
		popUp = true;
}


GtkHostWindow::~GtkHostWindow()
{
	cairo_region_destroy(pending);
}


void
GtkHostWindow::PostToMain(std::function<void()> job)
{
	host->PostToMain(std::move(job));
}


// #pragma mark - main thread


void
GtkHostWindow::Realize()
{
	if (offscreen || gdk != nullptr)
		return;

	int width = PixelsOf(frame.left, frame.right);
	int height = PixelsOf(frame.top, frame.bottom);
	GdkWindowAttr attr = {};
	attr.title = const_cast<char*>(title.c_str());
	attr.event_mask = GDK_EXPOSURE_MASK | GDK_STRUCTURE_MASK
		| GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK | GDK_BUTTON_PRESS_MASK
		| GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK | GDK_SCROLL_MASK
		| GDK_ENTER_NOTIFY_MASK | GDK_LEAVE_NOTIFY_MASK | GDK_FOCUS_CHANGE_MASK;
	attr.x = (int)lroundf(frame.left);
	attr.y = (int)lroundf(frame.top);
	attr.width = width > 0 ? width : 1;
	attr.height = height > 0 ? height : 1;
	attr.wclass = GDK_INPUT_OUTPUT;
	gint mask = GDK_WA_TITLE | GDK_WA_X | GDK_WA_Y;
	AddWindowClass(&attr, &mask);
	if (popUp) {
		attr.window_type = GDK_WINDOW_TEMP;
		attr.override_redirect = TRUE;
		attr.type_hint = PopUpTypeHint(popUpKind);
		mask |= GDK_WA_NOREDIR | GDK_WA_TYPE_HINT;
	} else {
		attr.window_type = GDK_WINDOW_TOPLEVEL;
		if (feel == B_MODAL_APP_WINDOW_FEEL
			|| feel == B_MODAL_SUBSET_WINDOW_FEEL
			|| feel == B_MODAL_ALL_WINDOW_FEEL) {
			attr.type_hint = GDK_WINDOW_TYPE_HINT_DIALOG;
			mask |= GDK_WA_TYPE_HINT;
		}
	}
	gdk = gdk_window_new(nullptr, &attr, mask);
	g_object_set_data(G_OBJECT(gdk), "ks-host-window", this);
	scale = std::max(1, gdk_window_get_scale_factor(gdk));

	if (!popUp) {
		if (avoidFocus) {
			gdk_window_set_accept_focus(gdk, FALSE);
			gdk_window_set_focus_on_map(gdk, FALSE);
		}
		if (look == B_NO_BORDER_WINDOW_LOOK)
			gdk_window_set_decorations(gdk, (GdkWMDecoration)0);
		else if (look == B_BORDERED_WINDOW_LOOK)
			gdk_window_set_decorations(gdk, GDK_DECOR_BORDER);
		ApplyHints();
		SetWindowIcons(gdk);
		// Drops from other programs and from our own drags, from the
		// first frame on.
		dropsPending = true;
	}
	if (GtkHostWindow* owner = host->WindowOfClient(transientFor)) {
		if (owner->Gdk() != nullptr)
			gdk_window_set_transient_for(gdk, owner->Gdk());
	}

	// The first buffer is one the server can read, at the window's size, so
	// that the first frame needs no copy on its way to the server.
	share = CanShareWith(gdk);
	bool rescaled = false;
	{
		std::lock_guard<std::mutex> guard(buffer.lock);
		if (buffer.surface == nullptr)
			buffer.surface = NewSurface(attr.width, attr.height);
		else
			rescaled = ScaleOf(buffer.surface) != scale;
	}
	// A window that drew before it had a display window (a menu or a tip,
	// drawn as it opens) drew at one pixel per point; on a scaled screen
	// those pixels would be shown blown up. It paints everything again, at
	// the window's scale.
	host->WindowRealized(this);
	if (rescaled) {
		BMessage* exposed = new BMessage(kMsgHostExposed);
		exposed->AddRect("rect", BRect(0, 0, attr.width - 1, attr.height - 1));
		Post(exposed);
	}
}


namespace {

// The start of a span of size length placed as near to start as it can be
// within [areaStart, areaStart + areaLength); at areaStart if it is longer.
int
FitSpan(int start, int length, int areaStart, int areaLength)
{
	if (length >= areaLength)
		return areaStart;
	return std::clamp(start, areaStart, areaStart + areaLength - length);
}

// The work area of the monitor nearest to the centre of rect, or an empty
// rectangle.
GdkRectangle
WorkAreaNear(GdkDisplay* display, const GdkRectangle& rect)
{
	GdkRectangle area = {};
	GdkMonitor* monitor = gdk_display_get_monitor_at_point(
		display, rect.x + rect.width / 2, rect.y + rect.height / 2);
	if (monitor != nullptr)
		gdk_monitor_get_workarea(monitor, &area);
	return area;
}

} // namespace


void
GtkHostWindow::KeepOnMonitor()
{
	// A frame stored on a monitor that is gone, or on a larger screen, would
	// open the window where nobody sees it or with its buttons cut off. The
	// window keeps its size; only a frame that does not fit moves, so one
	// the user placed on the screen opens exactly there.
	GdkRectangle content = {(int)lroundf(reported.left),
		(int)lroundf(reported.top),
		std::max(1, PixelsOf(reported.left, reported.right)),
		std::max(1, PixelsOf(reported.top, reported.bottom))};
	GdkRectangle area = WorkAreaNear(gdk_window_get_display(gdk), content);
	if (area.width <= 0 || area.height <= 0)
		return;
	int x = FitSpan(content.x, content.width, area.x, area.width);
	int y = FitSpan(content.y, content.height, area.y, area.height);
	if (x != content.x || y != content.y)
		gdk_window_move(gdk, x, y);
}


void
GtkHostWindow::HandleMapped()
{
	if (popUp || everMapped || gdk == nullptr)
		return;
	everMapped = true;
	// Only now are the decorations known: the title bar of a window moved
	// to the top of the work area may still stand above it.
	GdkRectangle outer;
	gdk_window_get_frame_extents(gdk, &outer);
	GdkRectangle area = WorkAreaNear(gdk_window_get_display(gdk), outer);
	if (area.width <= 0 || area.height <= 0)
		return;
	int dx = FitSpan(outer.x, outer.width, area.x, area.width) - outer.x;
	int dy = FitSpan(outer.y, outer.height, area.y, area.height) - outer.y;
	if (dx == 0 && dy == 0)
		return;
	int x, y;
	gdk_window_get_origin(gdk, &x, &y);
	gdk_window_move(gdk, x + dx, y + dy);
}


void
GtkHostWindow::ApplyHints()
{
	if (gdk == nullptr || popUp)
		return;
	GdkGeometry geometry = {};
	// Limits are in Width() terms, one less than the pixels.
	float minW = minWidth, maxW = maxWidth, minH = minHeight, maxH = maxHeight;
	if ((flags & B_NOT_RESIZABLE) != 0 || (flags & B_NOT_H_RESIZABLE) != 0)
		minW = maxW = frame.Width();
	if ((flags & B_NOT_RESIZABLE) != 0 || (flags & B_NOT_V_RESIZABLE) != 0)
		minH = maxH = frame.Height();
	auto pixels = [](float limit) {
		if (limit < 0)
			return 1;
		if (limit >= kMaxSide)
			return kMaxSide;
		return (int)lroundf(limit) + 1;
	};
	geometry.min_width = pixels(minW);
	geometry.max_width = pixels(maxW);
	geometry.min_height = pixels(minH);
	geometry.max_height = pixels(maxH);
	// Static gravity: positions name the content area, not the frame the
	// window manager puts around it. User position: place it where asked.
	geometry.win_gravity = GDK_GRAVITY_STATIC;
	gdk_window_set_geometry_hints(gdk, &geometry,
		(GdkWindowHints)(GDK_HINT_MIN_SIZE | GDK_HINT_MAX_SIZE
			| GDK_HINT_WIN_GRAVITY | GDK_HINT_USER_POS | GDK_HINT_POS));
}


void
GtkHostWindow::Destroy()
{
	if (flushRetry != 0)
		g_source_remove(flushRetry);
	if (grabRetry != 0)
		g_source_remove(grabRetry);
	flushRetry = grabRetry = 0;
	mouseGrab = false;
	pointerInterest = false;
	UpdateGrab();
	host->WindowGone(this);
	if (gdk != nullptr) {
		g_object_set_data(G_OBJECT(gdk), "ks-host-window", nullptr);
		gdk_window_destroy(gdk);
		gdk = nullptr;
	}
	std::lock_guard<std::mutex> guard(buffer.lock);
	if (buffer.surface != nullptr)
		cairo_surface_destroy(buffer.surface);
	buffer.surface = nullptr;
	if (gc != nullptr) {
		XFreeGC(GDK_DISPLAY_XDISPLAY(host->Display()), gc);
		gc = nullptr;
	}
}


BRect
GtkHostWindow::Frame() const
{
	std::lock_guard<std::mutex> guard(stateLock);
	return frame;
}


void
GtkHostWindow::HandleConfigure(const GdkEventConfigure& event)
{
	BRect now(event.x, event.y, event.x + event.width - 1,
		event.y + event.height - 1);
	{
		std::lock_guard<std::mutex> guard(stateLock);
		frame = now;
	}
	bench::Configured(gdk, event.width, event.height);
	// A new window scale (the desktop's setting changed): the window thread
	// makes its next buffer at it and paints everything again.
	int newScale = gdk != nullptr ? gdk_window_get_scale_factor(gdk) : 1;
	if (newScale >= 1 && newScale != scale) {
		scale = newScale;
		BMessage* exposed = new BMessage(kMsgHostExposed);
		exposed->AddRect("rect", BRect(0, 0, now.Width(), now.Height()));
		Post(exposed);
	}
	// Nothing to copy on a resize: the server keeps what the window showed
	// (north-west bit gravity) and exposes what it lost or added, and the
	// window thread repaints the whole window at the new size.
	if (now != reported) {
		reported = now;
		BMessage* message = new BMessage(kMsgHostFrame);
		message->AddRect("frame", now);
		Post(message);
	}
}


void
GtkHostWindow::HandleExpose(const cairo_region_t* region)
{
	{
		std::lock_guard<std::mutex> guard(stateLock);
		cairo_region_union(pending, region);
	}
	Flush();
}


void
GtkHostWindow::Flush()
{
	// Not on the screen yet: the expose after the map paints it all.
	if (gdk == nullptr || !gdk_window_is_viewable(gdk))
		return;
	// Never wait for a painting window thread. A painter presents when it
	// is done, and that posts the flush again at once, once flushPosted is
	// clear; the lock is tried again in case it presented meanwhile. The
	// timer is for a holder that presents nothing.
	std::unique_lock<std::mutex> bufferGuard(buffer.lock, std::try_to_lock);
	if (!bufferGuard.owns_lock()) {
		{
			std::lock_guard<std::mutex> guard(stateLock);
			flushPosted = false;
		}
		if (!bufferGuard.try_lock()) {
			if (flushRetry == 0)
				flushRetry = g_timeout_add(kFlushRetryMs, RetryFlush, this);
			return;
		}
	}
	if (flushRetry != 0) {
		g_source_remove(flushRetry);
		flushRetry = 0;
	}
	cairo_region_t* region;
	bool fresh;
	int freshWidth, freshHeight;
	{
		std::lock_guard<std::mutex> guard(stateLock);
		region = pending;
		pending = cairo_region_create();
		flushPosted = false;
		fresh = freshFrame;
		freshFrame = false;
		freshWidth = presentedWidth;
		freshHeight = presentedHeight;
	}
	cairo_rectangle_int_t visible = {0, 0, buffer.width, buffer.height};
	cairo_region_intersect_rectangle(region, &visible);
	if (buffer.surface != nullptr && !cairo_region_is_empty(region)) {
		if (PutShared(region)) {
			FrameShown(fresh, freshWidth, freshHeight);
			cairo_region_destroy(region);
			return;
		}
		GdkDrawingContext* context = gdk_window_begin_draw_frame(gdk, region);
		cairo_t* cr = gdk_drawing_context_get_cairo_context(context);
		cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
		cairo_set_source_surface(cr, buffer.surface, 0, 0);
		cairo_paint(cr);
		gdk_window_end_draw_frame(gdk, context);
		// Waits until the server has read a shared-memory buffer, so that
		// the window thread may paint into it again without touching the
		// X connection.
		if (IsDisplaySurface(buffer.surface))
			cairo_surface_flush(buffer.surface);
		FrameShown(fresh, freshWidth, freshHeight);
	}
	cairo_region_destroy(region);
}


void
GtkHostWindow::FrameShown(bool fresh, int32 width, int32 height)
{
	// What the window thread painted, not only what the buffer held.
	if (fresh)
		bench::Drawn(host->Display(), gdk, width, height);
	if (fresh && !popUp)
		host->Accessible()->FrameDrawn();
	if (dropsPending) {
		dropsPending = false;
		gdk_window_register_dnd(gdk);
	}
}


cairo_surface_t*
GtkHostWindow::NewSurface(int width, int height)
{
	int factor = scale;
	cairo_surface_t* surface = nullptr;
	// Image requests carry 16-bit sizes: a larger one the server refuses.
	if (share && width * factor <= kMaxSharedSide
		&& height * factor <= kMaxSharedSide)
		surface = CreateSharedSurface(width * factor, height * factor);
	if (surface == nullptr && host->IsMainThread() && gdk != nullptr) {
		surface = gdk_window_create_similar_image_surface(
			gdk, CAIRO_FORMAT_ARGB32, width * factor, height * factor, 1);
		cairo_surface_set_user_data(
			surface, &kDisplaySurfaceKey, this, nullptr);
	}
	// Window threads may not touch the display: a plain image, which cairo
	// copies to the server itself.
	if (surface == nullptr) {
		surface = cairo_image_surface_create(
			CAIRO_FORMAT_ARGB32, width * factor, height * factor);
	}
	cairo_surface_set_device_scale(surface, factor, factor);
	return surface;
}


int
GtkHostWindow::ScaleOf(cairo_surface_t* surface)
{
	double x = 1, y = 1;
	cairo_surface_get_device_scale(surface, &x, &y);
	return std::max(1, (int)lround(x));
}


bool
GtkHostWindow::PutShared(const cairo_region_t* region)
{
	SharedPixels* pixels = SharedPixelsOf(buffer.surface);
	if (pixels == nullptr || pixels->failed)
		return false;
	GdkDisplay* gdkDisplay = gdk_window_get_display(gdk);
	Display* display = GDK_DISPLAY_XDISPLAY(gdkDisplay);
	if (!pixels->attached) {
		// The server may refuse (another host, another IPC namespace): then
		// this buffer and every later one go the ordinary way.
		pixels->display = display;
		pixels->image = XShmCreateImage(display,
			GDK_VISUAL_XVISUAL(gdk_window_get_visual(gdk)), 24, ZPixmap,
			nullptr, &pixels->info,
			cairo_image_surface_get_width(buffer.surface),
			cairo_image_surface_get_height(buffer.surface));
		if (pixels->image == nullptr || pixels->image->bits_per_pixel != 32
			|| pixels->image->bytes_per_line
				!= cairo_image_surface_get_stride(buffer.surface)) {
			pixels->failed = true;
			share = false;
			return false;
		}
		pixels->info.shmid = pixels->id;
		pixels->info.shmaddr = (char*)pixels->address;
		pixels->info.readOnly = True;
		pixels->image->data = pixels->info.shmaddr;
		gdk_x11_display_error_trap_push(gdkDisplay);
		Bool sent = XShmAttach(display, &pixels->info);
		if (gdk_x11_display_error_trap_pop(gdkDisplay) != 0 || !sent) {
			pixels->failed = true;
			share = false;
			return false;
		}
		pixels->attached = true;
		// Both sides hold it now: it goes when the last one lets go.
		shmctl(pixels->id, IPC_RMID, nullptr);
	}
	if (gc == nullptr) {
		XGCValues values = {};
		values.graphics_exposures = False;
		gc = XCreateGC(
			display, GDK_WINDOW_XID(gdk), GCGraphicsExposures, &values);
	}
	cairo_surface_flush(buffer.surface);
	Window xid = GDK_WINDOW_XID(gdk);
	int count = cairo_region_num_rectangles(region);
	// The region is in window pixels, the image and the X window in
	// device pixels.
	int factor = ScaleOf(buffer.surface);
	// A server that cannot take the image (one larger than it handles)
	// refuses it with an error, which must not end the program: the
	// buffer then goes the ordinary way, now and from then on.
	gdk_x11_display_error_trap_push(gdkDisplay);
	for (int i = 0; i < count; i++) {
		cairo_rectangle_int_t r;
		cairo_region_get_rectangle(region, i, &r);
		XShmPutImage(display, xid, gc, pixels->image, r.x * factor,
			r.y * factor, r.x * factor, r.y * factor, r.width * factor,
			r.height * factor, False);
	}
	// The server has read the pixels once this returns: the window thread
	// may paint into them again.
	XSync(display, False);
	if (gdk_x11_display_error_trap_pop(gdkDisplay) != 0) {
		pixels->failed = true;
		share = false;
		return false;
	}
	return true;
}


gboolean
GtkHostWindow::RetryFlush(gpointer self)
{
	GtkHostWindow* window = static_cast<GtkHostWindow*>(self);
	window->flushRetry = 0;
	window->Flush();
	return G_SOURCE_REMOVE;
}


void
GtkHostWindow::UpdateGrab()
{
	bool want = false, ownerEvents = false, keyboard = false;
	if (gdk != nullptr && mouseGrab) {
		want = true;
		keyboard = grabKeyboard;
	} else if (gdk != nullptr && popUp && pointerInterest && shown) {
		want = true;
		ownerEvents = true;
		// A menu of a program none of whose windows has the focus (a tray
		// icon's) gets no keys unless it takes the keyboard too. Tips never
		// take it.
		keyboard = keyboardInterest && popUpKind != WindowParams::kToolTip
			&& !host->HasFocusedWindow();
	}
	GdkSeat* seat = gdk_display_get_default_seat(host->Display());
	if (!want) {
		if (held)
			gdk_seat_ungrab(seat);
		held = false;
		return;
	}
	if (held && heldOwnerEvents == ownerEvents && heldKeyboard == keyboard)
		return;

	GdkSeatCapabilities capabilities =
		keyboard ? GDK_SEAT_CAPABILITY_ALL : GDK_SEAT_CAPABILITY_ALL_POINTING;
	GdkGrabStatus status = gdk_seat_grab(seat, gdk, capabilities, ownerEvents,
		nullptr, nullptr, nullptr, nullptr);
	if (status != GDK_GRAB_SUCCESS && keyboard && !mouseGrab) {
		// Another program holds the keyboard: the pop-up still needs the
		// pointer.
		keyboard = false;
		status = gdk_seat_grab(seat, gdk, GDK_SEAT_CAPABILITY_ALL_POINTING,
			ownerEvents, nullptr, nullptr, nullptr, nullptr);
	}
	if (status == GDK_GRAB_SUCCESS) {
		held = true;
		heldOwnerEvents = ownerEvents;
		heldKeyboard = keyboard;
		grabTries = 0;
		return;
	}
	// Not viewable yet (the map is on its way), or another grab that ends.
	if (++grabTries < kGrabAttempts && grabRetry == 0)
		grabRetry = g_timeout_add(kGrabRetryMs, RetryGrab, this);
}


gboolean
GtkHostWindow::RetryGrab(gpointer self)
{
	GtkHostWindow* window = static_cast<GtkHostWindow*>(self);
	window->grabRetry = 0;
	window->UpdateGrab();
	return G_SOURCE_REMOVE;
}


void
GtkHostWindow::EndMouseGrab()
{
	if (!mouseGrab)
		return;
	mouseGrab = false;
	grabTries = 0;
	UpdateGrab();
}


void
GtkHostWindow::GrabBroken()
{
	// Someone else holds the pointer now; take it back only when asked.
	held = false;
	mouseGrab = false;
}


void
GtkHostWindow::ApplyCursor(GdkCursor* cursor)
{
	if (gdk != nullptr)
		gdk_window_set_cursor(gdk, cursor);
}


// #pragma mark - any thread


void
GtkHostWindow::Detach()
{
	std::lock_guard<std::mutex> guard(stateLock);
	client = nullptr;
}


void
GtkHostWindow::Post(BMessage* message)
{
	std::lock_guard<std::mutex> guard(stateLock);
	if (client == nullptr) {
		delete message;
		return;
	}
	client->PostHostEvent(message);
}


void
GtkHostWindow::Show()
{
	PostToMain([this] {
		if (gdk == nullptr)
			return;
		shown = true;
		if (!popUp && !everShown)
			KeepOnMonitor();
		everShown = true;
		gdk_window_show(gdk);
		if (!popUp)
			WindowShown();
		host->Accessible()->WindowShown(this, true);
		grabTries = 0;
		UpdateGrab();
	});
}


void
GtkHostWindow::Hide()
{
	PostToMain([this] {
		if (gdk == nullptr)
			return;
		shown = false;
		mouseGrab = false;
		UpdateGrab();
		gdk_window_hide(gdk);
		host->Accessible()->WindowShown(this, false);
	});
}


void
GtkHostWindow::SetFrame(BRect newFrame)
{
	PostToMain([this, newFrame] {
		reported = newFrame;
		if (gdk == nullptr) {
			std::lock_guard<std::mutex> guard(stateLock);
			frame = newFrame;
			return;
		}
		int width = PixelsOf(newFrame.left, newFrame.right);
		int height = PixelsOf(newFrame.top, newFrame.bottom);
		gdk_window_move_resize(gdk, (int)lroundf(newFrame.left),
			(int)lroundf(newFrame.top), width > 0 ? width : 1,
			height > 0 ? height : 1);
	});
}


void
GtkHostWindow::SetTitle(const char* newTitle)
{
	std::string copy = newTitle != nullptr ? newTitle : "";
	PostToMain([this, copy] {
		title = copy;
		if (gdk != nullptr)
			gdk_window_set_title(gdk, title.c_str());
	});
}


void
GtkHostWindow::SetSizeLimits(float minW, float maxW, float minH, float maxH)
{
	PostToMain([this, minW, maxW, minH, maxH] {
		minWidth = minW;
		maxWidth = maxW;
		minHeight = minH;
		maxHeight = maxH;
		ApplyHints();
	});
}


void
GtkHostWindow::SetLookFeelFlags(
	window_look newLook, window_feel newFeel, uint32 newFlags)
{
	PostToMain([this, newLook, newFeel, newFlags] {
		look = newLook;
		feel = newFeel;
		flags = newFlags;
		if (gdk == nullptr || popUp)
			return;
		bool avoid = (flags & B_AVOID_FOCUS) != 0;
		gdk_window_set_accept_focus(gdk, !avoid);
		gdk_window_set_focus_on_map(gdk, !avoid);
		ApplyHints();
	});
}


void
GtkHostWindow::Activate()
{
	PostToMain([this] {
		if (gdk == nullptr || !shown)
			return;
		gdk_window_show(gdk);
		gdk_window_raise(gdk);
		if (popUp || avoidFocus)
			return;
		// With the server's time, so that the window manager treats it as
		// a fresh user request and does not refuse the focus.
		guint32 time = GDK_CURRENT_TIME;
#ifdef GDK_WINDOWING_X11
		if (GDK_IS_X11_WINDOW(gdk))
			time = gdk_x11_get_server_time(gdk);
#endif
		gdk_window_focus(gdk, time);
	});
}


void
GtkHostWindow::Minimize(bool minimize)
{
	PostToMain([this, minimize] {
		if (gdk == nullptr)
			return;
		if (minimize)
			gdk_window_iconify(gdk);
		else
			gdk_window_deiconify(gdk);
	});
}


BackBuffer*
GtkHostWindow::Buffer(int32 width, int32 height)
{
	if (width < 1)
		width = 1;
	if (height < 1)
		height = 1;
	cairo_surface_t* old = nullptr;
	{
		std::lock_guard<std::mutex> guard(buffer.lock);
		// In window pixels; a buffer of another scale holds none of them.
		int capacityW = 0, capacityH = 0;
		if (buffer.surface != nullptr && ScaleOf(buffer.surface) == scale) {
			int factor = ScaleOf(buffer.surface);
			capacityW = cairo_image_surface_get_width(buffer.surface) / factor;
			capacityH = cairo_image_surface_get_height(buffer.surface) / factor;
		}
		if (width > capacityW || height > capacityH) {
			// Grow by half again, so that a resize by the user does not
			// allocate at every step.
			int newW = width > capacityW ? std::max(width, capacityW * 3 / 2)
										 : capacityW;
			int newH = height > capacityH ? std::max(height, capacityH * 3 / 2)
										  : capacityH;
			cairo_surface_t* grown = NewSurface(newW, newH);
			if (buffer.surface != nullptr) {
				cairo_t* cr = cairo_create(grown);
				cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
				cairo_set_source_surface(cr, buffer.surface, 0, 0);
				cairo_paint(cr);
				cairo_destroy(cr);
			}
			old = buffer.surface;
			buffer.surface = grown;
		}
		buffer.width = width;
		buffer.height = height;
	}
	if (old != nullptr) {
		if ((IsDisplaySurface(old) || SharedPixelsOf(old) != nullptr)
			&& !host->IsMainThread())
			PostToMain([old] { cairo_surface_destroy(old); });
		else
			cairo_surface_destroy(old);
	}
	return &buffer;
}


void
GtkHostWindow::Present(const BRegion& dirty)
{
	if (offscreen)
		return;
	bool post = false;
	int32 paintedWidth, paintedHeight;
	{
		std::lock_guard<std::mutex> guard(buffer.lock);
		paintedWidth = buffer.width;
		paintedHeight = buffer.height;
	}
	{
		std::lock_guard<std::mutex> guard(stateLock);
		presented = true;
		freshFrame = true;
		presentedWidth = paintedWidth;
		presentedHeight = paintedHeight;
		for (int32 i = 0; i < dirty.CountRects(); i++) {
			BRect r = dirty.RectAt(i);
			int left = (int)floorf(r.left);
			int top = (int)floorf(r.top);
			cairo_rectangle_int_t rect = {left, top,
				(int)floorf(r.right) - left + 1,
				(int)floorf(r.bottom) - top + 1};
			if (rect.width > 0 && rect.height > 0)
				cairo_region_union_rectangle(pending, &rect);
		}
		if (!flushPosted) {
			flushPosted = true;
			post = true;
		}
	}
	if (post)
		PostToMain([this] { Flush(); });
}


void
GtkHostWindow::SetInputInterest(bool pointer, bool keyboard)
{
	PostToMain([this, pointer, keyboard] {
		pointerInterest = pointer;
		keyboardInterest = keyboard;
		host->UpdatePointerWatch();
		grabTries = 0;
		UpdateGrab();
	});
}


void
GtkHostWindow::SetTextInput(bool enabled, BRect caret)
{
	PostToMain(
		[this, enabled, caret] { host->SetTextInput(this, enabled, caret); });
}


void
GtkHostWindow::GrabPointer(bool pointer, bool keyboard)
{
	PostToMain([this, pointer, keyboard] {
		if (!pointer && !keyboard) {
			EndMouseGrab();
			return;
		}
		// A toplevel holding a button has the server's implicit grab
		// already; an explicit one is for pop-ups and for the keyboard.
		if (!popUp && !keyboard)
			return;
		mouseGrab = true;
		grabKeyboard = keyboard;
		grabTries = 0;
		UpdateGrab();
	});
}


void
GtkHostWindow::StartDrag(DragParams& params)
{
	host->StartDrag(this, params);
}


void
GtkHostWindow::SetAccessibleTree(std::shared_ptr<const AccessibleTree> tree)
{
	PostToMain([this, tree] { host->Accessible()->Update(this, tree); });
}

} // namespace host
