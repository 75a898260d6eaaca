/*
 * The private state of BWindow, shared by the window, its views and the
 * bitmaps that draw through offscreen windows.
 */
#ifndef INTERFACE_WINDOW_DATA_H
#define INTERFACE_WINDOW_DATA_H

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <cairo.h>

#include <Messenger.h>
#include <Region.h>
#include <Window.h>

#include "host/AccessibleTree.h"
#include "host/Host.h"
#include "interface/Painter.h"
#include "interface/WindowPrivate.h"

class BBitmap;
class BMessageRunner;

namespace BPrivate {

// Private message codes of the window.
enum { kMsgUpdate = '_UPD', kMsgPulse = '_wPL' };

} // namespace BPrivate


struct BWindow::Data : public host::HostWindowClient {
	BWindow* window = nullptr;
	int32 looperToken = 0;

	host::HostWindow* hostWindow = nullptr;
	// Offscreen windows draw into the bitmap's surface instead.
	bool offscreen = false;
	BBitmap* bitmap = nullptr;
	cairo_surface_t* offscreenSurface = nullptr;

	BView* top = nullptr;

	BRect frame;
	std::string title;
	window_look look = B_TITLED_WINDOW_LOOK;
	window_feel feel = B_NORMAL_WINDOW_FEEL;
	window_type type = B_TITLED_WINDOW;
	uint32 flags = 0;
	uint32 workspaces = B_CURRENT_WORKSPACE;
	float minWidth = 0;
	float maxWidth = 32768;
	float minHeight = 0;
	float maxHeight = 32768;
	bool popUp = false;
	host::WindowParams::PopUpKind popUpKind = host::WindowParams::kToolTip;
	// The window this one belongs to, for the desktop (never called).
	const host::HostWindowClient* transientFor = nullptr;

	// Hidden while above zero.
	int32 showLevel = 1;
	bool started = false;
	bool quitting = false;
	std::atomic<bool> active{false};
	bool minimized = false;

	BView* focus = nullptr;
	BView* lastMouseMoved = nullptr;
	// The view whose SetViewCursor shape the host shows, NULL for none.
	BView* cursorView = nullptr;
	// SetMouseEventMask: the view and the mask it had before.
	BView* mouseMaskView = nullptr;
	uint32 mouseMask = 0;
	uint32 mouseMaskOptions = 0;
	// Views with a permanent event mask.
	std::vector<BView*> eventMaskViews;
	uint32 buttons = 0;
	BPoint lastWhere;

	BRegion updateRegion;
	// Drawn outside an update (Draw called directly), not yet presented.
	BRegion directDirty;
	bool updatePosted = false;
	bool inUpdate = false;
	cairo_t* updateContext = nullptr;
	// The area being painted by the update in progress.
	const BRegion* paintRegion = nullptr;
	// The view whose DrawAfterChildren runs (it may paint over children).
	BView* afterChildren = nullptr;
	// Held between BeginDirect and EndDirect outside updates.
	host::BackBuffer* lockedBuffer = nullptr;
	BRegion directRegion;
	// While an update runs one view's Draw (or DrawAfterChildren): a
	// context already clipped and translated for that view, which each of
	// its drawing calls takes between cairo_save and cairo_restore. It
	// holds while neither the view's clipping nor the tree changes
	// (invalidations counts both).
	struct ViewContext {
		// Made at the view's first drawing call: many views draw nothing.
		cairo_t* cr = nullptr;
		bool open = false;
		// The area the view paints (owned by the update) and its origin,
		// for making cr.
		const BRegion* clip = nullptr;
		BPoint offset;
		const BView* view = nullptr;
		bool afterChildren = false;
		uint32 clipGeneration = 0;
		uint32 invalidations = 0;
		// Its clipping and offset, for the painter to fill into itself;
		// no surface when they are not whole pixels.
		BPrivate::PixelTarget target;
	} viewContext;
	// The context BeginDirect returned last, as a pixel target, or none.
	BPrivate::PixelTarget directTarget;
	bool hasDirectTarget = false;
	uint32 invalidations = 0;
	// Offscreen: whether the bitmap keeps alpha, and whether its pixels
	// changed since they were last copied to it.
	bool bitmapHasAlpha = false;
	bool bitmapDirty = false;
	int32 updatesDisabled = 0;
	int32 transactions = 0;
	bigtime_t lastPaint = 0;

	struct Shortcut {
		uint32 key;
		uint32 modifiers;
		BMessage* message;
		BHandler* target;
	};
	std::vector<Shortcut> shortcuts;
	BPrivate::WindowAccess::ShortcutHandler menuShortcuts;
	BMenuBar* keyMenuBar = nullptr;
	BView* defaultButton = nullptr;

	// A kMsgHostSync fence to answer after the next paint, -1 for none.
	int64 pendingFence = -1;

	// The accessible tree last handed to the host, NULL for none.
	std::shared_ptr<const host::AccessibleTree> accessibleTree;

	bigtime_t pulseRate = 500000;
	BMessageRunner* pulseRunner = nullptr;

	// HostWindowClient.
	virtual void PostHostEvent(BMessage* message) override;

	// Painting.
	void Invalidate(BRect windowRect);
	void PaintUpdate();
	void PaintBorder(cairo_t* cr, const BRegion& region);
	void PresentDirect();
	// A cairo context for drawing by view outside an update: clipped to
	// where the view may paint, translated to its coordinates; NULL when
	// nothing can be drawn. The buffer lock is held until EndDirect.
	cairo_t* BeginDirect(BView* view, bool* toBitmap);
	void EndDirect(cairo_t* context, BView* view);
	// Around a view's Draw in an update: clip is the area it paints, in
	// window coordinates, offset its origin in the window.
	void OpenViewContext(const BView* view, bool afterChildren,
		const BRegion& clip, BPoint offset);
	void CloseViewContext();
	// What the context BeginDirect returned last draws on, for painting
	// into it directly; NULL when that is not a whole-pixel window buffer.
	const BPrivate::PixelTarget*
	DirectTarget() const
	{
		return hasDirectTarget ? &directTarget : nullptr;
	}
	// A context for drawing by view inside an update.
	cairo_t* UpdateContextFor(BView* view);

	// The host window, made when first needed.
	host::HostWindow* Host();
	host::BackBuffer* Buffer();

	// Input routing helpers.
	void InterestChanged();
	void SetMouseMaskView(BView* view, uint32 mask, uint32 options);
	void ForgetView(BView* view);
};

#endif // INTERFACE_WINDOW_DATA_H
