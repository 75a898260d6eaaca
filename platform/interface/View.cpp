/*
 * BView: the view tree, geometry, drawing state and drawing calls, input
 * hooks and event masks. The window routes events and runs updates; see
 * Window.cpp.
 */
#include <View.h>

#include <math.h>
#include <string.h>

#include <algorithm>

#include <AppDefs.h>
#include <Bitmap.h>
#include <Cursor.h>
#include <Looper.h>
#include <Message.h>
#include <MessageQueue.h>
#include <Messenger.h>
#include <Region.h>
#include <String.h>
#include <Window.h>

#include "app/LooperPrivate.h"
#include "host/Host.h"
#include "interface/Painter.h"
#include "interface/ViewData.h"
#include "interface/WindowData.h"
#include "interface/WindowPrivate.h"

using BPrivate::DrawState;
using BPrivate::Painter;
using BPrivate::ViewAccess;
using BPrivate::ViewTree;
using BPrivate::WindowAccess;


namespace {

// Shorthand for a view's private data, which lets the free functions and lambdas here reach views
// other than their own.
auto
D(const BView* view)
{
	return ViewAccess::DataOf(view);
}


auto
W(const BWindow* window)
{
	return WindowAccess::DataOf(window);
}


// Runs a drawing operation on the view's window buffer (or bitmap), in
// an update or directly.
template <typename Operation>
void
Paint(const BView* view, Operation operation)
{
	// A view outside a window draws nothing and reports nothing. The state is handed to the
	// painter as it stands now, so colour, font or mode must be set before the drawing call.
	auto* data = D(view);
	if (data->window == NULL)
		return;
	auto* windowData = W(data->window);
	bool toBitmap = false;
	cairo_t* context =
		windowData->BeginDirect(const_cast<BView*>(view), &toBitmap);
	if (context == NULL)
		return;
	Painter painter(context, data->state, toBitmap);
	painter.SetPixelTarget(windowData->DirectTarget());
	operation(painter);
	// Each context that BeginDirect gives out is handed back here, so an operation must not leave
	// by an exception.
	windowData->EndDirect(context, const_cast<BView*>(view));
}


// Rounds halves upwards, also below zero: 2.5 becomes 3 and -2.5 becomes -2. Frames and scroll
// offsets pass through here to stay on whole pixels.
float
Round(float value)
{
	return floorf(value + 0.5f);
}


// Lists a subtree with each parent before its children. Callers walk the list instead of the tree,
// so hooks may add or remove children without upsetting the loop.
void
CollectPreOrder(BView* view, std::vector<BView*>& out)
{
	out.push_back(view);
	for (BView* child : D(view)->children)
		CollectPreOrder(child, out);
}


// Lists a subtree with children before their parent, the order in which AllAttached and
// AllDetached are called.
void
CollectPostOrder(BView* view, std::vector<BView*>& out)
{
	for (BView* child : D(view)->children)
		CollectPostOrder(child, out);
	out.push_back(view);
}

} // namespace


// #pragma mark - tree helpers


BPoint
ViewTree::OffsetInWindow(const BView* view)
{
	// The sum turns the view's own coordinates into window coordinates, so the view's own scroll
	// counts too. With a frame at x 10 in an unscrolled parent at 0 and a scroll of 5, the offset
	// is 5: the left edge of the bounds, 5, lands at 10.
	BPoint offset;
	for (const BView* v = view; v != NULL; v = D(v)->parent) {
		offset -= D(v)->scroll;
		offset += D(v)->frame.LeftTop();
	}
	return offset;
}


// A view shows only if neither it nor an ancestor is hidden. The window's own hidden state is not
// considered here; BView::IsHidden() adds that.
bool
ViewTree::IsVisible(const BView* view)
{
	for (const BView* v = view; v != NULL; v = D(v)->parent) {
		if (D(v)->hideLevel > 0)
			return false;
	}
	return true;
}


// The part of a view, in window coordinates, that its ancestors leave visible. The result is an
// invalid rectangle when the view is hidden or cut away altogether, so callers test IsValid()
// before using it. Siblings lying over the view are not taken off.
BRect
ViewTree::VisibleFrame(const BView* view)
{
	if (!IsVisible(view))
		return BRect();
	// The view's bounds in window coordinates, cut by every ancestor's.
	BPoint offset = OffsetInWindow(view);
	BRect visible = view->Bounds().OffsetByCopy(offset.x, offset.y);
	for (const BView* v = D(view)->parent; v != NULL; v = D(v)->parent) {
		BPoint o = OffsetInWindow(v);
		visible = visible & v->Bounds().OffsetByCopy(o.x, o.y);
		if (!visible.IsValid())
			return BRect();
	}
	return visible;
}


// Computes in window coordinates where a view may draw: its visible frame, less its shown children
// unless withChildren is set, cut by the user's clipping. The region stays empty for a view that
// cannot be seen.
void
ViewTree::DrawingRegion(const BView* view, BRegion* region, bool withChildren)
{
	region->MakeEmpty();
	BRect visible = VisibleFrame(view);
	if (!visible.IsValid())
		return;
	region->Set(visible);
	if (!withChildren) {
		for (BView* child : D(view)->children) {
			// A hidden child covers nothing, so the parent paints the area beneath it.
			if (D(child)->hideLevel > 0)
				continue;
			BRect childFrame = VisibleFrame(child);
			if (childFrame.IsValid())
				region->Exclude(childFrame);
		}
	}
	if (D(view)->userClip != NULL) {
		// The user's clipping is kept in view coordinates. A copy is shifted, so the stored region
		// stays right when the view moves or scrolls.
		BRegion clip(*D(view)->userClip);
		BPoint offset = OffsetInWindow(view);
		clip.OffsetBy(offset.x, offset.y);
		region->IntersectWith(&clip);
	}
}


void
ViewTree::Attach(BView* view, BWindow* window)
{
	// The whole subtree learns its window first; then the hooks run on the
	// views that were there, so that children a hook adds are attached by
	// their own AddChild and never see their hooks twice.
	std::vector<BView*> preOrder;
	CollectPreOrder(view, preOrder);
	for (BView* v : preOrder) {
		auto* data = D(v);
		data->window = window;
		window->AddHandler(v);
		// Messages a view does not handle go up the tree: to its parent view, or from the root of
		// the tree to the window.
		BHandler* next =
			data->parent != NULL ? (BHandler*)data->parent : (BHandler*)window;
		v->SetNextHandler(next);
		if ((data->flags & B_PULSE_NEEDED) != 0)
			window->SetPulseRate(window->PulseRate());
	}
	std::vector<BView*> postOrder;
	CollectPostOrder(view, postOrder);

	// Hooks may take views out again, so the window is compared before each call: a view that an
	// earlier hook detached is passed over.
	for (BView* v : preOrder) {
		if (D(v)->window == window)
			v->AttachedToWindow();
	}
	for (BView* v : postOrder) {
		if (D(v)->window == window)
			v->AllAttached();
	}
	if (D(view)->window == window)
		view->Invalidate();
}


// Takes a subtree out of its window but leaves parent and child links alone; RemoveChild unlinks
// afterwards. The covered area must be measured first, while the window, the ancestors and their
// offsets are still in place.
void
ViewTree::Detach(BView* view)
{
	BWindow* window = D(view)->window;
	if (window == NULL)
		return;
	// What the view covered must be repainted by what lies under it.
	BRect covered = VisibleFrame(view);

	std::vector<BView*> preOrder;
	CollectPreOrder(view, preOrder);
	std::vector<BView*> postOrder;
	CollectPostOrder(view, postOrder);
	// The hooks run while the views still have their window, so an override can still call
	// Window() or use the window's state. Only then are the window's references to the views
	// dropped.
	for (BView* v : preOrder)
		v->DetachedFromWindow();
	for (BView* v : postOrder)
		v->AllDetached();

	auto* windowData = W(window);
	for (BView* v : preOrder) {
		windowData->ForgetView(v);
		window->RemoveHandler(v);
		v->SetNextHandler(NULL);
		D(v)->window = NULL;
	}
	// The rectangle was saved in window coordinates and goes straight to the window, because the
	// view itself can no longer invalidate anything.
	if (covered.IsValid())
		windowData->Invalidate(covered);
}


// Fits a child to a parent that grew by dw and dh, or shrank if they are negative. Each edge of
// the child follows the near edge, the far edge or the centre of the parent, as its four bits of
// the resizing mode say.
void
ViewTree::ParentResized(BView* view, float dw, float dh)
{
	auto* data = D(view);
	uint32 mode = data->resizingMode;
	// Four bits for each edge, from the lowest: right, bottom, left, top. The values name a parent
	// edge: 1 top, 2 left, 3 bottom, 4 right, 5 centre.
	uint32 left = (mode >> 8) & 0xf;
	uint32 right = mode & 0xf;
	uint32 top = (mode >> 12) & 0xf;
	uint32 bottom = (mode >> 4) & 0xf;
	// Centring moves by half the change, in whole pixels.
	float halfW = truncf(dw / 2);
	float halfH = truncf(dh / 2);
	// An edge tied to the far side moves by the full change, a centred one by half, any other
	// stays. With dw 10, a left edge of code 2 and a right edge of code 4, the child gets 10
	// wider. With both at 5 and dw 11, it moves by 5 and keeps its width.
	auto shift = [](uint32 code, float full, float half, uint32 farCode) {
		if (code == farCode)
			return full;
		if (code == 5)
			return half;
		return 0.0f;
	};
	BRect frame = data->frame;
	frame.left += shift(left, dw, halfW, 4);
	frame.right += shift(right, dw, halfW, 4);
	frame.top += shift(top, dh, halfH, 3);
	frame.bottom += shift(bottom, dh, halfH, 3);
	if (frame == data->frame)
		return;
	BPoint oldLeftTop = data->frame.LeftTop();
	float oldWidth = data->frame.Width();
	float oldHeight = data->frame.Height();
	// Goes through MoveTo and ResizeTo so that repainting, frame messages and the child's own
	// children are dealt with there. The old values were saved above because MoveTo changes the
	// frame.
	if (frame.LeftTop() != oldLeftTop)
		view->MoveTo(frame.LeftTop());
	if (frame.Width() != oldWidth || frame.Height() != oldHeight)
		view->ResizeTo(frame.Width(), frame.Height());
}


// The top view is the window's own root. Parent() and FindView() keep it out of their answers.
bool
ViewAccess::IsTopView(const BView* view)
{
	return view != NULL && D(view)->isTopView;
}


// #pragma mark - BView


BView::BView(BRect frame, const char* name, uint32 resizingMode, uint32 flags)
	: BHandler(name),
	  data(new Data)
{
	// The frame is put on whole pixels from the start, as MoveTo and ResizeTo do later.
	data->frame = BRect(Round(frame.left), Round(frame.top), Round(frame.right),
		Round(frame.bottom));
	data->resizingMode = resizingMode;
	data->flags = flags;
	// The plain font is copied, so be_plain_font must be set up before the first view is made.
	data->state.font = *be_plain_font;
	data->state.subpixel = (flags & B_SUBPIXEL_PRECISE) != 0;
}


BView::~BView()
{
	// A view deleted while attached leaves its window first, so that no
	// dangling pointer stays behind.
	if (data->parent != NULL)
		data->parent->RemoveChild(this);
	// Owns its children and deletes them. The list is emptied and each parent link cleared first,
	// so that the child's destructor does not call RemoveChild on this half-destroyed view.
	std::vector<BView*> children = data->children;
	data->children.clear();
	for (BView* child : children) {
		D(child)->parent = NULL;
		delete child;
	}
	// Entries may be NULL, for states pushed without clipping; deleting those does nothing.
	for (BRegion* region : data->clipStack)
		delete region;
	delete data;
}


void
BView::AttachedToWindow()
{
}


void
BView::AllAttached()
{
}


void
BView::DetachedFromWindow()
{
}


void
BView::AllDetached()
{
}


// Puts a child before the given sibling, or last if that is NULL or no child of this view. A child
// that already has a parent or a window is refused silently and stays where it is. In a window,
// the attach hooks run before this returns.
void
BView::AddChild(BView* child, BView* before)
{
	if (child == NULL || child == this || D(child)->parent != NULL
		|| D(child)->window != NULL)
		return;
	auto position = data->children.end();
	if (before != NULL) {
		position =
			std::find(data->children.begin(), data->children.end(), before);
	}
	data->children.insert(position, child);
	// The parent link must stand before Attach, which reads it for the next handler and for the
	// offsets in the window.
	D(child)->parent = this;
	if (data->window != NULL)
		ViewTree::Attach(child, data->window);
}


// Gives the child back to the caller, who owns it from then on; it is not deleted. Returns false
// for NULL or for a view that is not a direct child.
bool
BView::RemoveChild(BView* child)
{
	if (child == NULL || D(child)->parent != this)
		return false;
	// Detaching comes before unlinking, since it needs the parent links to find the area to
	// repaint. The child is looked up only afterwards, because the detach hooks may have changed
	// the list.
	if (D(child)->window != NULL)
		ViewTree::Detach(child);
	auto found = std::find(data->children.begin(), data->children.end(), child);
	if (found != data->children.end())
		data->children.erase(found);
	D(child)->parent = NULL;
	return true;
}


// Fails for a view without a parent, which includes one that was already removed.
bool
BView::RemoveSelf()
{
	if (data->parent == NULL)
		return false;
	return data->parent->RemoveChild(this);
}


int32
BView::CountChildren() const
{
	return (int32)data->children.size();
}


BView*
BView::ChildAt(int32 index) const
{
	if (index < 0 || index >= (int32)data->children.size())
		return NULL;
	return data->children[index];
}


// Found by searching the parent's list, so the cost grows with the number of siblings. The last
// child gets NULL.
BView*
BView::NextSibling() const
{
	if (data->parent == NULL)
		return NULL;
	auto& siblings = D(data->parent)->children;
	auto found = std::find(siblings.begin(), siblings.end(), this);
	if (found == siblings.end() || found + 1 == siblings.end())
		return NULL;
	return *(found + 1);
}


BView*
BView::PreviousSibling() const
{
	if (data->parent == NULL)
		return NULL;
	auto& siblings = D(data->parent)->children;
	auto found = std::find(siblings.begin(), siblings.end(), this);
	if (found == siblings.end() || found == siblings.begin())
		return NULL;
	return *(found - 1);
}


// A view placed directly in the window gets NULL, although it does have a parent internally: the
// top view. Code here that needs the real chain reads the data's parent field instead.
BView*
BView::Parent() const
{
	if (data->parent == NULL || D(data->parent)->isTopView)
		return NULL;
	return data->parent;
}


BWindow*
BView::Window() const
{
	return data->window;
}


// Searches depth first, this view included, and returns the first match, so of two views with the
// same name the earlier in the tree wins. The top view's own name never matches, but its children
// are searched.
BView*
BView::FindView(const char* name) const
{
	if (name == NULL)
		return NULL;
	if (Name() != NULL && strcmp(Name(), name) == 0 && !data->isTopView)
		return const_cast<BView*>(this);
	for (BView* child : data->children) {
		BView* found = child->FindView(name);
		if (found != NULL)
			return found;
	}
	return NULL;
}


BRect
BView::Frame() const
{
	return data->frame;
}


// The frame's size placed at the scroll offset. A frame 100 wide with a scroll of 30 gives bounds
// from 30 to 130 across.
BRect
BView::Bounds() const
{
	return BRect(data->scroll.x, data->scroll.y,
		data->scroll.x + data->frame.Width(),
		data->scroll.y + data->frame.Height());
}


BPoint
BView::LeftTop() const
{
	return data->scroll;
}


void
BView::MoveBy(float dh, float dv)
{
	MoveTo(data->frame.left + dh, data->frame.top + dv);
}


void
BView::MoveTo(BPoint where)
{
	MoveTo(where.x, where.y);
}


void
BView::MoveTo(float x, float y)
{
	// Rounding comes before the comparison, so a move of less than half a pixel from a whole
	// position does nothing: no repaint, no message.
	x = Round(x);
	y = Round(y);
	if (x == data->frame.left && y == data->frame.top)
		return;
	// The old area has to be taken before the frame changes. It goes to the window in window
	// coordinates; the new area is covered by Invalidate() after the move.
	BRect oldVisible;
	if (data->window != NULL)
		oldVisible = ViewTree::VisibleFrame(this);
	data->frame.OffsetTo(x, y);
	if (data->window == NULL)
		return;
	auto* windowData = W(data->window);
	if (oldVisible.IsValid())
		windowData->Invalidate(oldVisible);
	Invalidate();
	if ((data->flags & B_FRAME_EVENTS) != 0) {
		// FrameMoved is not called from here. A message addressed to this view is posted to the
		// window instead, and only for views that ask with B_FRAME_EVENTS.
		BMessage* moved = new BMessage(B_VIEW_MOVED);
		moved->AddInt64("when", system_time());
		moved->AddPoint("where", data->frame.LeftTop());
		BPrivate::LooperAccess::PostOwned(data->window, moved, this);
	}
}


void
BView::ResizeBy(float dh, float dv)
{
	ResizeTo(data->frame.Width() + dh, data->frame.Height() + dv);
}


// Sets the size with the left top corner fixed, and in a window lets the children follow by their
// resizing modes. Width is right minus left, as BRect has it, so a width of 99 covers 100 pixels.
void
BView::ResizeTo(float width, float height)
{
	width = Round(width);
	height = Round(height);
	float dw = width - data->frame.Width();
	float dh = height - data->frame.Height();
	if (dw == 0 && dh == 0)
		return;
	BRect oldVisible;
	if (data->window != NULL)
		oldVisible = ViewTree::VisibleFrame(this);
	data->frame.right = data->frame.left + width;
	data->frame.bottom = data->frame.top + height;
	// Unattached views only change their rectangle.
	if (data->window == NULL)
		return;

	// A copy is walked, so that a change to the child list during the loop cannot break the
	// iteration. The frame is already the new one here, while dw and dh still hold the change.
	std::vector<BView*> children = data->children;
	for (BView* child : children)
		ViewTree::ParentResized(child, dw, dh);

	// The whole view, with or without B_FULL_UPDATE_ON_RESIZE (a superset
	// of the new strips), and what it no longer covers.
	auto* windowData = W(data->window);
	if (oldVisible.IsValid())
		windowData->Invalidate(oldVisible);
	Invalidate();
	if ((data->flags & B_FRAME_EVENTS) != 0) {
		// Carries the size twice: as whole numbers, and as floats under the "be:" names.
		BMessage* resized = new BMessage(B_VIEW_RESIZED);
		resized->AddInt64("when", system_time());
		resized->AddInt32("width", (int32)data->frame.Width());
		resized->AddInt32("height", (int32)data->frame.Height());
		resized->AddFloat("be:width", data->frame.Width());
		resized->AddFloat("be:height", data->frame.Height());
		BPrivate::LooperAccess::PostOwned(data->window, resized, this);
	}
}


void
BView::ScrollBy(float dh, float dv)
{
	ScrollTo(BPoint(data->scroll.x + dh, data->scroll.y + dv));
}


void
BView::ScrollTo(float x, float y)
{
	ScrollTo(BPoint(x, y));
}


void
BView::ScrollTo(BPoint where)
{
	where.x = Round(where.x);
	where.y = Round(where.y);
	if (where == data->scroll)
		return;
	// Only the origin of the bounds changes, not the frame. The children move along on screen
	// because OffsetInWindow subtracts this scroll, and the whole visible area is repainted rather
	// than copied.
	data->scroll = where;
	Invalidate();
}


uint32
BView::ResizingMode() const
{
	return data->resizingMode;
}


void
BView::SetResizingMode(uint32 mode)
{
	data->resizingMode = mode;
}


uint32
BView::Flags() const
{
	return data->flags;
}


void
BView::SetFlags(uint32 flags)
{
	uint32 old = data->flags;
	data->flags = flags;
	// The painter and the font calls work from the drawing state, so the flag is mirrored there.
	data->state.subpixel = (flags & B_SUBPIXEL_PRECISE) != 0;
	// A view that starts to want pulses sets the window's present rate anew, as Attach does for
	// views that come with the flag.
	if (data->window != NULL && (flags & B_PULSE_NEEDED) != 0
		&& (old & B_PULSE_NEEDED) == 0)
		data->window->SetPulseRate(data->window->PulseRate());
	// Only a change of B_WILL_DRAW alters what is to be painted; other flags cause no repaint.
	if (data->window != NULL && ((old ^ flags) & B_WILL_DRAW) != 0)
		Invalidate();
}


// Hiding nests: each Hide adds a level that one Show must take back. Only the step from level 0 to
// 1 in a window gives up the focus and repaints what lay beneath.
void
BView::Hide()
{
	if (data->hideLevel == 0 && data->window != NULL) {
		// Measured before the level rises, because VisibleFrame returns nothing for a hidden view.
		BRect visible = ViewTree::VisibleFrame(this);
		auto* windowData = W(data->window);
		// A hidden view loses the focus and any pointer tracking.
		if (windowData->focus != NULL) {
			// The focus may sit on a descendant, so the walk goes from the focus upwards. It ends
			// at the first match, since MakeFocus(false) changes the very field the walk began
			// from.
			for (BView* v = windowData->focus; v != NULL; v = D(v)->parent) {
				if (v == this) {
					windowData->focus->MakeFocus(false);
					break;
				}
			}
		}
		data->hideLevel++;
		if (visible.IsValid())
			windowData->Invalidate(visible);
		return;
	}
	data->hideLevel++;
}


// Takes back one Hide. After two Hide calls the first Show brings the level from 2 to 1 and
// repaints nothing; the second makes the view visible. A hidden ancestor still keeps it off the
// screen.
void
BView::Show()
{
	data->hideLevel--;
	if (data->hideLevel == 0 && data->window != NULL)
		Invalidate();
}


bool
BView::IsHidden() const
{
	if (data->window != NULL && data->window->IsHidden())
		return true;
	return IsHidden(NULL);
}


// Tells whether the view is hidden as seen from an ancestor: the walk stops before looking, whose
// own level does not count. With NULL it goes up to the root.
bool
BView::IsHidden(const BView* looking) const
{
	for (const BView* v = this; v != NULL && v != looking; v = D(v)->parent) {
		if (D(v)->hideLevel > 0)
			return true;
	}
	return false;
}


// #pragma mark - coordinates


void
BView::ConvertToParent(BPoint* point) const
{
	*point += data->frame.LeftTop() - data->scroll;
}


// Shifts by the frame's corner less the scroll. With a frame at 20 and a scroll of 5, x 8 in this
// view is 23 in its parent. ConvertFromParent is the exact reverse.
BPoint
BView::ConvertToParent(BPoint point) const
{
	ConvertToParent(&point);
	return point;
}


void
BView::ConvertFromParent(BPoint* point) const
{
	*point -= data->frame.LeftTop() - data->scroll;
}


BPoint
BView::ConvertFromParent(BPoint point) const
{
	ConvertFromParent(&point);
	return point;
}


void
BView::ConvertToParent(BRect* rect) const
{
	rect->OffsetBy(data->frame.LeftTop() - data->scroll);
}


BRect
BView::ConvertToParent(BRect rect) const
{
	ConvertToParent(&rect);
	return rect;
}


void
BView::ConvertFromParent(BRect* rect) const
{
	rect->OffsetBy(data->scroll - data->frame.LeftTop());
}


BRect
BView::ConvertFromParent(BRect rect) const
{
	ConvertFromParent(&rect);
	return rect;
}


// Goes by way of the window: first the offset within it, then the window's place on the screen.
// Outside a window the point comes back unchanged, with no sign of failure.
void
BView::ConvertToScreen(BPoint* point) const
{
	if (data->window == NULL)
		return;
	*point += ViewTree::OffsetInWindow(this);
	data->window->ConvertToScreen(point);
}


BPoint
BView::ConvertToScreen(BPoint point) const
{
	ConvertToScreen(&point);
	return point;
}


void
BView::ConvertFromScreen(BPoint* point) const
{
	if (data->window == NULL)
		return;
	// The reverse order of ConvertToScreen: screen to window first, then the view's offset is
	// taken off.
	data->window->ConvertFromScreen(point);
	*point -= ViewTree::OffsetInWindow(this);
}


BPoint
BView::ConvertFromScreen(BPoint point) const
{
	ConvertFromScreen(&point);
	return point;
}


// Only the corner is converted; the size stays as it is, since no scaling takes place between view
// and screen.
void
BView::ConvertToScreen(BRect* rect) const
{
	BPoint leftTop = ConvertToScreen(rect->LeftTop());
	rect->OffsetTo(leftTop);
}


BRect
BView::ConvertToScreen(BRect rect) const
{
	ConvertToScreen(&rect);
	return rect;
}


void
BView::ConvertFromScreen(BRect* rect) const
{
	BPoint leftTop = ConvertFromScreen(rect->LeftTop());
	rect->OffsetTo(leftTop);
}


BRect
BView::ConvertFromScreen(BRect rect) const
{
	ConvertFromScreen(&rect);
	return rect;
}


// #pragma mark - state


void
BView::SetViewColor(rgb_color color)
{
	// The view colour takes part in repainting, so a change invalidates the view; setting the same
	// colour again costs nothing. High and low colour affect only later drawing and repaint
	// nothing.
	if (data->viewColor == color)
		return;
	data->viewColor = color;
	if (data->window != NULL)
		Invalidate();
}


void
BView::SetViewColor(uchar r, uchar g, uchar b, uchar a)
{
	rgb_color color = {r, g, b, a};
	SetViewColor(color);
}


rgb_color
BView::ViewColor() const
{
	return data->viewColor;
}


void
BView::SetHighColor(rgb_color color)
{
	data->state.high = color;
}


void
BView::SetHighColor(uchar r, uchar g, uchar b, uchar a)
{
	rgb_color color = {r, g, b, a};
	SetHighColor(color);
}


rgb_color
BView::HighColor() const
{
	return data->state.high;
}


void
BView::SetLowColor(rgb_color color)
{
	data->state.low = color;
}


void
BView::SetLowColor(uchar r, uchar g, uchar b, uchar a)
{
	rgb_color color = {r, g, b, a};
	SetLowColor(color);
}


rgb_color
BView::LowColor() const
{
	return data->state.low;
}


// Takes over only the properties named in the mask. B_FONT_ALL copies the whole font; otherwise
// anything outside the mask keeps its present value. Text already drawn is not repainted.
void
BView::SetFont(const BFont* font, uint32 mask)
{
	if (font == NULL)
		return;
	BFont& current = data->state.font;
	if (mask == B_FONT_ALL) {
		current = *font;
		return;
	}
	if ((mask & B_FONT_FAMILY_AND_STYLE) != 0) {
		font_family family;
		font_style style;
		font->GetFamilyAndStyle(&family, &style);
		current.SetFamilyAndStyle(family, style);
	}
	if ((mask & B_FONT_SIZE) != 0)
		current.SetSize(font->Size());
	if ((mask & B_FONT_SHEAR) != 0)
		current.SetShear(font->Shear());
	if ((mask & B_FONT_ROTATION) != 0)
		current.SetRotation(font->Rotation());
	if ((mask & B_FONT_SPACING) != 0)
		current.SetSpacing(font->Spacing());
	if ((mask & B_FONT_ENCODING) != 0)
		current.SetEncoding(font->Encoding());
	// The face is left alone when family and style were taken too, since the style just set would
	// otherwise be overridden by it.
	if ((mask & B_FONT_FACE) != 0 && (mask & B_FONT_FAMILY_AND_STYLE) == 0)
		current.SetFace(font->Face());
	if ((mask & B_FONT_FLAGS) != 0)
		current.SetFlags(font->Flags());
}


void
BView::GetFont(BFont* font) const
{
	if (font != NULL)
		*font = data->state.font;
}


void
BView::SetFontSize(float size)
{
	data->state.font.SetSize(size);
}


void
BView::GetFontHeight(font_height* height) const
{
	data->state.font.GetHeight(height);
}


float
BView::StringWidth(const char* string) const
{
	return data->state.font.StringWidth(string);
}


float
BView::StringWidth(const char* string, int32 length) const
{
	return data->state.font.StringWidth(string, length);
}


void
BView::GetStringWidths(char* stringArray[], int32 lengthArray[],
	int32 numStrings, float widthArray[]) const
{
	data->state.font.GetStringWidths(
		(const char**)stringArray, lengthArray, numStrings, widthArray);
}


void
BView::TruncateString(BString* inOut, uint32 mode, float width) const
{
	data->state.font.TruncateString(inOut, mode, width);
}


void
BView::MovePenTo(BPoint point)
{
	data->state.pen = point;
}


void
BView::MovePenTo(float x, float y)
{
	data->state.pen.Set(x, y);
}


void
BView::MovePenBy(float x, float y)
{
	data->state.pen += BPoint(x, y);
}


BPoint
BView::PenLocation() const
{
	return data->state.pen;
}


void
BView::SetPenSize(float size)
{
	// A negative size is stored as 0.
	data->state.penSize = size < 0 ? 0 : size;
}


float
BView::PenSize() const
{
	return data->state.penSize;
}


void
BView::SetDrawingMode(drawing_mode mode)
{
	data->state.mode = mode;
}


drawing_mode
BView::DrawingMode() const
{
	return data->state.mode;
}


void
BView::SetBlendingMode(source_alpha srcAlpha, alpha_function alphaFunc)
{
	data->state.sourceAlpha = srcAlpha;
	data->state.alphaFunction = alphaFunc;
}


void
BView::GetBlendingMode(source_alpha* srcAlpha, alpha_function* alphaFunc) const
{
	if (srcAlpha != NULL)
		*srcAlpha = data->state.sourceAlpha;
	if (alphaFunc != NULL)
		*alphaFunc = data->state.alphaFunction;
}


void
BView::SetOrigin(BPoint origin)
{
	data->state.origin = origin;
}


void
BView::SetOrigin(float x, float y)
{
	data->state.origin.Set(x, y);
}


BPoint
BView::Origin() const
{
	return data->state.origin;
}


// Saves the drawing state and the clipping on two stacks that always grow and shrink together. A
// view without clipping pushes NULL, so that the stacks stay equally long. The current state and
// clipping remain in force after the push.
void
BView::PushState()
{
	data->stateStack.push_back(data->state);
	data->clipStack.push_back(
		data->userClip != NULL ? new BRegion(*data->userClip) : NULL);
}


// Brings back the last pushed state; without one it does nothing. The saved region becomes
// userClip without a copy, so it must leave clipStack here or it would be deleted twice.
void
BView::PopState()
{
	if (data->stateStack.empty())
		return;
	data->state = data->stateStack.back();
	data->stateStack.pop_back();
	delete data->userClip;
	data->userClip = data->clipStack.back();
	data->clipStack.pop_back();
	data->clipGeneration++;
}


// Replaces the user's clipping with a copy of the region, in view coordinates; the caller keeps
// its own. NULL lifts the clipping. It does not narrow an earlier clipping, even one in force
// before PushState.
void
BView::ConstrainClippingRegion(BRegion* region)
{
	delete data->userClip;
	data->userClip = region != NULL ? new BRegion(*region) : NULL;
	// The count goes up with each replacement here and in PopState, even if the new region equals
	// the old.
	data->clipGeneration++;
}


void
BView::GetClippingRegion(BRegion* region) const
{
	if (region == NULL)
		return;
	// Outside a window there are no ancestors or siblings to cut by, so the plain bounds are
	// given, without the user's clipping.
	if (data->window == NULL) {
		region->Set(Bounds());
		return;
	}
	// The region is computed in window coordinates with the children cut out, then shifted back
	// into the view's.
	ViewTree::DrawingRegion(this, region, false);
	BPoint offset = ViewTree::OffsetInWindow(this);
	region->OffsetBy(-offset.x, -offset.y);
}


// #pragma mark - drawing


void
BView::StrokeLine(BPoint toPoint, ::pattern p)
{
	StrokeLine(data->state.pen, toPoint, p);
}


void
BView::StrokeLine(BPoint start, BPoint end, ::pattern p)
{
	Paint(this, [&](Painter& painter) { painter.StrokeLine(start, end, p); });
	// The pen ends at the line's end even when nothing could be painted, so a chain of
	// StrokeLine(toPoint) calls keeps its shape.
	data->state.pen = end;
}


// Starts collecting lines for EndLineArray to draw in one go. Lines left from an unfinished array
// are dropped, and a negative count is taken as 0.
void
BView::BeginLineArray(int32 count)
{
	data->inLineArray = true;
	data->lineArrayCapacity = count < 0 ? 0 : count;
	data->lines.clear();
	data->lines.reserve(data->lineArrayCapacity);
}


// Lines beyond the announced count, or outside Begin and End, are dropped silently: after
// BeginLineArray(2) a third line is never drawn. Each line has its own colour, apart from the high
// colour, and the pen does not move.
void
BView::AddLine(BPoint start, BPoint end, rgb_color color)
{
	if (!data->inLineArray
		|| (int32)data->lines.size() >= data->lineArrayCapacity)
		return;
	data->lines.push_back({start, end, color});
}


void
BView::EndLineArray()
{
	if (!data->inLineArray)
		return;
	data->inLineArray = false;
	// Drawn from the view's own list, which keeps its room for the next.
	Paint(this, [&](Painter& painter) {
		painter.StrokeLines(data->lines.data(), (int32)data->lines.size());
	});
	data->lines.clear();
}


void
BView::StrokeRect(BRect rect, ::pattern p)
{
	Paint(this, [&](Painter& painter) { painter.StrokeRect(rect, p); });
}


void
BView::FillRect(BRect rect, ::pattern p)
{
	Paint(this, [&](Painter& painter) { painter.FillRect(rect, p); });
}


// Fills the region's rectangles one by one within a single Paint, so they share one context and
// one painter.
void
BView::FillRegion(BRegion* region, ::pattern p)
{
	if (region == NULL)
		return;
	Paint(this, [&](Painter& painter) {
		for (int32 i = 0; i < region->CountRects(); i++)
			painter.FillRect(region->RectAt(i), p);
	});
}


void
BView::InvertRect(BRect rect)
{
	Paint(this, [&](Painter& painter) { painter.InvertRect(rect); });
}


void
BView::StrokeRoundRect(BRect rect, float xRadius, float yRadius, ::pattern p)
{
	Paint(this, [&](Painter& painter) {
		painter.StrokeRoundRect(rect, xRadius, yRadius, p);
	});
}


void
BView::FillRoundRect(BRect rect, float xRadius, float yRadius, ::pattern p)
{
	Paint(this, [&](Painter& painter) {
		painter.FillRoundRect(rect, xRadius, yRadius, p);
	});
}


// Turns centre and radii into the enclosing rectangle: centre (50, 40) with radii 10 and 5 gives
// (40, 35) to (60, 45). The other forms with a centre do the same.
void
BView::StrokeEllipse(BPoint center, float xRadius, float yRadius, ::pattern p)
{
	StrokeEllipse(BRect(center.x - xRadius, center.y - yRadius,
					  center.x + xRadius, center.y + yRadius),
		p);
}


void
BView::StrokeEllipse(BRect rect, ::pattern p)
{
	Paint(this, [&](Painter& painter) { painter.StrokeEllipse(rect, p); });
}


void
BView::FillEllipse(BPoint center, float xRadius, float yRadius, ::pattern p)
{
	FillEllipse(BRect(center.x - xRadius, center.y - yRadius,
					center.x + xRadius, center.y + yRadius),
		p);
}


void
BView::FillEllipse(BRect rect, ::pattern p)
{
	Paint(this, [&](Painter& painter) { painter.FillEllipse(rect, p); });
}


void
BView::StrokeArc(BPoint center, float xRadius, float yRadius, float startAngle,
	float arcAngle, ::pattern p)
{
	StrokeArc(BRect(center.x - xRadius, center.y - yRadius, center.x + xRadius,
				  center.y + yRadius),
		startAngle, arcAngle, p);
}


void
BView::StrokeArc(BRect rect, float startAngle, float arcAngle, ::pattern p)
{
	Paint(this, [&](Painter& painter) {
		painter.StrokeArc(rect, startAngle, arcAngle, p);
	});
}


void
BView::FillArc(BPoint center, float xRadius, float yRadius, float startAngle,
	float arcAngle, ::pattern p)
{
	FillArc(BRect(center.x - xRadius, center.y - yRadius, center.x + xRadius,
				center.y + yRadius),
		startAngle, arcAngle, p);
}


void
BView::FillArc(BRect rect, float startAngle, float arcAngle, ::pattern p)
{
	Paint(this, [&](Painter& painter) {
		painter.FillArc(rect, startAngle, arcAngle, p);
	});
}


// Drawn as a closed polygon of three points, so the corners are treated as in any other polygon.
void
BView::StrokeTriangle(BPoint p1, BPoint p2, BPoint p3, ::pattern p)
{
	BPoint points[3] = {p1, p2, p3};
	StrokePolygon(points, 3, true, p);
}


void
BView::FillTriangle(BPoint p1, BPoint p2, BPoint p3, ::pattern p)
{
	BPoint points[3] = {p1, p2, p3};
	FillPolygon(points, 3, p);
}


// A NULL polygon draws nothing. With closed unset, the last point is not joined to the first.
void
BView::StrokePolygon(const BPolygon* polygon, bool closed, ::pattern p)
{
	if (polygon != NULL)
		StrokePolygon(polygon->Points(), polygon->CountPoints(), closed, p);
}


void
BView::StrokePolygon(
	const BPoint* pointArray, int32 numPoints, bool closed, ::pattern p)
{
	Paint(this, [&](Painter& painter) {
		painter.StrokePolygon(pointArray, numPoints, closed, p);
	});
}


void
BView::FillPolygon(const BPolygon* polygon, ::pattern p)
{
	if (polygon != NULL)
		FillPolygon(polygon->Points(), polygon->CountPoints(), p);
}


void
BView::FillPolygon(const BPoint* pointArray, int32 numPoints, ::pattern p)
{
	Paint(this, [&](Painter& painter) {
		painter.FillPolygon(pointArray, numPoints, p);
	});
}


void
BView::DrawString(const char* string, escapement_delta* delta)
{
	DrawString(string, -1, delta);
}


// Moves the pen to the location and leaves it behind the text, so a following DrawString without a
// location carries on from there.
void
BView::DrawString(const char* string, BPoint location, escapement_delta* delta)
{
	MovePenTo(location);
	DrawString(string, -1, delta);
}


void
BView::DrawString(
	const char* string, int32 length, BPoint location, escapement_delta* delta)
{
	MovePenTo(location);
	DrawString(string, length, delta);
}


// The form that all others end in. A negative length means the whole string; any other is passed
// on as it is, so it must not exceed the string. The escapement delta is ignored.
void
BView::DrawString(const char* string, int32 length, escapement_delta*)
{
	if (string == NULL)
		return;
	if (length < 0)
		length = (int32)strlen(string);
	// The start is taken before painting, since the pen moves on below by the width of the text in
	// the current font.
	BPoint pen = data->state.pen;
	bool drawn = false;
	Paint(this, [&](Painter& painter) {
		painter.DrawString(string, length, pen);
		drawn = true;
	});
	// The pen advances whether or not anything could be drawn.
	data->state.pen.x += data->state.font.StringWidth(string, length);
	(void)drawn;
}


// Draws at the pen, which stays where it is.
void
BView::DrawBitmap(const BBitmap* bitmap)
{
	if (bitmap != NULL)
		DrawBitmap(bitmap, data->state.pen);
}


void
BView::DrawBitmap(const BBitmap* bitmap, BPoint where)
{
	if (bitmap == NULL)
		return;
	// Keeps the bitmap's size and only moves it, so source and destination match and nothing is
	// scaled.
	BRect bounds = bitmap->Bounds();
	DrawBitmap(bitmap, bounds, bounds.OffsetToCopy(where));
}


void
BView::DrawBitmap(const BBitmap* bitmap, BRect dstRect)
{
	if (bitmap != NULL)
		DrawBitmap(bitmap, bitmap->Bounds(), dstRect);
}


void
BView::DrawBitmap(const BBitmap* bitmap, BRect srcRect, BRect dstRect)
{
	if (bitmap == NULL)
		return;
	Paint(this, [&](Painter& painter) {
		painter.DrawBitmap(bitmap, srcRect, dstRect);
	});
}


// The asynchronous forms draw at once, just as DrawBitmap does; there is no need for a Sync
// afterwards on their account.
void
BView::DrawBitmapAsync(const BBitmap* bitmap)
{
	DrawBitmap(bitmap);
}


void
BView::DrawBitmapAsync(const BBitmap* bitmap, BPoint where)
{
	DrawBitmap(bitmap, where);
}


void
BView::DrawBitmapAsync(const BBitmap* bitmap, BRect dstRect)
{
	DrawBitmap(bitmap, dstRect);
}


void
BView::DrawBitmapAsync(const BBitmap* bitmap, BRect srcRect, BRect dstRect)
{
	DrawBitmap(bitmap, srcRect, dstRect);
}


void
BView::Invalidate()
{
	Invalidate(Bounds());
}


// Marks a rectangle, given in view coordinates, for repainting; nothing is drawn here. It is
// shifted into the window and cut to the visible frame, so hidden views and parts scrolled out of
// sight cause no work.
void
BView::Invalidate(BRect rect)
{
	if (data->window == NULL || !rect.IsValid())
		return;
	BPoint offset = ViewTree::OffsetInWindow(this);
	BRect visible = ViewTree::VisibleFrame(this);
	BRect area = rect.OffsetByCopy(offset.x, offset.y) & visible;
	if (area.IsValid())
		W(data->window)->Invalidate(area);
}


// Each rectangle goes to the window on its own, and those outside the visible frame fall away one
// by one.
void
BView::Invalidate(const BRegion* region)
{
	if (region == NULL)
		return;
	for (int32 i = 0; i < region->CountRects(); i++)
		Invalidate(region->RectAt(i));
}


void
BView::Flush() const
{
	if (data->window != NULL)
		data->window->Flush();
}


void
BView::Sync() const
{
	if (data->window != NULL)
		data->window->Sync();
}


void
BView::Draw(BRect)
{
}


void
BView::DrawAfterChildren(BRect)
{
}


// #pragma mark - input


void
BView::MouseDown(BPoint)
{
}


void
BView::MouseUp(BPoint)
{
}


void
BView::MouseMoved(BPoint, uint32, const BMessage*)
{
}


// The default deals with one key only: a single B_TAB byte moves the focus through the window. An
// override that does not pass its keys on to this method takes keyboard navigation away from the
// view.
void
BView::KeyDown(const char* bytes, int32 numBytes)
{
	if (data->window == NULL || bytes == NULL || numBytes != 1
		|| bytes[0] != B_TAB)
		return;
	uint32 mods = 0;
	// The hook gets no modifiers, so they are read from the message being handled. Without one, or
	// without the field, they count as 0.
	BMessage* current = data->window->CurrentMessage();
	if (current != NULL) {
		int32 value = 0;
		if (current->FindInt32("modifiers", &value) == B_OK)
			mods = (uint32)value;
	}
	WindowAccess::Navigate(data->window, this, mods);
}


void
BView::KeyUp(const char*, int32)
{
}


void
BView::Pulse()
{
}


// Keeps the window's focus field and its preferred handler in step. Overrides have to call this
// version, or the focus does not change. Outside a window nothing happens.
void
BView::MakeFocus(bool focus)
{
	if (data->window == NULL)
		return;
	auto* windowData = W(data->window);
	if (focus) {
		// Setting the focus again is a no-op, so no view is told of a loss that did not take
		// place.
		if (windowData->focus == this)
			return;
		BView* old = windowData->focus;
		// The new focus is set before the old view is told. Its MakeFocus(false) then finds
		// another view in the field and returns at the check below, without clearing the new focus
		// or the preferred handler.
		windowData->focus = this;
		data->window->SetPreferredHandler(this);
		// The old focus hears of it through its own hook, which subclasses
		// use to redraw; it finds the focus gone already.
		if (old != NULL)
			old->MakeFocus(false);
	} else {
		if (windowData->focus != this)
			return;
		windowData->focus = NULL;
		data->window->SetPreferredHandler(NULL);
	}
}


bool
BView::IsFocus() const
{
	return data->window != NULL && W(data->window)->focus == this;
}


// Sets a mask that holds until it is changed; 0 switches it off. In a window, the view is listed
// in eventMaskViews at most once, and only while its mask is not 0.
status_t
BView::SetEventMask(uint32 mask, uint32 options)
{
	data->eventMask = mask;
	data->eventOptions = options;
	if (data->window == NULL)
		return B_OK;
	auto* windowData = W(data->window);
	auto& views = windowData->eventMaskViews;
	auto found = std::find(views.begin(), views.end(), this);
	if (mask != 0 && found == views.end())
		views.push_back(this);
	else if (mask == 0 && found != views.end())
		views.erase(found);
	windowData->InterestChanged();
	return B_OK;
}


uint32
BView::EventMask()
{
	return data->eventMask;
}


// Unlike SetEventMask this needs a window and fails with B_ERROR without one. The window holds one
// such view at a time in mouseMaskView, and GetMouse clears it on the final release.
status_t
BView::SetMouseEventMask(uint32 mask, uint32 options)
{
	if (data->window == NULL)
		return B_ERROR;
	W(data->window)->SetMouseMaskView(this, mask, options);
	return B_OK;
}


// Gives the pointer in view coordinates and the buttons held. With checkQueue the oldest queued
// move or release meant for this view is taken out and answers the call; otherwise the host's
// present state does. Successive calls thus replay the queued moves in order, ending with the
// release, whose buttons are 0.
void
BView::GetMouse(BPoint* location, uint32* buttons, bool checkQueue)
{
	if (data->window == NULL) {
		if (location != NULL)
			*location = BPoint();
		if (buttons != NULL)
			*buttons = 0;
		return;
	}
	BWindow* window = data->window;
	auto* windowData = W(window);
	// The host's state is read before the queue is searched, never after:
	// the host posts each pointer message as it changes its state, so a
	// state read later could already hold moves and a release that are
	// still queued, and a tracking loop would end on that release with
	// those messages left behind. Read first, the state is never ahead of
	// an empty queue.
	BPoint screen;
	uint32 pressed = 0;
	host::Host::Get()->GetPointer(&screen, &pressed);
	if (checkQueue) {
		// Pending updates run first, so that a tracking loop keeps the
		// window painted.
		windowData->PaintUpdate();
		windowData->PresentDirect();
		BMessageQueue* queue = window->MessageQueue();
		BMessage* found = NULL;
		// The lock is held from the search to the removal, so the message found cannot be taken by
		// someone else in between.
		if (queue != NULL && queue->Lock()) {
			for (int32 i = 0;; i++) {
				BMessage* message = queue->FindMessage(i);
				if (message == NULL)
					break;
				if (message->what == B_MOUSE_MOVED
					|| message->what == B_MOUSE_UP) {
					// Only what the host sent to this window in person,
					// and only what would reach this view: a window asking
					// from its root view does not steal the moves of the
					// views under the pointer.
					bool interest = false;
					message->FindBool(host::kInterestField, &interest);
					if (interest)
						continue;
					BPoint at;
					message->FindPoint("where", &at);
					// Works out who would get this message: the view holding the mouse mask, if
					// there is one, otherwise the view under the point.
					BView* target = windowData->mouseMaskView != NULL
						? windowData->mouseMaskView
						: window->FindView(at);
					if (target != this)
						continue;
					found = message;
					// Removing the message makes this method its owner; it is deleted below once
					// its fields have been read.
					queue->RemoveMessage(message);
					break;
				}
			}
			queue->Unlock();
		}
		if (found != NULL) {
			BPoint where;
			int32 queuedButtons = 0;
			found->FindPoint("where", &where);
			found->FindInt32("buttons", &queuedButtons);
			// The message will not be dispatched any more, so the window's record of buttons and
			// position is brought up to date here.
			windowData->buttons = (uint32)queuedButtons;
			windowData->lastWhere = where;
			// The release of the last button ends the mouse mask. With another button still held,
			// queuedButtons is not 0 and the mask stays.
			if (found->what == B_MOUSE_UP && queuedButtons == 0
				&& windowData->mouseMaskView != NULL)
				windowData->SetMouseMaskView(NULL, 0, 0);
			delete found;
			// The message holds window coordinates, so only the view's offset has to come off,
			// unlike the screen position used further down.
			if (location != NULL)
				*location = where - ViewTree::OffsetInWindow(this);
			if (buttons != NULL)
				*buttons = (uint32)queuedButtons;
			return;
		}
	}
	if (location != NULL)
		*location = ConvertFromScreen(screen);
	if (buttons != NULL)
		*buttons = pressed;
}


// What both forms of DragMessage share once they know the outline and
// the image: the pointer as the drag starts, the reply target, the name
// offered to file managers, and the hand-over to the host, which owns the
// copy of the message and the image from then on (or they are freed here).
static void
HandDragToHost(BView* view, BWindow* window, const BMessage* message,
	host::DragParams& params, BPoint screen, uint32 pressed, BHandler* replyTo)
{
	params.message = new BMessage(*message);
	// Without a reply target, answers to the drag go to the view it started from.
	params.replyTo = BMessenger(replyTo != NULL ? replyTo : view);
	params.screenWhere = screen;
	params.buttons = pressed;
	// Buttons the caller put into the message are kept; the current ones are added only if there
	// are none.
	if (!params.message->HasInt32("buttons"))
		params.message->AddInt32("buttons", (int32)pressed);
	const char* clipName = NULL;
	if (message->FindString("be:clip_name", &clipName) == B_OK)
		params.saveName = clipName;
	host::HostWindow* hostWindow = W(window)->Host();
	if (hostWindow != NULL)
		hostWindow->StartDrag(params);
	else {
		delete params.message;
		if (params.image != NULL)
			cairo_surface_destroy(params.image);
	}
}


// Starts a drag shown as an outline. The caller keeps its message, as the drag works on a copy.
void
BView::DragMessage(BMessage* message, BRect dragRect, BHandler* replyTo)
{
	if (message == NULL || data->window == NULL)
		return;
	host::DragParams params;
	params.outline = ConvertToScreen(dragRect);
	BPoint screen;
	uint32 pressed = 0;
	host::Host::Get()->GetPointer(&screen, &pressed);
	// Where the pointer lies within the outline: with the pointer at (110, 55) and the outline's
	// corner at (100, 50) it is (10, 5).
	params.hotSpot = screen - params.outline.LeftTop();
	params.mode = B_OP_COPY;
	HandDragToHost(
		this, data->window, message, params, screen, pressed, replyTo);
}


void
BView::DragMessage(
	BMessage* message, BBitmap* bitmap, BPoint offset, BHandler* replyTo)
{
	DragMessage(message, bitmap, B_OP_COPY, offset, replyTo);
}


void
BView::DragMessage(BMessage* message, BBitmap* bitmap, drawing_mode mode,
	BPoint offset, BHandler* replyTo)
{
	// The bitmap is the drag's from here on, whatever happens.
	if (message == NULL || data->window == NULL) {
		delete bitmap;
		return;
	}
	// Without an image the drag falls back to the outline form, with a rectangle that encloses
	// nothing.
	if (bitmap == NULL) {
		DragMessage(message, BRect(0, 0, -1, -1), replyTo);
		return;
	}
	host::DragParams params;
	// A fresh state is used rather than the view's own, so the view's colours, mode and blending
	// have no say in the drag image.
	DrawState state;
	state.mode = mode;
	state.sourceAlpha = B_PIXEL_ALPHA;
	params.image = Painter::SurfaceFor(bitmap, state);
	BPoint screen;
	uint32 pressed = 0;
	host::Host::Get()->GetPointer(&screen, &pressed);
	BRect bounds = bitmap->Bounds();
	// The offset is the point of the bitmap held by the pointer. Placing the corner at pointer
	// minus offset keeps that point under it: pointer (200, 100) and offset (16, 8) give (184,
	// 92).
	params.outline = bounds.OffsetToCopy(screen - offset);
	params.hotSpot = offset;
	params.mode = mode;
	// The surface and the bounds have been taken by now; the drag goes on with those alone.
	delete bitmap;
	HandDragToHost(
		this, data->window, message, params, screen, pressed, replyTo);
}


void
BView::FrameMoved(BPoint)
{
}


void
BView::FrameResized(float, float)
{
}


void
BView::WindowActivated(bool)
{
}


void
BView::TargetedByScrollView(BView*)
{
}


// By default the current size is the preferred one, so ResizeToPreferred changes nothing unless a
// subclass overrides this. Either pointer may be NULL.
void
BView::GetPreferredSize(float* width, float* height)
{
	if (width != NULL)
		*width = data->frame.Width();
	if (height != NULL)
		*height = data->frame.Height();
}


void
BView::ResizeToPreferred()
{
	float width = 0;
	float height = 0;
	GetPreferredSize(&width, &height);
	ResizeTo(width, height);
}


void
BView::MessageReceived(BMessage* message)
{
	BHandler::MessageReceived(message);
}


void
BView::SetName(const char* name)
{
	BHandler::SetName(name);
}


const char*
BView::Name() const
{
	return BHandler::Name();
}


// Copies the cursor's data, so the caller may delete the cursor afterwards. NULL takes the view's
// own cursor away. The second argument is ignored.
void
BView::SetViewCursor(const BCursor* cursor, bool)
{
	if (cursor == NULL) {
		data->hasCursor = false;
		return;
	}
	data->hasCursor = true;
	memcpy(data->cursor, cursor->Data(), sizeof(data->cursor));
}


// #pragma mark - BPolygon


BPolygon::BPolygon(const BPoint* pointArray, int32 numPoints)
	: points(NULL),
	  count(0)
{
	AddPoints(pointArray, numPoints);
}


BPolygon::BPolygon()
	: points(NULL),
	  count(0)
{
}


// Copies the points into an array of its own. AddPoints reads points and count, so each
// constructor has to set them to NULL and 0 first.
BPolygon::BPolygon(const BPolygon& other)
	: points(NULL),
	  count(0)
{
	AddPoints(other.points, other.count);
}


BPolygon::BPolygon(const BPolygon* other)
	: points(NULL),
	  count(0)
{
	if (other != NULL)
		AddPoints(other->points, other->count);
}


BPolygon::~BPolygon()
{
	delete[] points;
}


BPolygon&
BPolygon::operator=(const BPolygon& other)
{
	// Assigning to itself must stop here, since the points would be deleted before they are
	// copied.
	if (this == &other)
		return *this;
	delete[] points;
	points = NULL;
	count = 0;
	AddPoints(other.points, other.count);
	return *this;
}


BRect
BPolygon::Frame() const
{
	return bounds;
}


// Appends points and recomputes the bounds over all of them. NULL or a count below 1 changes
// nothing. The array is replaced on each call, so pointers from Points() become invalid.
void
BPolygon::AddPoints(const BPoint* pointArray, int32 numPoints)
{
	if (pointArray == NULL || numPoints <= 0)
		return;
	BPoint* grown = new BPoint[count + numPoints];
	for (int32 i = 0; i < count; i++)
		grown[i] = points[i];
	for (int32 i = 0; i < numPoints; i++)
		grown[count + i] = pointArray[i];
	// The old array goes only after both copies, so a polygon may be given its own points to
	// append.
	delete[] points;
	points = grown;
	count += numPoints;
	// Starts from the first point rather than from the old bounds, which need not fit after MapTo.
	// There is at least one point here.
	bounds = BRect(points[0], points[0]);
	for (int32 i = 1; i < count; i++) {
		bounds.left = fminf(bounds.left, points[i].x);
		bounds.top = fminf(bounds.top, points[i].y);
		bounds.right = fmaxf(bounds.right, points[i].x);
		bounds.bottom = fmaxf(bounds.bottom, points[i].y);
	}
}


int32
BPolygon::CountPoints() const
{
	return count;
}


// The array stays the polygon's own, and is NULL as long as no points were added.
const BPoint*
BPolygon::Points() const
{
	return points;
}


// Moves and scales the points so that srcRect falls onto dstRect. From 0 to 10 onto 100 to 120 the
// scale is 2, and x 5 becomes 110. A source without width or height keeps scale 1 in that
// direction instead of dividing by zero.
void
BPolygon::MapTo(BRect srcRect, BRect dstRect)
{
	float sx = srcRect.Width() != 0 ? dstRect.Width() / srcRect.Width() : 1;
	float sy = srcRect.Height() != 0 ? dstRect.Height() / srcRect.Height() : 1;
	for (int32 i = 0; i < count; i++) {
		points[i].x = dstRect.left + (points[i].x - srcRect.left) * sx;
		points[i].y = dstRect.top + (points[i].y - srcRect.top) * sy;
	}
	if (count > 0) {
		// The points are added anew only to have the bounds recomputed. The members are emptied
		// first, so that AddPoints neither appends to the old points nor frees the array it is
		// reading.
		BPoint* copy = points;
		points = NULL;
		int32 n = count;
		count = 0;
		AddPoints(copy, n);
		delete[] copy;
	}
}


void
BPolygon::PrintToStream() const
{
	for (int32 i = 0; i < count; i++)
		points[i].PrintToStream();
}
