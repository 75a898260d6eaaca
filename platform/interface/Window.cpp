/*
 * BWindow: a looper that owns a host window and a tree of views. It routes
 * input to the views (the view under the pointer, the view tracking the
 * pointer through an event mask, the focus view, the shortcuts), and once
 * its queue has drained it repaints what the views invalidated into the
 * back buffer and hands the changed area to the host.
 */
#include <Window.h>

#include <ctype.h>
#include <float.h>
#include <math.h>
#include <string.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include <AppDefs.h>
#include <Application.h>
#include <MenuBar.h>
#include <Message.h>
#include <MessageRunner.h>
#include <Messenger.h>
#include <Screen.h>
#include <View.h>

#include "app/AppPrivate.h"
#include "app/LooperPrivate.h"
#include "app/MessagePrivate.h"
#include "interface/AccessibleWindow.h"
#include "interface/BitmapPrivate.h"
#include "interface/MenuPrivate.h"
#include "interface/Navigation.h"
#include "interface/Painter.h"
#include "interface/ViewData.h"
#include "interface/WindowData.h"
#include "interface/WindowPrivate.h"
#include "support/AsciiCase.h"

using BPrivate::AccessibleWindow;
using BPrivate::LooperAccess;
using BPrivate::MessageAccess;
using BPrivate::ViewAccess;
using BPrivate::ViewTree;
using BPrivate::WindowAccess;

namespace {

// The window most recently shown or activated, for IsFront.
std::atomic<BWindow*> gFrontWindow{nullptr};
// Guarded by gNavigationLock, since windows running in different threads read it. An empty handler
// means there is no keyboard navigation, and Navigate then returns false.
WindowAccess::NavigationHandler gNavigation;
std::mutex gNavigationLock;

// Set while a bitmap makes its offscreen window.
thread_local bool tMakingOffscreen = false;


auto
D(const BView* view)
{
	return ViewAccess::DataOf(view);
}


// What a key message types: its "bytes", or nothing for the messages of
// keys without a character, which have none.
const char*
KeyBytes(const BMessage* message)
{
	const char* bytes = NULL;
	// A missing string gives "" rather than NULL, so callers may take strlen of the result or read
	// its first byte without a check. For a key without a character the length is 0 and that byte
	// is 0.
	if (message->FindString("bytes", &bytes) != B_OK || bytes == NULL)
		return "";
	return bytes;
}


// Halves go up, towards positive infinity, on both sides of zero: 2.5 gives 3 and -2.5 gives -2.
// Positions left and right of the screen's origin therefore round the same way.
float
Round(float value)
{
	return floorf(value + 0.5f);
}


// The largest window, in pixels a side, and the farthest its corner may
// lie from the screen's origin: what the display's 16-bit coordinates and
// a back buffer of sensible size allow.
const float kMaxWindowSide = 16384;
const float kMaxWindowCoordinate = 16384;


// NaN and both infinities give the fallback, which is returned as it is and not clamped. Where low
// is above high, low wins, because std::max is applied last.
float
Clamp(float value, float low, float high, float fallback)
{
	if (!std::isfinite(value))
		return fallback;
	return std::max(low, std::min(value, high));
}


// A frame a window can have: finite, whole pixels, its size within the
// window's limits and the largest window, its corner within reach. Frames
// read from a file or computed from one may be anything.
BRect
SaneFrame(BRect frame, float minWidth, float maxWidth, float minHeight,
	float maxHeight)
{
	// The maxima are cut first and the minima cut to them afterwards, so that low never exceeds
	// high in the Clamp calls below. A BRect's width is one less than the pixels it covers, hence
	// the - 1: a width of 16383 is 16384 pixels.
	maxWidth = std::min(maxWidth, kMaxWindowSide - 1);
	maxHeight = std::min(maxHeight, kMaxWindowSide - 1);
	minWidth = std::min(minWidth, maxWidth);
	minHeight = std::min(minHeight, maxHeight);
	// The size is taken from the unrounded edges and rounded on its own, so moving a window by a
	// fraction cannot change its size. Left 10.6 and right 110.2 give left 11 and width 99.6,
	// rounded to 100, so the right edge becomes 111.
	float left = Round(
		Clamp(frame.left, -kMaxWindowCoordinate, kMaxWindowCoordinate, 0));
	float top =
		Round(Clamp(frame.top, -kMaxWindowCoordinate, kMaxWindowCoordinate, 0));
	// A difference that is not finite falls back to the minimum width. A right edge left of the
	// left one gives a negative width, which the clamp raises to the minimum as well.
	float width =
		Round(Clamp(frame.right - frame.left, minWidth, maxWidth, minWidth));
	float height =
		Round(Clamp(frame.bottom - frame.top, minHeight, maxHeight, minHeight));
	return BRect(left, top, left + width, top + height);
}


// The name lives in a buffer that each thread has for itself, so the pointer outlasts the call but
// its text is overwritten by the next call in the same thread. Long titles are cut to fit
// B_OS_NAME_LENGTH, and a NULL title gives "w>".
const char*
ThreadName(const char* title)
{
	thread_local char name[B_OS_NAME_LENGTH];
	snprintf(name, sizeof(name), "w>%s", title != NULL ? title : "");
	return name;
}


void
ClipTo(cairo_t* cr, const BRegion& region)
{
	for (int32 i = 0; i < region.CountRects(); i++) {
		// BRect edges are inclusive, so a pixel is added to each side length: the rectangle (0, 0,
		// 9, 9) becomes 10 by 10. All rectangles go into one path before the clip, since a clip
		// per rectangle would leave only their intersection.
		BRect r = region.RectAt(i);
		cairo_rectangle(cr, r.left, r.top, r.Width() + 1, r.Height() + 1);
	}
	// cairo_clip narrows the clip already in force and consumes the path. Callers that need the
	// old clip back wrap this in cairo_save and cairo_restore.
	cairo_clip(cr);
}


// Whether a buffer's pixels are the window's own: not one of a scaled
// display (HiDPI), whose device scale cairo applies and pixel writes
// would not.
bool
OnePixelPerPoint(cairo_surface_t* surface)
{
	double x = 1, y = 1;
	cairo_surface_get_device_scale(surface, &x, &y);
	return x == 1 && y == 1;
}


// Paints region (whole pixels of an ARGB32 image) in the opaque colour c,
// the pixels a clipped SOURCE paint gives, without the clip; false, and
// nothing painted, when the region or surface is of another kind.
bool
FillOpaque(cairo_surface_t* surface, const BRegion& region, rgb_color c)
{
	if (cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE
		|| cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32
		|| !OnePixelPerPoint(surface))
		return false;
	// Every rectangle is checked before the first is painted. The caller can therefore take false
	// to mean that the whole region still has to be painted through cairo.
	int32 count = region.CountRects();
	for (int32 i = 0; i < count; i++) {
		BRect r = region.RectAt(i);
		if (r.left != floorf(r.left) || r.top != floorf(r.top)
			|| r.right != floorf(r.right) || r.bottom != floorf(r.bottom))
			return false;
	}
	// Pixels are written behind cairo's back here, so its pending drawing is flushed first and the
	// surface marked dirty afterwards. Without the pair cairo could draw from, or write back,
	// stale contents.
	cairo_surface_flush(surface);
	for (int32 i = 0; i < count; i++) {
		// The + 1 on right and bottom turns inclusive edges into the ends of the pixel ranges: (0,
		// 0, 9, 9) is passed as 0, 0, 10, 10.
		BRect r = region.RectAt(i);
		BPrivate::FillPixels(surface, (int)r.left, (int)r.top, (int)r.right + 1,
			(int)r.bottom + 1, c);
	}
	cairo_surface_mark_dirty(surface);
	return true;
}


// A pixel target for a context on surface clipped to clip and translated
// by offset, where all of them are whole pixels of an ARGB32 image.
bool
MakeTarget(cairo_surface_t* surface, const BRegion* clip, BPoint offset,
	BPrivate::PixelTarget* target)
{
	if (cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE
		|| cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32
		|| !OnePixelPerPoint(surface) || offset.x != floorf(offset.x)
		|| offset.y != floorf(offset.y))
		return false;
	for (int32 i = 0; i < clip->CountRects(); i++) {
		BRect r = clip->RectAt(i);
		if (r.left != floorf(r.left) || r.top != floorf(r.top)
			|| r.right != floorf(r.right) || r.bottom != floorf(r.bottom))
			return false;
	}
	// The target is written only once all checks have passed. It keeps the pointer to clip and no
	// copy, so the region has to outlive the target's use.
	target->surface = surface;
	target->clip = clip;
	target->dx = (int)offset.x;
	target->dy = (int)offset.y;
	return true;
}


// The window a new one belongs to, for the desktop: a modal window's is
// the window whose thread opens it; one made for an About request belongs
// to the application's first window. NULL: none.
const host::HostWindowClient*
OwnerOf(window_feel feel)
{
	BWindow* owner = NULL;
	// The calling thread's looper need not be a window. When the application's own thread opens a
	// modal window, the cast gives NULL and no owner is found this way.
	if (feel == B_MODAL_APP_WINDOW_FEEL || feel == B_MODAL_SUBSET_WINDOW_FEEL
		|| feel == B_MODAL_ALL_WINDOW_FEEL)
		owner =
			dynamic_cast<BWindow*>(BLooper::LooperForThread(find_thread(NULL)));
	// Pop-ups are passed over, as a menu or tool tip that happens to come first in the list would
	// be gone long before the window it owns.
	if (owner == NULL && BPrivate::InAboutRequest() && be_app != NULL) {
		for (int32 i = 0; BWindow* window = be_app->WindowAt(i); i++) {
			if (!WindowAccess::DataOf(window)->popUp) {
				owner = window;
				break;
			}
		}
	}
	return owner != NULL ? WindowAccess::DataOf(owner) : NULL;
}


// Lists a view before its children, depth first. Callers gather the complete list before they call
// any hook, since a hook may change the children vectors that are walked here.
void
CollectViews(BView* view, std::vector<BView*>& out)
{
	out.push_back(view);
	for (BView* child : D(view)->children)
		CollectViews(child, out);
}


// The deepest visible view containing point (the parent's coordinates); of
// overlapping siblings the topmost, the last added.
BView*
FindDeepest(BView* view, BPoint point)
{
	// The frame is in the parent's coordinates, as point is. A miss or a hidden view ends the
	// search for the whole subtree, so a child reaching beyond its parent's frame is not found out
	// there.
	auto* data = D(view);
	if (data->hideLevel > 0 || !data->frame.Contains(point))
		return NULL;
	BPoint local = view->ConvertFromParent(point);
	for (auto it = data->children.rbegin(); it != data->children.rend(); ++it) {
		BView* found = FindDeepest(*it, local);
		if (found != NULL)
			return found;
	}
	return view;
}

void
ActivateFromApplication(BWindow* window, const char* startupId)
{
	if (window != NULL && window->Lock()) {
		window->Activate();
		window->Unlock();
	}
	// The startup notice is completed even when there was no window to activate or it could not be
	// locked, so that the desktop does not go on waiting for it.
	if (startupId != NULL && startupId[0] != '\0')
		host::Host::Get()->CompleteStartup(startupId);
}


// The application kit reaches windows and the cursor through these.
struct HookInstaller {
	// The constructor of the global object below runs during static initialisation. It puts the
	// hooks in place without any call from the rest of the program.
	HookInstaller()
	{
		BPrivate::SetActivateWindowHook(ActivateFromApplication);
		BPrivate::SetSetCursorHook(BPrivate::ShowApplicationCursor);
		BPrivate::SetHideCursorHook(BPrivate::HideApplicationCursor);
	}
} gHookInstaller;

} // namespace


// #pragma mark - private access


void
WindowAccess::SetMenuShortcutHandler(BWindow* window, ShortcutHandler handler)
{
	// The handler replaces the previous one. An empty function switches menu shortcuts off, as
	// HandleShortcut tests it before calling.
	if (window != NULL)
		window->data->menuShortcuts = std::move(handler);
}


void
WindowAccess::SetNavigationHandler(NavigationHandler handler)
{
	std::lock_guard<std::mutex> guard(gNavigationLock);
	gNavigation = std::move(handler);
}


bool
WindowAccess::Navigate(BWindow* window, BView* focus, uint32 modifiers)
{
	NavigationHandler handler;
	{
		// The handler is copied under the lock and called after its release. A handler may thus
		// take its time or install another one without blocking on this mutex, which is not
		// recursive.
		std::lock_guard<std::mutex> guard(gNavigationLock);
		handler = gNavigation;
	}
	if (!handler)
		return false;
	return handler(window, focus, modifiers);
}


host::HostWindow*
WindowAccess::HostWindowOf(BWindow* window)
{
	// Gives the host window only if there is one already, whereas Data::Host creates it. Before
	// the first use of the window the result can be NULL.
	return window != NULL ? window->data->hostWindow : NULL;
}


void
WindowAccess::SetPopUp(BWindow* window, bool popUp)
{
	// Host hands this value to the host when it creates the window, so it has to be set before
	// then to count there. Later it still decides whether the window can become the front window
	// and whether PaintBorder is called.
	if (window != NULL)
		window->data->popUp = popUp;
}


void
WindowAccess::SetMenuPopUp(BWindow* window, bool dropDown)
{
	if (window != NULL) {
		// Read only when Host creates the host window, so this too belongs before the first Show.
		window->data->popUpKind = dropDown ? host::WindowParams::kDropDownMenu
										   : host::WindowParams::kPopUpMenu;
	}
}


BView*
WindowAccess::TopView(BWindow* window)
{
	return window != NULL ? window->data->top : NULL;
}


// #pragma mark - BWindow::Data


void
BWindow::Data::PostHostEvent(BMessage* message)
{
	// By token: a window that is gone makes this fail harmlessly. The host
	// never waits here (it may hold its own lock, which the window needs to
	// present): pointer moves are dropped on a full queue, everything else
	// is queued whatever the queue holds, so that no click, key or frame
	// change is lost.
	bool move = message->what == B_MOUSE_MOVED;
	LooperAccess::Post(
		looperToken, looperToken, message, BMessenger(), 0, !move);
}


host::HostWindow*
BWindow::Data::Host()
{
	// The host window is made on first need. Until then setters such as SetTitle or SetLook only
	// change the fields, which are gathered into params below, and afterwards they also call the
	// host window. A failed creation leaves NULL and is tried again on the next call. Offscreen
	// windows never get one.
	if (hostWindow != NULL || offscreen)
		return hostWindow;
	host::WindowParams params;
	params.frame = frame;
	params.title = title;
	params.look = look;
	params.feel = feel;
	params.flags = flags;
	params.popUp = popUp;
	params.popUpKind = popUpKind;
	params.transientFor = transientFor;
	hostWindow = host::Host::Get()->CreateWindow(params, this);
	if (hostWindow != NULL)
		hostWindow->SetSizeLimits(minWidth, maxWidth, minHeight, maxHeight);
	return hostWindow;
}


host::BackBuffer*
BWindow::Data::Buffer()
{
	if (Host() == NULL)
		return NULL;
	// The buffer is sized in pixels while the frame's width is one less, so a frame 99 wide asks
	// for 100 columns.
	return hostWindow->Buffer(
		frame.IntegerWidth() + 1, frame.IntegerHeight() + 1);
}


void
BWindow::Data::Invalidate(BRect windowRect)
{
	// The area is cut to the window, and a rectangle wholly outside it changes nothing. It does
	// not wake the thread and does not count as an invalidation.
	BRect bounds(0, 0, frame.Width(), frame.Height());
	windowRect = windowRect & bounds;
	if (!windowRect.IsValid() || offscreen)
		return;
	// BeginDirect compares this counter with the value noted by OpenViewContext. An invalidation
	// in the middle of a Draw thus makes it work out the clipping afresh instead of using the
	// prepared context.
	invalidations++;
	updateRegion.Include(windowRect);
	// Another thread's change wakes the window's thread, which paints once
	// its queue has drained.
	if (!updatePosted && started && !LooperAccess::IsLooperThread(window)) {
		// At most one update message is waiting at a time. The flag is cleared when
		// DispatchMessage sees the message, and further invalidations before then merely add to
		// the region.
		updatePosted = true;
		LooperAccess::PostOwned(
			window, new BMessage(BPrivate::kMsgUpdate), NULL);
	}
}


void
BWindow::Data::PaintUpdate()
{
	// Each of these cases leaves updateRegion as it is, so the area is painted later, once the
	// window is shown or updates are on again. The inUpdate test stops a Draw hook that calls
	// UpdateIfNeeded from painting recursively.
	if (updateRegion.CountRects() == 0 || offscreen || showLevel > 0
		|| updatesDisabled > 0 || transactions > 0 || inUpdate)
		return;
	host::BackBuffer* buffer = Buffer();
	if (buffer == NULL || buffer->surface == NULL)
		return;
	// The region is copied and emptied before any view draws. What a Draw hook invalidates then
	// lands in the emptied region and is painted next time, where clearing it afterwards would
	// lose it. It happens after the buffer check so that a missing buffer keeps the area pending.
	BRegion region = updateRegion;
	updateRegion.MakeEmpty();

	{
		// The buffer stays locked for the whole pass. BeginDirect therefore draws straight to
		// updateContext's surface during an update, as taking the same std::mutex again in this
		// thread would hang.
		std::lock_guard<std::mutex> guard(buffer->lock);
		cairo_t* cr = cairo_create(buffer->surface);
		updateContext = cr;
		inUpdate = true;

		// Parents before children; each view paints where it is not
		// covered by its children, DrawAfterChildren over them. A view's
		// place in the window and its visible frame come down from its
		// parent's, rather than from a walk up the tree for every view and
		// every child of it.
		struct Painter {
			BWindow::Data* data;
			cairo_t* cr;
			const BRegion& region;

			// offset: the view's origin in the window; visible: its bounds
			// there, cut by every ancestor's.
			void
			Paint(BView* view, BPoint offset, BRect visible)
			{
				// A hidden view ends the descent, so its children are not painted whatever their
				// own hide levels are.
				auto* viewData = D(view);
				if (viewData->hideLevel > 0)
					return;
				if (!visible.IsValid() || !region.Intersects(visible))
					return;
				// What the view itself paints: its visible part of the update region, less its
				// visible children. With visible (0, 0, 99, 99) and a child at (0, 0, 99, 49), a
				// full update leaves (0, 50, 99, 99).
				BRegion own(visible);
				own.IntersectWith(&region);
				for (BView* child : viewData->children) {
					if (own.CountRects() == 0)
						break;
					if (D(child)->hideLevel > 0)
						continue;
					// A child's frame is in this view's coordinates, so adding the view's origin
					// brings it into the window's. Cutting it to visible keeps a child that sticks
					// out from counting beyond its parent.
					BRect childFrame =
						D(child)->frame.OffsetByCopy(offset.x, offset.y)
						& visible;
					if (childFrame.IsValid())
						own.Exclude(childFrame);
				}
				if (viewData->userClip != NULL && own.CountRects() > 0) {
					// The user's clip is in view coordinates and is shifted on a copy, leaving the
					// stored region as the view set it.
					BRegion clip(*viewData->userClip);
					clip.OffsetBy(offset.x, offset.y);
					own.IntersectWith(&clip);
				}
				if (own.CountRects() > 0) {
					// Pixels are filled directly where FillOpaque can. Otherwise cairo paints the
					// same area through a clip, for example on a scaled display. Either way the
					// colour is laid down opaque, replacing the old pixels rather than blending
					// with them.
					if (viewData->viewColor != B_TRANSPARENT_COLOR
						&& !FillOpaque(
							cairo_get_target(cr), own, viewData->viewColor)) {
						cairo_save(cr);
						ClipTo(cr, own);
						rgb_color c = viewData->viewColor;
						cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
						cairo_set_source_rgba(cr, c.red / 255.0,
							c.green / 255.0, c.blue / 255.0, 1.0);
						cairo_paint(cr);
						cairo_restore(cr);
					}
					if ((viewData->flags & B_WILL_DRAW) != 0) {
						// Draw gets one rectangle around the area, in its own coordinates: an area
						// framed by (10, 20, 59, 69) with offset (10, 20) becomes (0, 0, 49, 49).
						// The exact shape is enforced by the clip of the view context.
						BRect update =
							own.Frame().OffsetByCopy(-offset.x, -offset.y);
						// The context keeps a pointer to own, a local variable, so it has to be
						// closed before this block ends.
						data->OpenViewContext(view, false, own, offset);
						view->Draw(update);
						data->CloseViewContext();
					}
				}
				// What Draw did to the tree counts from here on.
				std::vector<BView*> children = viewData->children;
				for (BView* child : children) {
					auto* childData = D(child);
					// The child's point (0, 0) in the window takes its scrolling into account.
					// With the parent's origin at (10, 10), a child's frame starting at (20, 30)
					// and a scroll of (0, 5), it lies at (30, 35), while the child's visible top
					// edge is at 40.
					BPoint childOffset = offset + childData->frame.LeftTop()
						- childData->scroll;
					Paint(child, childOffset,
						childData->frame.OffsetByCopy(offset.x, offset.y)
							& visible);
				}
				if ((viewData->flags & (B_DRAW_ON_CHILDREN | B_WILL_DRAW))
					== (B_DRAW_ON_CHILDREN | B_WILL_DRAW)) {
					// This pass starts again from the whole visible frame with no children taken
					// out, since the view now draws over them. The user clip and the update region
					// still limit it.
					BRegion all(visible);
					if (viewData->userClip != NULL) {
						BRegion clip(*viewData->userClip);
						clip.OffsetBy(offset.x, offset.y);
						all.IntersectWith(&clip);
					}
					all.IntersectWith(&region);
					if (all.CountRects() > 0) {
						// BeginDirect reads this to tell the second pass from Draw. It must equal
						// the view for the prepared context to be used, and it makes a newly
						// computed region include the children's area.
						data->afterChildren = view;
						data->OpenViewContext(view, true, all, offset);
						view->DrawAfterChildren(
							all.Frame().OffsetByCopy(-offset.x, -offset.y));
						data->CloseViewContext();
						data->afterChildren = NULL;
					}
				}
			}
		};
		// While this is set, BeginDirect also cuts any region it computes itself to the area under
		// repair. Drawing in a hook thus stays inside what this pass reports as changed.
		paintRegion = &region;
		Painter painter{this, cr, region};
		// When the top view is not visible, the default BRect is an invalid one and Paint returns
		// at once.
		painter.Paint(top, ViewTree::OffsetInWindow(top),
			ViewTree::IsVisible(top) ? ViewTree::VisibleFrame(top) : BRect());
		paintRegion = NULL;
		if (look == B_BORDERED_WINDOW_LOOK && popUp)
			PaintBorder(cr, region);

		inUpdate = false;
		updateContext = NULL;
		cairo_destroy(cr);
		cairo_surface_flush(buffer->surface);
	}
	// The painted area joins whatever was drawn directly, and PresentDirect hands both to the host
	// in one go. The time noted next lets MessageHandled space out paints while the queue stays
	// busy.
	directDirty.Include(&region);
	lastPaint = system_time();
}


void
BWindow::Data::PaintBorder(cairo_t* cr, const BRegion& region)
{
	// A bordered window has a one-pixel frame. No window manager draws one
	// around a pop-up, so it is drawn here, over the content's outermost
	// pixels, after the views.
	cairo_save(cr);
	ClipTo(cr, region);
	cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
	cairo_set_source_rgb(cr, 0, 0, 0);
	cairo_set_line_width(cr, 1);
	// Cairo centres a line on its path, so a one-pixel line has to run through pixel centres. For
	// a frame 99 wide the path goes from 0.5 to 99.5 and covers exactly columns 0 and 99.
	cairo_rectangle(cr, 0.5, 0.5, frame.Width(), frame.Height());
	cairo_stroke(cr);
	cairo_restore(cr);
}


void
BWindow::Data::PresentDirect()
{
	if (directDirty.CountRects() == 0)
		return;
	// With no host window there is nobody to tell, so the record is dropped rather than left to
	// grow.
	if (offscreen || hostWindow == NULL) {
		directDirty.MakeEmpty();
		return;
	}
	// Emptied before the call, so that area added while Present runs is kept for the next time.
	BRegion dirty = directDirty;
	directDirty.MakeEmpty();
	hostWindow->Present(dirty);
}


void
BWindow::Data::OpenViewContext(
	const BView* view, bool after, const BRegion& clip, BPoint offset)
{
	// Only notes what a context for this view would need. The cairo context itself is made by the
	// first BeginDirect, so a view whose Draw does nothing costs none. The two counters saved here
	// tell BeginDirect later whether the clip is still right.
	CloseViewContext();
	viewContext.open = true;
	viewContext.clip = &clip;
	viewContext.offset = offset;
	viewContext.view = view;
	viewContext.afterChildren = after;
	viewContext.clipGeneration = D(view)->clipGeneration;
	viewContext.invalidations = invalidations;
	// MakeTarget may leave the previous contents untouched when it fails, so a blank target is
	// stored. BeginDirect takes a NULL surface to mean that direct pixel writes are not possible.
	if (!MakeTarget(
			cairo_get_target(updateContext), &clip, offset, &viewContext.target))
		viewContext.target = BPrivate::PixelTarget();
}


void
BWindow::Data::CloseViewContext()
{
	// Does nothing when no context is open, so OpenViewContext may call it without asking first.
	if (!viewContext.open)
		return;
	if (viewContext.cr != NULL)
		cairo_destroy(viewContext.cr);
	viewContext = ViewContext();
}


cairo_t*
BWindow::Data::BeginDirect(BView* view, bool* toBitmap)
{
	cairo_surface_t* surface = NULL;
	*toBitmap = false;
	// The prepared context serves only the view being painted, in the same pass, with its user
	// clip unchanged and nothing invalidated since. If Draw calls on another view or changes the
	// clip, the longer way below is taken. A context that is returned must go to EndDirect, which
	// undoes the save or releases the buffer's lock.
	if (inUpdate && viewContext.open && viewContext.view == view
		&& viewContext.afterChildren == (afterChildren == view)
		&& viewContext.clipGeneration == D(view)->clipGeneration
		&& viewContext.invalidations == invalidations) {
		// The same clip and offset as a new context would have.
		if (viewContext.cr == NULL) {
			cairo_t* cr = cairo_create(cairo_get_target(updateContext));
			ClipTo(cr, *viewContext.clip);
			cairo_translate(cr, viewContext.offset.x, viewContext.offset.y);
			viewContext.cr = cr;
		}
		// Each use starts from the same clip and translation. The matching cairo_restore in
		// EndDirect throws away what the drawing call changed.
		cairo_save(viewContext.cr);
		directTarget = viewContext.target;
		hasDirectTarget = directTarget.surface != NULL;
		return viewContext.cr;
	}
	// Cleared before the early returns below, so that no target from an earlier call remains in
	// force when NULL is returned.
	hasDirectTarget = false;
	if (offscreen) {
		surface = offscreenSurface;
		*toBitmap = bitmapHasAlpha;
	} else {
		if (inUpdate) {
			surface = cairo_get_target(updateContext);
		} else {
			// A hidden window draws nothing directly. Show includes the whole bounds in the update
			// region, so the views paint then.
			if (showLevel > 0)
				return NULL;
			host::BackBuffer* buffer = Buffer();
			if (buffer == NULL || buffer->surface == NULL)
				return NULL;
			// The lock is held on return and released by EndDirect. lockedBuffer records that it
			// was taken, which is not so during an update.
			buffer->lock.lock();
			lockedBuffer = buffer;
			surface = buffer->surface;
		}
	}
	if (surface == NULL)
		return NULL;

	directRegion.MakeEmpty();
	// The region comes in window coordinates, already cut by ancestors, children and the user's
	// clip. Covered children are left in only while DrawAfterChildren of this same view runs.
	ViewTree::DrawingRegion(view, &directRegion, afterChildren == view);
	if (inUpdate && paintRegion != NULL)
		directRegion.IntersectWith(paintRegion);
	if (directRegion.CountRects() == 0) {
		// The caller gets NULL and will not call EndDirect, so the lock has to be given back here
		// or the next paint would wait for ever.
		if (lockedBuffer != NULL) {
			lockedBuffer->lock.unlock();
			lockedBuffer = NULL;
		}
		return NULL;
	}
	cairo_t* cr = cairo_create(surface);
	ClipTo(cr, directRegion);
	BPoint offset = ViewTree::OffsetInWindow(view);
	cairo_translate(cr, offset.x, offset.y);
	// The target points at directRegion, a member, so it holds good until the next BeginDirect
	// refills that region. Offscreen drawing always goes through cairo.
	hasDirectTarget =
		!offscreen && MakeTarget(surface, &directRegion, offset, &directTarget);
	return cr;
}


void
BWindow::Data::EndDirect(cairo_t* context, BView*)
{
	if (context == viewContext.cr) {
		// Back to the state after OpenViewContext; the path is no part of
		// what cairo_restore brings back. A context in error serves no
		// later call.
		cairo_new_path(context);
		cairo_restore(context);
		// With view set to NULL the test in BeginDirect fails, and the following calls make
		// contexts of their own. The broken one stays in viewContext.cr until CloseViewContext
		// destroys it.
		if (cairo_status(context) != CAIRO_STATUS_SUCCESS)
			viewContext.view = NULL;
		return;
	}
	cairo_destroy(context);
	if (offscreen) {
		bitmapDirty = true;
		return;
	}
	// During an update no lock was taken and nothing is recorded, as PaintUpdate reports the whole
	// repainted region itself.
	if (lockedBuffer != NULL) {
		cairo_surface_flush(lockedBuffer->surface);
		lockedBuffer->lock.unlock();
		lockedBuffer = NULL;
		// Drawn outside an update: the host must learn of it.
		directDirty.Include(directRegion.Frame());
	}
}


void
BWindow::Data::InterestChanged()
{
	bool pointer = false;
	bool keyboard = false;
	// The sum is worked out afresh from all views, so removing one of several views with the same
	// interest leaves the interest on.
	for (BView* view : eventMaskViews) {
		uint32 mask = D(view)->eventMask;
		pointer |= (mask & B_POINTER_EVENTS) != 0;
		keyboard |= (mask & B_KEYBOARD_EVENTS) != 0;
	}
	if (Host() != NULL)
		hostWindow->SetInputInterest(pointer, keyboard);
}


void
BWindow::Data::SetMouseMaskView(BView* view, uint32 mask, uint32 options)
{
	// Either a NULL view or an empty mask ends the tracking. The host is called only if a view was
	// tracking, which lets Hide and HandleMouse end it without asking first.
	if (view == NULL || mask == 0) {
		bool had = mouseMaskView != NULL;
		mouseMaskView = NULL;
		mouseMask = 0;
		mouseMaskOptions = 0;
		if (had && hostWindow != NULL)
			hostWindow->GrabPointer(false, false);
		return;
	}
	mouseMaskView = view;
	mouseMask = mask;
	mouseMaskOptions = options;
	if (Host() != NULL) {
		hostWindow->GrabPointer(
			(mask & B_POINTER_EVENTS) != 0, (mask & B_KEYBOARD_EVENTS) != 0);
	}
}


void
BWindow::Data::ForgetView(BView* view)
{
	// Clears the references that lead back to a view, so later input is not sent to it. Focus also
	// goes from the looper's preferred handler, which would otherwise still point at the view.
	if (focus == view) {
		focus = NULL;
		window->SetPreferredHandler(NULL);
	}
	if (lastMouseMoved == view)
		lastMouseMoved = NULL;
	if (cursorView == view)
		cursorView = NULL;
	if (mouseMaskView == view)
		SetMouseMaskView(NULL, 0, 0);
	if (defaultButton == view)
		defaultButton = NULL;
	auto found = std::find(eventMaskViews.begin(), eventMaskViews.end(), view);
	if (found != eventMaskViews.end()) {
		// Taken out before InterestChanged runs, so that the view's own mask no longer counts in
		// the new sum.
		eventMaskViews.erase(found);
		InterestChanged();
	}
	for (Shortcut& shortcut : shortcuts) {
		// The shortcut stays. HandleShortcut sends its message to the window when the target is
		// NULL.
		if (shortcut.target == view)
			shortcut.target = NULL;
	}
}


// #pragma mark - BWindow


BWindow::BWindow(BRect frame, const char* title, window_type type, uint32 flags,
	uint32 workspace)
	: BLooper(ThreadName(title)),
	  data(NULL)
{
	window_look look = B_TITLED_WINDOW_LOOK;
	window_feel feel = B_NORMAL_WINDOW_FEEL;
	// The old single type is split into a look and a feel. Types not listed keep the defaults, a
	// titled window with normal feel.
	switch (type) {
		case B_MODAL_WINDOW:
			look = B_MODAL_WINDOW_LOOK;
			feel = B_MODAL_APP_WINDOW_FEEL;
			break;
		case B_DOCUMENT_WINDOW:
			look = B_DOCUMENT_WINDOW_LOOK;
			break;
		case B_BORDERED_WINDOW:
			look = B_BORDERED_WINDOW_LOOK;
			break;
		case B_FLOATING_WINDOW:
			look = B_FLOATING_WINDOW_LOOK;
			feel = B_FLOATING_APP_WINDOW_FEEL;
			break;
		default:
			break;
	}
	Init(frame, title, look, feel, flags, workspace);
	// Stored after Init, because data does not exist before it.
	data->type = type;
}


BWindow::BWindow(BRect frame, const char* title, window_look look,
	window_feel feel, uint32 flags, uint32 workspace)
	: BLooper(ThreadName(title)),
	  data(NULL)
{
	Init(frame, title, look, feel, flags, workspace);
}


void
BWindow::Init(BRect frame, const char* title, window_look look,
	window_feel feel, uint32 flags, uint32 workspace)
{
	data = new Data;
	data->window = this;
	data->looperToken = LooperAccess::TokenOf(this);
	// Tab moves between navigable views of every window, also of one
	// that holds no control.
	BPrivate::install_navigation();
	// Uses the limits a new Data starts with. The frame has to be settled before the top view is
	// made, as Bounds is computed from it.
	data->frame = SaneFrame(frame, data->minWidth, data->maxWidth,
		data->minHeight, data->maxHeight);
	data->title = title != NULL ? title : "";
	data->look = look;
	data->feel = feel;
	data->flags = flags;
	data->workspaces = workspace;
	// Taken from the flag that OffscreenWindows::Make sets around the constructor. It is needed
	// this early because the owner and the registration below depend on it.
	data->offscreen = tMakingOffscreen;
	// Tool tips and menus: borderless and never the keyboard's target.
	data->popUp = (flags & B_AVOID_FOCUS) != 0
		&& (look == B_BORDERED_WINDOW_LOOK || look == B_NO_BORDER_WINDOW_LOOK);
	if (!data->offscreen)
		data->transientFor = OwnerOf(feel);

	data->top = new BView(Bounds(), "top view", B_FOLLOW_ALL_SIDES, 0);
	auto* topData = D(data->top);
	topData->isTopView = true;
	topData->window = this;
	topData->viewColor = {255, 255, 255, 255};
	// The top view becomes a handler of this looper with the window next in its chain, so messages
	// the views do not handle end up at the window.
	AddHandler(data->top);
	data->top->SetNextHandler(this);

	if (!data->offscreen)
		BPrivate::RegisterWindow(this, this);
}


BWindow::~BWindow()
{
	// The runner goes first, so that no further pulses are sent while the views are being taken
	// down.
	delete data->pulseRunner;
	data->pulseRunner = NULL;
	if (!data->offscreen)
		BPrivate::UnregisterWindow(this);
	if (gFrontWindow.load() == this)
		gFrontWindow.store(nullptr);

	// The views leave with their hooks, then go.
	BView* top = data->top;
	// The first child is taken until none is left, as each removal shifts the rest. data and the
	// host window still exist at this point, because leaving views can reach ForgetView, which
	// uses both.
	while (top->CountChildren() > 0) {
		BView* child = top->ChildAt(0);
		top->RemoveChild(child);
		delete child;
	}
	RemoveHandler(top);
	D(top)->window = NULL;
	delete top;

	// The window owns the messages given to AddShortcut, and the shortcut entries do not delete
	// them.
	for (Data::Shortcut& shortcut : data->shortcuts)
		delete shortcut.message;
	// Destroyed after the views but before data, which the host was given as its client when the
	// window was created.
	if (data->hostWindow != NULL)
		host::Host::Get()->DestroyWindow(data->hostWindow);
	delete data;
}


void
BWindow::Quit()
{
	if (!IsLocked())
		Lock();
	// The flag keeps a second Quit from asking the application to quit again.
	if ((data->flags & B_QUIT_ON_WINDOW_CLOSE) != 0 && !data->quitting)
		be_app_messenger.SendMessage(B_QUIT_REQUESTED);
	data->quitting = true;
	if (data->hostWindow != NULL && data->showLevel <= 0)
		data->hostWindow->Hide();
	// Counts as hidden from here on, so PaintUpdate and BeginDirect do nothing more. BLooper::Quit
	// deletes the window, so no member may be touched after it.
	data->showLevel = 1;
	BLooper::Quit();
}


bool
BWindow::QuitRequested()
{
	return true;
}


BHandler*
BWindow::MessageTarget(BMessage* message, BHandler* target, bool usePreferred)
{
	// Explicit handlers keep their messages; input aimed at the window
	// goes where the pointer or the focus says.
	if (target != NULL && target != this && !usePreferred)
		return BLooper::MessageTarget(message, target, usePreferred);

	bool interest = false;
	switch (message->what) {
		case B_MOUSE_DOWN:
		case B_MOUSE_UP:
		case B_MOUSE_MOVED:
		case B_MOUSE_WHEEL_CHANGED:
		{
			// Events carrying this field are for views with a permanent event mask only. They go
			// to the window, where HandleMouse and HandleKeyDown skip the ordinary delivery.
			message->FindBool(host::kInterestField, &interest);
			if (interest)
				return this;
			// The tracking view comes before the hit test, so a drag that leaves a view, or starts
			// over another, still reports to the view that was pressed.
			if (data->mouseMaskView != NULL)
				return data->mouseMaskView;
			BPoint where;
			if (message->FindPoint("where", &where) != B_OK)
				return this;
			BView* view = FindView(where);
			return view != NULL ? (BHandler*)view : (BHandler*)this;
		}
		case host::kMsgHostPreedit:
			return data->focus != NULL ? (BHandler*)data->focus
									   : (BHandler*)this;
		case B_KEY_DOWN:
		case B_KEY_UP:
		case B_UNMAPPED_KEY_DOWN:
		case B_UNMAPPED_KEY_UP:
		case B_MODIFIERS_CHANGED:
			message->FindBool(host::kInterestField, &interest);
			if (interest)
				return this;
			return data->focus != NULL ? (BHandler*)data->focus
									   : (BHandler*)this;
		default:
			return BLooper::MessageTarget(message, target, usePreferred);
	}
}


void
BWindow::MessageHandled(bool queueEmpty)
{
	// Paint once the queue has drained, or at least every 40 ms while it
	// never does.
	if (queueEmpty || system_time() - data->lastPaint > 40000)
		data->PaintUpdate();
	// Runs after every message, painted or not, so what a hook drew directly appears without
	// waiting for the queue to drain.
	data->PresentDirect();
	if (queueEmpty)
		AccessibleWindow::Publish(this);
	// The fence is answered only after painting and presenting, so the host learns that the
	// changes before it are on their way. A negative value means none is pending.
	if (data->pendingFence >= 0) {
		int64 fence = data->pendingFence;
		data->pendingFence = -1;
		if (data->hostWindow != NULL)
			data->hostWindow->Fenced(fence, queueEmpty);
	}
}


void
BWindow::DispatchMessage(BMessage* message, BHandler* target)
{
	if (message == NULL)
		return;
	// A view that has left this window since the message was aimed at it is treated as no target
	// at all.
	BView* view = dynamic_cast<BView*>(target);
	if (view != NULL && D(view)->window != this)
		view = NULL;

	switch (message->what) {
		case B_MOUSE_DOWN:
		case B_MOUSE_UP:
		case B_MOUSE_MOVED:
			HandleMouse(message, view);
			return;

		case B_KEY_DOWN:
		case B_UNMAPPED_KEY_DOWN:
			HandleKeyDown(message, view);
			return;

		case B_KEY_UP:
		case B_UNMAPPED_KEY_UP:
		{
			bool interest = false;
			message->FindBool(host::kInterestField, &interest);
			const char* bytes = KeyBytes(message);
			if (!interest && view != NULL && !D(view)->isTopView) {
				if (message->what == B_KEY_UP)
					view->KeyUp(bytes, (int32)strlen(bytes));
				else
					view->MessageReceived(message);
			}
			// A copy is walked because KeyUp may change the views' event masks and with them the
			// list.
			std::vector<BView*> masked = data->eventMaskViews;
			for (BView* other : masked) {
				if (other != view
					&& (D(other)->eventMask & B_KEYBOARD_EVENTS) != 0
					&& message->what == B_KEY_UP)
					other->KeyUp(bytes, (int32)strlen(bytes));
			}
			return;
		}

		case host::kMsgHostFrame:
		{
			BRect frame;
			if (message->FindRect("frame", &frame) == B_OK)
				ApplyFrame(frame, true);
			return;
		}

		case B_WINDOW_ACTIVATED:
		{
			if (target != this)
				break;
			bool active = false;
			if (message->FindBool("active", &active) != B_OK)
				return;
			// Repeated notices of the same state stop here, so the hooks run once for each change.
			if (active == data->active.load())
				return;
			data->active = active;
			if (active && !data->popUp)
				gFrontWindow.store(this);
			WindowActivated(active);
			std::vector<BView*> views;
			for (BView* child : D(data->top)->children)
				CollectViews(child, views);
			for (BView* v : views) {
				// A hook called earlier in this loop may have moved a view out of the window, and
				// such a view is passed over.
				if (D(v)->window == this)
					v->WindowActivated(active);
			}
			return;
		}

		case host::kMsgHostDrop:
			HandleDrop(message);
			return;

		case host::kMsgHostAccessible:
			if (target == this) {
				AccessibleWindow::Handle(this, message);
				return;
			}
			break;

		case host::kMsgHostSync:
			if (target == this) {
				int64 fence = -1;
				message->FindInt64("fence", &fence);
				// Only remembered here. MessageHandled reports it after this message, when
				// painting has had its turn.
				data->pendingFence = fence;
				return;
			}
			break;

		case host::kMsgHostExposed:
		{
			BRect rect;
			if (message->FindRect("rect", &rect) == B_OK)
				data->Invalidate(rect);
			return;
		}

		case B_VIEW_RESIZED:
			if (view != NULL) {
				// The size comes from the view as it is now and not from the message, so with
				// several resizes queued every call reports the latest size.
				view->FrameResized(
					view->Bounds().Width(), view->Bounds().Height());
				return;
			}
			break;

		case B_VIEW_MOVED:
			if (view != NULL) {
				view->FrameMoved(view->Frame().LeftTop());
				return;
			}
			break;

		case B_WINDOW_RESIZED:
			if (target == this) {
				FrameResized(data->frame.Width(), data->frame.Height());
				return;
			}
			break;

		case B_WINDOW_MOVED:
			if (target == this) {
				FrameMoved(data->frame.LeftTop());
				return;
			}
			break;

		case BPrivate::kMsgUpdate:
			if (target == this) {
				// The message carries no work of its own. It wakes the thread, and MessageHandled
				// paints after it. Clearing the flag lets the next invalidation from another
				// thread post again.
				data->updatePosted = false;
				return;
			}
			break;

		case BPrivate::kMsgPulse:
			if (target == this) {
				std::vector<BView*> views;
				CollectViews(data->top, views);
				for (BView* v : views) {
					if (D(v)->window == this
						&& (D(v)->flags & B_PULSE_NEEDED) != 0
						&& D(v)->hideLevel == 0)
						v->Pulse();
				}
				return;
			}
			break;

		case B_ZOOM:
			if (target == this) {
				Zoom();
				return;
			}
			break;

		case B_MINIMIZE:
			if (target == this) {
				// A message without the field minimizes, and only an explicit false restores the
				// window.
				bool minimize = true;
				message->FindBool("minimize", &minimize);
				Minimize(minimize);
				return;
			}
			break;

		default:
			break;
	}
	BLooper::DispatchMessage(message, target);
}


void
BWindow::HandleMouse(BMessage* message, BView* view)
{
	bool interest = false;
	message->FindBool(host::kInterestField, &interest);
	BPoint where;
	message->FindPoint("where", &where);
	int32 buttons = 0;
	message->FindInt32("buttons", &buttons);
	BMessage dragStorage;
	const BMessage* drag = NULL;
	if (message->what == B_MOUSE_MOVED
		&& message->FindMessage(host::kDragMessageField, &dragStorage) == B_OK)
		drag = &dragStorage;
	// Interest events leave the window's record of buttons and position alone, so that record
	// describes ordinary input only.
	if (!interest) {
		data->buttons = (uint32)buttons;
		data->lastWhere = where;
	}

	auto deliver = [&](BView* to, uint32 transit) {
		// One message serves several views in turn. For each view the fields are rewritten with
		// its own coordinates, and "where" is put back after a press or release, so that the next
		// view starts from the window's.
		BPoint local = where - ViewTree::OffsetInWindow(to);
		if (message->what == B_MOUSE_MOVED) {
			// "where" stays in window coordinates for moves.
			message->RemoveName("be:view_where");
			message->AddPoint("be:view_where", local);
			message->RemoveName("be:transit");
			message->AddInt32("be:transit", (int32)transit);
			to->MouseMoved(local, transit, drag);
		} else {
			message->ReplacePoint("where", local);
			message->RemoveName("be:view_where");
			message->AddPoint("be:view_where", local);
			if (message->what == B_MOUSE_DOWN)
				to->MouseDown(local);
			else
				to->MouseUp(local);
			message->ReplacePoint("where", where);
		}
	};
	auto contains = [&](BView* v) {
		BRect visible = ViewTree::VisibleFrame(v);
		return visible.IsValid() && visible.Contains(where);
	};

	std::vector<BView*> reached;
	if (!interest) {
		if (message->what == B_MOUSE_MOVED) {
			// A tracking view gets all moves, also those outside it. Entering, moving on, leaving
			// and moving further give B_ENTERED_VIEW, B_INSIDE_VIEW, B_EXITED_VIEW and
			// B_OUTSIDE_VIEW, since lastMouseMoved is the tracker only while the pointer is
			// inside.
			BView* tracker = data->mouseMaskView;
			if (tracker != NULL && view == tracker) {
				bool inside = contains(tracker);
				BView* last = data->lastMouseMoved;
				uint32 transit;
				if (inside)
					transit = last == tracker ? B_INSIDE_VIEW : B_ENTERED_VIEW;
				else
					transit = last == tracker ? B_EXITED_VIEW : B_OUTSIDE_VIEW;
				data->lastMouseMoved = inside ? tracker : NULL;
				deliver(tracker, transit);
				reached.push_back(tracker);
			} else {
				BView* under =
					view != NULL && !D(view)->isTopView ? view : NULL;
				BView* last = data->lastMouseMoved;
				// The view left behind hears of it before the new one is entered. Its hook may
				// change the tree, which is why the window of the new view is checked again below.
				if (last != NULL && last != under && D(last)->window == this) {
					data->lastMouseMoved = NULL;
					deliver(last, B_EXITED_VIEW);
					reached.push_back(last);
				}
				if (under != NULL && D(under)->window == this) {
					uint32 transit = data->lastMouseMoved == under
						? B_INSIDE_VIEW
						: B_ENTERED_VIEW;
					data->lastMouseMoved = under;
					deliver(under, transit);
					reached.push_back(under);
				}
				// Not reached while a view tracks the pointer, so the cursor stays the same during
				// a drag.
				UpdateViewCursor(under);
			}
		} else if (view != NULL && !D(view)->isTopView) {
			deliver(view, 0);
			reached.push_back(view);
		}
	}

	// Views with a permanent pointer mask hear of every event.
	std::vector<BView*> masked = data->eventMaskViews;
	for (BView* other : masked) {
		// Views already served above are left out, so none of them hears of one event twice. The
		// mouse mask is dropped only after this loop, and the tracking view still gets the release
		// that ends it.
		if (D(other)->window != this
			|| (D(other)->eventMask & B_POINTER_EVENTS) == 0
			|| std::find(reached.begin(), reached.end(), other)
				!= reached.end())
			continue;
		deliver(other, contains(other) ? B_INSIDE_VIEW : B_OUTSIDE_VIEW);
	}

	// The mouse mask ends when the last button is up.
	if (!interest && message->what == B_MOUSE_UP && buttons == 0
		&& data->mouseMaskView != NULL)
		data->SetMouseMaskView(NULL, 0, 0);
}


void
BWindow::UpdateViewCursor(BView* under)
{
	// The cursor of the nearest view that set one with SetViewCursor; the
	// host hears only of changes, so be_app->SetCursor keeps working where
	// no view has a cursor of its own.
	BView* owner = NULL;
	for (BView* v = under; v != NULL; v = D(v)->parent) {
		if (D(v)->window == this && D(v)->hasCursor) {
			owner = v;
			break;
		}
	}
	if (owner == data->cursorView)
		return;
	data->cursorView = owner;
	// The view's own shape, as the view gave it.
	if (owner != NULL)
		host::Host::Get()->SetCursor(D(owner)->cursor, false);
	else
		host::Host::Get()->SetCursor(NULL, false);
}


bool
BWindow::HandleShortcut(BMessage* message, uint32 modifiers)
{
	int32 rawChar = 0;
	message->FindInt32("raw_char", &rawChar);
	const char* bytes = KeyBytes(message);
	// The character without modifiers is preferred, since Control or Option may change "bytes".
	// The uint8 cast keeps a byte above 127 from becoming a huge number by sign extension: 0xC3
	// gives 195, which the lower-casing below leaves alone.
	uint32 key = rawChar != 0 ? (uint32)rawChar : (uint8)bytes[0];
	if (key < 128)
		key = (uint8)BPrivate::AsciiLower((char)key);
	const uint32 kRelevant =
		B_SHIFT_KEY | B_COMMAND_KEY | B_CONTROL_KEY | B_OPTION_KEY;
	// Only these four keys count, so a lock key being on does not keep a shortcut from matching.
	uint32 pressed = modifiers & kRelevant;

	// Menus are asked first, then the window's own shortcuts, then the fixed ones. MenusBeginning
	// runs before the lookup so that the window can bring its items up to date.
	if (data->menuShortcuts) {
		MenusBeginning();
		bool taken = data->menuShortcuts(key, pressed);
		MenusEnded();
		if (taken)
			return true;
	}
	for (Data::Shortcut& shortcut : data->shortcuts) {
		if (shortcut.key == key
			&& (shortcut.modifiers & kRelevant) == pressed) {
			// The stored message stays for the next press, and a copy is posted with the time
			// added.
			BMessage* copy = new BMessage(*shortcut.message);
			copy->AddInt64("when", system_time());
			BHandler* target =
				shortcut.target != NULL ? shortcut.target : (BHandler*)this;
			LooperAccess::PostOwned(this, copy, target);
			return true;
		}
	}
	// The fixed shortcuts need Command and nothing else, so Command-Shift-C is left to the views
	// as an ordinary key.
	if (pressed != B_COMMAND_KEY)
		return false;
	switch (key) {
		case 'q':
		{
			BMessage quit(B_QUIT_REQUESTED);
			quit.AddBool("shortcut", true);
			be_app_messenger.SendMessage(&quit);
			return true;
		}
		case 'w':
			// On a window that cannot be closed the key is still taken, so it does not reach the
			// focus view as typed text.
			if ((data->flags & B_NOT_CLOSABLE) == 0)
				PostMessage(B_QUIT_REQUESTED);
			return true;
		case 'x':
		case 'c':
		case 'v':
		case 'a':
		{
			uint32 what = key == 'x' ? B_CUT
				: key == 'c'         ? B_COPY
				: key == 'v'         ? B_PASTE
									 : B_SELECT_ALL;
			BMessage* command = new BMessage(what);
			command->AddInt64("when", system_time());
			// Queued, as any message to the focus view, but next: keys
			// typed after the shortcut and queued already act after it.
			LooperAccess::PostNext(this, command, NULL, true);
			return true;
		}
	}
	return false;
}


void
BWindow::HandleKeyDown(BMessage* message, BView* view)
{
	bool interest = false;
	message->FindBool(host::kInterestField, &interest);
	const char* bytes = KeyBytes(message);
	int32 length = (int32)strlen(bytes);
	int32 modifiersValue = 0;
	message->FindInt32("modifiers", &modifiersValue);
	uint32 mods = (uint32)modifiersValue;

	BView* reached = NULL;
	if (!interest) {
		// A shortcut that is taken ends here, and neither the focus view nor the views with a
		// keyboard mask see the key.
		if ((mods & B_COMMAND_KEY) != 0 && HandleShortcut(message, mods))
			return;
		if (message->what == B_KEY_DOWN && length == 1 && bytes[0] == B_ESCAPE
			&& (data->flags & B_CLOSE_ON_ESCAPE) != 0) {
			PostMessage(B_QUIT_REQUESTED);
			return;
		}
		// F10 alone opens the key menu bar's first menu, to go on with the
		// arrow keys.
		int32 key = 0;
		message->FindInt32("key", &key);
		if (message->what == B_KEY_DOWN && length == 1
			&& bytes[0] == B_FUNCTION_KEY && key == B_F10_KEY
			&& (mods
				   & (B_SHIFT_KEY | B_COMMAND_KEY | B_CONTROL_KEY
					   | B_OPTION_KEY))
				== 0
			&& data->keyMenuBar != NULL && !data->keyMenuBar->IsHidden()
			&& data->keyMenuBar->CountItems() > 0) {
			BPrivate::MenuAccess::OpenBarItem(data->keyMenuBar, 0, true);
			return;
		}
		if (view != NULL && !D(view)->isTopView) {
			if (message->what == B_KEY_DOWN)
				view->KeyDown(bytes, length);
			else
				view->MessageReceived(message);
			reached = view;
		} else if (message->what == B_KEY_DOWN) {
			// Enter reaches the default button only when no view has the focus. A focused view
			// gets the key instead and has to deal with it itself.
			if (length == 1 && bytes[0] == B_ENTER
				&& data->defaultButton != NULL) {
				data->defaultButton->KeyDown(bytes, length);
				reached = data->defaultButton;
			} else if (length == 1 && bytes[0] == B_TAB) {
				WindowAccess::Navigate(this, NULL, mods);
			}
		}
	}
	if (message->what != B_KEY_DOWN)
		return;
	std::vector<BView*> masked = data->eventMaskViews;
	// The view served above is skipped, so a focus view that also has a keyboard mask gets each
	// key once.
	for (BView* other : masked) {
		if (other != reached && D(other)->window == this
			&& (D(other)->eventMask & B_KEYBOARD_EVENTS) != 0)
			other->KeyDown(bytes, length);
	}
}


void
BWindow::HandleDrop(BMessage* message)
{
	BMessage* dropped = new BMessage;
	if (message->FindMessage("message", dropped) != B_OK) {
		delete dropped;
		return;
	}
	BPoint screenWhere;
	BPoint offset;
	message->FindPoint("screen_where", &screenWhere);
	message->FindPoint("offset", &offset);
	BMessenger replyTo;
	message->FindMessenger(host::kReplyToField, &replyTo);
	MessageAccess::SetDropped(dropped, screenWhere, offset);

	// The drop comes in screen coordinates and is brought into the window's for the hit test.
	// Where no view lies under it, the window itself is the target.
	BView* view = FindView(ConvertFromScreen(screenWhere));
	BHandler* target = view != NULL ? (BHandler*)view : (BHandler*)this;
	LooperAccess::Post(
		data->looperToken, LooperAccess::TokenOf(target), dropped, replyTo, 0);
}


void
BWindow::ApplyFrame(BRect frame, bool fromHost)
{
	frame = SaneFrame(frame, data->minWidth, data->maxWidth, data->minHeight,
		data->maxHeight);
	BRect old = data->frame;
	// An unchanged frame ends here, so when the host reports back a frame that was set from this
	// side, no second round of hooks or messages follows.
	if (frame == old)
		return;
	float dw = frame.Width() - old.Width();
	float dh = frame.Height() - old.Height();
	data->frame = frame;
	if (dw != 0 || dh != 0) {
		// The children follow through the top view's resizing, and then the whole window is
		// repainted. A mere move paints nothing.
		data->top->ResizeTo(frame.Width(), frame.Height());
		data->Invalidate(Bounds());
	}
	if (!fromHost) {
		if (data->hostWindow != NULL)
			data->hostWindow->SetFrame(frame);
		// The hooks follow as they would for a user's change: later, in
		// the window's thread.
		if (dw != 0 || dh != 0) {
			BMessage* resized = new BMessage(B_WINDOW_RESIZED);
			resized->AddInt64("when", system_time());
			resized->AddInt32("width", (int32)frame.Width());
			resized->AddInt32("height", (int32)frame.Height());
			LooperAccess::PostOwned(this, resized, this);
		}
		if (frame.LeftTop() != old.LeftTop()) {
			BMessage* moved = new BMessage(B_WINDOW_MOVED);
			moved->AddInt64("when", system_time());
			moved->AddPoint("where", frame.LeftTop());
			LooperAccess::PostOwned(this, moved, this);
		}
		return;
	}
	// The host already has this frame and the message is being handled in the window's thread, so
	// nothing is sent back and the hooks are called at once.
	if (dw != 0 || dh != 0)
		FrameResized(frame.Width(), frame.Height());
	if (frame.LeftTop() != old.LeftTop())
		FrameMoved(frame.LeftTop());
}


void
BWindow::MessageReceived(BMessage* message)
{
	BLooper::MessageReceived(message);
}


void
BWindow::AddChild(BView* child, BView* before)
{
	data->top->AddChild(child, before);
}


bool
BWindow::RemoveChild(BView* child)
{
	return data->top->RemoveChild(child);
}


int32
BWindow::CountChildren() const
{
	return data->top->CountChildren();
}


BView*
BWindow::ChildAt(int32 index) const
{
	return data->top->ChildAt(index);
}


BView*
BWindow::FindView(BPoint point) const
{
	BView* found = FindDeepest(data->top, point);
	// The hidden top view is never the answer.
	if (found == data->top)
		return NULL;
	return found;
}


BView*
BWindow::FindView(const char* name) const
{
	for (BView* child : D(data->top)->children) {
		BView* found = child->FindView(name);
		if (found != NULL)
			return found;
	}
	return NULL;
}


BView*
BWindow::CurrentFocus() const
{
	return data->focus;
}


BView*
BWindow::LastMouseMovedView() const
{
	return data->lastMouseMoved;
}


void
BWindow::Show()
{
	bool startThread = false;
	if (Lock()) {
		// Show and Hide nest. The window is hidden while the level is above zero, so after two
		// Hide calls it takes two Show calls to appear, and only the step to exactly zero does any
		// work.
		data->showLevel--;
		if (data->showLevel == 0 && !data->offscreen) {
			host::HostWindow* hostWindow = data->Host();
			// The whole window is marked, as painting was held back while it was hidden.
			data->updateRegion.Include(Bounds());
			if (hostWindow != NULL)
				hostWindow->Show();
			if (!data->popUp)
				gFrontWindow.store(this);
			if (!data->started) {
				// The first paint waits for nothing but the thread.
				data->started = true;
				// Run is put off until the lock is released at the end. Offscreen windows never
				// get here, so they have no thread.
				startThread = true;
				data->updatePosted = true;
				LooperAccess::PostOwned(
					this, new BMessage(BPrivate::kMsgUpdate), NULL);
			} else if (!LooperAccess::IsLooperThread(this)
				&& !data->updatePosted) {
				data->updatePosted = true;
				LooperAccess::PostOwned(
					this, new BMessage(BPrivate::kMsgUpdate), NULL);
			}
		}
		Unlock();
	}
	// The first Show starts the thread, which takes over the lock the
	// constructor gave.
	if (startThread)
		Run();
}


void
BWindow::Hide()
{
	if (!Lock())
		return;
	data->showLevel++;
	if (data->showLevel == 1) {
		if (data->hostWindow != NULL)
			data->hostWindow->Hide();
		// Ends any tracking and its grab, which would otherwise keep the pointer tied to a window
		// no longer on screen.
		data->SetMouseMaskView(NULL, 0, 0);
		if (gFrontWindow.load() == this)
			gFrontWindow.store(nullptr);
	}
	Unlock();
}


bool
BWindow::IsHidden() const
{
	return data->showLevel > 0;
}


void
BWindow::Minimize(bool minimize)
{
	// The flag forbids minimizing only. Restoring always goes through.
	if ((data->flags & B_NOT_MINIMIZABLE) != 0 && minimize)
		return;
	data->minimized = minimize;
	if (data->hostWindow != NULL)
		data->hostWindow->Minimize(minimize);
}


bool
BWindow::IsMinimized() const
{
	return data->minimized;
}


void
BWindow::Zoom(BPoint origin, float width, float height)
{
	MoveTo(origin);
	ResizeTo(width, height);
}


void
BWindow::Zoom()
{
	if ((data->flags & B_NOT_ZOOMABLE) != 0)
		return;
	BScreen screen(this);
	BRect area = screen.Frame();
	// The screen may be larger than the window is allowed to be, and the window then takes its
	// largest size at the screen's top left corner.
	float width = std::min(area.Width(), data->maxWidth);
	float height = std::min(area.Height(), data->maxHeight);
	Zoom(area.LeftTop(), width, height);
}


BRect
BWindow::Frame() const
{
	return data->frame;
}


BRect
BWindow::Bounds() const
{
	return BRect(0, 0, data->frame.Width(), data->frame.Height());
}


void
BWindow::MoveBy(float dx, float dy)
{
	MoveTo(data->frame.left + dx, data->frame.top + dy);
}


void
BWindow::MoveTo(BPoint point)
{
	MoveTo(point.x, point.y);
}


void
BWindow::MoveTo(float x, float y)
{
	if (!Lock())
		return;
	ApplyFrame(data->frame.OffsetToCopy(x, y), false);
	Unlock();
}


void
BWindow::ResizeBy(float dx, float dy)
{
	ResizeTo(data->frame.Width() + dx, data->frame.Height() + dy);
}


void
BWindow::ResizeTo(float width, float height)
{
	if (!Lock())
		return;
	BRect frame = data->frame;
	// A width that is not finite keeps the current one, whereas SaneFrame would fall back to the
	// minimum.
	frame.right = frame.left
		+ Clamp(width, data->minWidth, data->maxWidth, frame.Width());
	frame.bottom = frame.top
		+ Clamp(height, data->minHeight, data->maxHeight, frame.Height());
	ApplyFrame(frame, false);
	Unlock();
}


void
BWindow::SetSizeLimits(
	float minWidth, float maxWidth, float minHeight, float maxHeight)
{
	if (!Lock())
		return;
	// Limits are sizes a window can have.
	minWidth = Clamp(minWidth, 0, kMaxWindowSide - 1, 0);
	minHeight = Clamp(minHeight, 0, kMaxWindowSide - 1, 0);
	// A maximum that is not finite leaves the old maximum in force. Large finite values are kept
	// as given, and SaneFrame cuts them to the largest window when a frame is applied.
	maxWidth = Clamp(maxWidth, 0, FLT_MAX, data->maxWidth);
	maxHeight = Clamp(maxHeight, 0, FLT_MAX, data->maxHeight);
	// The minimum wins over a smaller maximum: 200 and 100 become 200 and 200.
	if (maxWidth < minWidth)
		maxWidth = minWidth;
	if (maxHeight < minHeight)
		maxHeight = minHeight;
	data->minWidth = minWidth;
	data->maxWidth = maxWidth;
	data->minHeight = minHeight;
	data->maxHeight = maxHeight;
	if (data->hostWindow != NULL)
		data->hostWindow->SetSizeLimits(
			minWidth, maxWidth, minHeight, maxHeight);
	// The current size obeys the new limits at once.
	float width = data->frame.Width();
	float height = data->frame.Height();
	float clampedWidth = std::max(minWidth, std::min(width, maxWidth));
	float clampedHeight = std::max(minHeight, std::min(height, maxHeight));
	// Done after the new limits are stored, as ResizeTo clamps to them. It takes the looper's lock
	// a second time, which nests.
	if (clampedWidth != width || clampedHeight != height)
		ResizeTo(clampedWidth, clampedHeight);
	Unlock();
}


void
BWindow::GetSizeLimits(
	float* minWidth, float* maxWidth, float* minHeight, float* maxHeight)
{
	if (minWidth != NULL)
		*minWidth = data->minWidth;
	if (maxWidth != NULL)
		*maxWidth = data->maxWidth;
	if (minHeight != NULL)
		*minHeight = data->minHeight;
	if (maxHeight != NULL)
		*maxHeight = data->maxHeight;
}


void
BWindow::SetZoomLimits(float, float)
{
}


void
BWindow::CenterOnScreen()
{
	BScreen screen(this);
	BRect area = screen.Frame();
	// Half the spare room goes on either side. On a screen 1919 wide a window 99 wide starts at
	// (1919 - 99) / 2 = 910 and ends at 1009, which leaves 910 on the right as well.
	MoveTo(area.left + Round((area.Width() - data->frame.Width()) / 2),
		area.top + Round((area.Height() - data->frame.Height()) / 2));
}


const char*
BWindow::Title() const
{
	return data->title.c_str();
}


void
BWindow::SetTitle(const char* title)
{
	if (!Lock())
		return;
	data->title = title != NULL ? title : "";
	// The looper's thread name follows the title, shortened by ThreadName where needed.
	SetName(ThreadName(data->title.c_str()));
	if (data->hostWindow != NULL)
		data->hostWindow->SetTitle(data->title.c_str());
	Unlock();
}


window_look
BWindow::Look() const
{
	return data->look;
}


status_t
BWindow::SetLook(window_look look)
{
	// The host takes look, feel and flags together, so each of the three setters passes all of
	// them. Before the host window exists the value is only stored, and Host uses it at creation.
	data->look = look;
	if (data->hostWindow != NULL)
		data->hostWindow->SetLookFeelFlags(data->look, data->feel, data->flags);
	return B_OK;
}


window_feel
BWindow::Feel() const
{
	return data->feel;
}


status_t
BWindow::SetFeel(window_feel feel)
{
	data->feel = feel;
	if (data->hostWindow != NULL)
		data->hostWindow->SetLookFeelFlags(data->look, data->feel, data->flags);
	return B_OK;
}


window_type
BWindow::Type() const
{
	return data->type;
}


status_t
BWindow::SetType(window_type type)
{
	data->type = type;
	return B_OK;
}


uint32
BWindow::Flags() const
{
	return data->flags;
}


status_t
BWindow::SetFlags(uint32 flags)
{
	data->flags = flags;
	if (data->hostWindow != NULL)
		data->hostWindow->SetLookFeelFlags(data->look, data->feel, data->flags);
	return B_OK;
}


uint32
BWindow::Workspaces() const
{
	return data->workspaces;
}


void
BWindow::SetWorkspaces(uint32 workspaces)
{
	data->workspaces = workspaces;
}


void
BWindow::Activate(bool active)
{
	if (!active || IsHidden())
		return;
	// The front window is recorded at once, while IsActive changes only when the host's
	// B_WINDOW_ACTIVATED arrives. A pop-up is never recorded, so the window below it still counts
	// as front.
	if (!data->popUp)
		gFrontWindow.store(this);
	if (data->hostWindow != NULL)
		data->hostWindow->Activate();
}


bool
BWindow::IsActive() const
{
	return data->active.load();
}


bool
BWindow::IsFront() const
{
	return !IsHidden() && gFrontWindow.load() == this;
}


void
BWindow::FrameMoved(BPoint)
{
}


void
BWindow::FrameResized(float, float)
{
}


void
BWindow::WindowActivated(bool)
{
}


void
BWindow::WorkspacesChanged(uint32, uint32)
{
}


void
BWindow::WorkspaceActivated(int32, bool)
{
}


void
BWindow::ScreenChanged(BRect, color_space)
{
}


void
BWindow::MenusBeginning()
{
}


void
BWindow::MenusEnded()
{
}


void
BWindow::BeginViewTransaction()
{
	// Transactions nest. PaintUpdate does nothing while any is open, and the invalidated area
	// gathers meanwhile.
	data->transactions++;
}


void
BWindow::EndViewTransaction()
{
	// A surplus call is ignored, as a negative count would make the next transaction count for
	// nothing.
	if (data->transactions > 0)
		data->transactions--;
	if (data->transactions == 0 && data->updateRegion.CountRects() > 0
		&& data->started && !LooperAccess::IsLooperThread(this)
		&& !data->updatePosted) {
		// In the window's own thread no message is needed, since MessageHandled paints after the
		// current one.
		data->updatePosted = true;
		LooperAccess::PostOwned(this, new BMessage(BPrivate::kMsgUpdate), NULL);
	}
}


void
BWindow::Flush() const
{
	// For a bitmap's window the drawing is copied out to the bitmap. For others only what has been
	// drawn already is handed on, and pending updates stay pending.
	if (data->offscreen) {
		BPrivate::BitmapAccess::CopyOut(data->bitmap);
		return;
	}
	data->PresentDirect();
}


void
BWindow::Sync() const
{
	Flush();
}


void
BWindow::UpdateIfNeeded()
{
	// Only a caller that holds the lock may paint from here. In a view transaction, or with
	// updates disabled, PaintUpdate still does nothing.
	if (!IsLocked())
		return;
	data->PaintUpdate();
	data->PresentDirect();
}


void
BWindow::DisableUpdates()
{
	data->updatesDisabled++;
}


void
BWindow::EnableUpdates()
{
	if (data->updatesDisabled > 0)
		data->updatesDisabled--;
	if (data->updatesDisabled == 0 && data->updateRegion.CountRects() > 0
		&& data->started && !LooperAccess::IsLooperThread(this)
		&& !data->updatePosted) {
		data->updatePosted = true;
		LooperAccess::PostOwned(this, new BMessage(BPrivate::kMsgUpdate), NULL);
	}
}


bool
BWindow::NeedsUpdate() const
{
	return data->updateRegion.CountRects() > 0;
}


void
BWindow::AddShortcut(uint32 key, uint32 modifiers, BMessage* message)
{
	AddShortcut(key, modifiers, message, NULL);
}


void
BWindow::AddShortcut(
	uint32 key, uint32 modifiers, BMessage* message, BHandler* target)
{
	if (message == NULL)
		return;
	if (key < 128)
		key = (uint8)BPrivate::AsciiLower((char)key);
	// A combination has one shortcut at a time, so an older one and its message are deleted first.
	RemoveShortcut(key, modifiers);
	// Command is always added and the key is lower case, which is the form HandleShortcut compares
	// with: 'S' with B_SHIFT_KEY is found as 's' with Shift and Command. The window owns the
	// message from here on.
	data->shortcuts.push_back(
		{key, modifiers | B_COMMAND_KEY, message, target});
}


void
BWindow::RemoveShortcut(uint32 key, uint32 modifiers)
{
	if (key < 128)
		key = (uint8)BPrivate::AsciiLower((char)key);
	const uint32 kRelevant =
		B_SHIFT_KEY | B_COMMAND_KEY | B_CONTROL_KEY | B_OPTION_KEY;
	// Brought into the same form as in AddShortcut, so the caller may leave out Command here too.
	modifiers = (modifiers | B_COMMAND_KEY) & kRelevant;
	for (auto it = data->shortcuts.begin(); it != data->shortcuts.end(); ++it) {
		if (it->key == key && (it->modifiers & kRelevant) == modifiers) {
			delete it->message;
			data->shortcuts.erase(it);
			return;
		}
	}
}


void
BWindow::SetKeyMenuBar(BMenuBar* bar)
{
	data->keyMenuBar = bar;
}


BMenuBar*
BWindow::KeyMenuBar() const
{
	return data->keyMenuBar;
}


void
BWindow::SetDefaultButton(BView* button)
{
	BView* old = data->defaultButton;
	data->defaultButton = button;
	// Both buttons are redrawn, the old one to lose its default mark and the new one to gain it.
	// Setting the same button again redraws it once.
	if (old != NULL && old != button)
		old->Invalidate();
	if (button != NULL)
		button->Invalidate();
}


BView*
BWindow::DefaultButton() const
{
	return data->defaultButton;
}


void
BWindow::SetPulseRate(bigtime_t rate)
{
	if (rate < 0)
		return;
	data->pulseRate = rate;
	if (data->offscreen)
		return;
	// The old runner is always removed, so a rate of zero stops the pulse and any other rate
	// replaces it. The count of -1 makes the new one repeat without end.
	delete data->pulseRunner;
	data->pulseRunner = NULL;
	if (rate > 0) {
		BMessage pulse(BPrivate::kMsgPulse);
		data->pulseRunner =
			new BMessageRunner(BMessenger(this), &pulse, rate, -1);
	}
}


bigtime_t
BWindow::PulseRate() const
{
	return data->pulseRate;
}


BPoint
BWindow::ConvertToScreen(BPoint windowPoint) const
{
	// The frame's left top corner is the window's (0, 0) on the screen: with the frame at (100,
	// 50) the point (5, 5) becomes (105, 55). ConvertFromScreen takes the same corner away again.
	return windowPoint + data->frame.LeftTop();
}


void
BWindow::ConvertToScreen(BPoint* windowPoint) const
{
	*windowPoint += data->frame.LeftTop();
}


BPoint
BWindow::ConvertFromScreen(BPoint screenPoint) const
{
	return screenPoint - data->frame.LeftTop();
}


void
BWindow::ConvertFromScreen(BPoint* screenPoint) const
{
	*screenPoint -= data->frame.LeftTop();
}


BRect
BWindow::ConvertToScreen(BRect windowRect) const
{
	return windowRect.OffsetByCopy(data->frame.left, data->frame.top);
}


void
BWindow::ConvertToScreen(BRect* windowRect) const
{
	windowRect->OffsetBy(data->frame.LeftTop());
}


BRect
BWindow::ConvertFromScreen(BRect screenRect) const
{
	return screenRect.OffsetByCopy(-data->frame.left, -data->frame.top);
}


void
BWindow::ConvertFromScreen(BRect* screenRect) const
{
	screenRect->OffsetBy(-data->frame.left, -data->frame.top);
}


bool
BWindow::IsModal() const
{
	return data->feel == B_MODAL_SUBSET_WINDOW_FEEL
		|| data->feel == B_MODAL_APP_WINDOW_FEEL
		|| data->feel == B_MODAL_ALL_WINDOW_FEEL;
}


bool
BWindow::IsFloating() const
{
	return data->feel == B_FLOATING_SUBSET_WINDOW_FEEL
		|| data->feel == B_FLOATING_APP_WINDOW_FEEL
		|| data->feel == B_FLOATING_ALL_WINDOW_FEEL;
}


// #pragma mark - offscreen windows


namespace BPrivate {

BWindow*
OffscreenWindows::Make(BRect bounds)
{
	// Init reads the flag during construction, so it has to be set before the window is made.
	// Being thread_local, it does not touch windows that other threads create at the same moment,
	// and it is cleared so that this thread's next window is an ordinary one.
	tMakingOffscreen = true;
	BWindow* window = new BWindow(
		bounds, "offscreen", B_NO_BORDER_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL, 0);
	tMakingOffscreen = false;
	return window;
}

} // namespace BPrivate
