/*
 * The private state of BView, shared by the view, the window and the
 * bitmap sources of the interface kit.
 */
#ifndef INTERFACE_VIEW_DATA_H
#define INTERFACE_VIEW_DATA_H

#include <vector>

#include <Region.h>
#include <View.h>

#include "interface/Painter.h"

struct BView::Data {
	BRect frame;
	// Bounds().LeftTop(): the scrolling offset.
	BPoint scroll;
	uint32 resizingMode = 0;
	uint32 flags = 0;

	BView* parent = nullptr;
	BWindow* window = nullptr;
	std::vector<BView*> children;
	bool isTopView = false;

	// Hidden while above zero; Hide and Show nest.
	int32 hideLevel = 0;

	rgb_color viewColor = {255, 255, 255, 255};
	BPrivate::DrawState state;
	std::vector<BPrivate::DrawState> stateStack;
	std::vector<BRegion*> clipStack;
	// ConstrainClippingRegion, in view coordinates; NULL when none.
	BRegion* userClip = nullptr;
	// Changes whenever userClip does.
	uint32 clipGeneration = 0;

	uint32 eventMask = 0;
	uint32 eventOptions = 0;

	using Line = BPrivate::ColoredLine;
	bool inLineArray = false;
	int32 lineArrayCapacity = 0;
	std::vector<Line> lines;

	// The view's cursor (68 bytes) while the pointer is over it.
	bool hasCursor = false;
	uint8 cursor[68];

	Data() = default;
	~Data() { delete userClip; }
};

namespace BPrivate {

// Tree helpers used by the window.
struct ViewTree {
	// Views in the window from the top view's point of view: the offset of
	// the view's (0, 0) in window coordinates.
	static BPoint OffsetInWindow(const BView* view);
	// The view's frame in window coordinates, cut by its ancestors; empty
	// when it or an ancestor is hidden.
	static BRect VisibleFrame(const BView* view);
	// Where the view may paint: its visible frame minus its visible
	// children's frames (all of it with withChildren), in window
	// coordinates, cut by its own clipping region.
	static void DrawingRegion(
		const BView* view, BRegion* region, bool withChildren);
	static bool IsVisible(const BView* view);
	// Called by the window when a view is attached or detached.
	static void Attach(BView* view, BWindow* window);
	static void Detach(BView* view);
	// The parent was resized by (dw, dh): follow the resizing mode.
	static void ParentResized(BView* view, float dw, float dh);
};

} // namespace BPrivate

#endif // INTERFACE_VIEW_DATA_H
