/*
 * BView: a rectangle of a window that draws itself and receives the mouse
 * and the keyboard. Views form a tree; a view's frame is in its parent's
 * coordinates, its bounds in its own.
 */
#ifndef VIEW_H
#define VIEW_H

#include <Accessible.h>
#include <Font.h>
#include <GraphicsDefs.h>
#include <Handler.h>
#include <InterfaceDefs.h>
#include <Point.h>
#include <Rect.h>

class BBitmap;
class BCursor;
class BMessage;
class BPolygon;
class BRegion;
class BShape;
class BString;
class BWindow;

namespace BPrivate {
struct ViewAccess;
}


class BView : public BHandler, public BAccessible {
public:
	BView(BRect frame, const char* name, uint32 resizingMode, uint32 flags);
	// Deletes the children. An attached view must be removed from its
	// window (or parent) before it is deleted.
	virtual ~BView() override;

	// Hooks of the view tree, called with the window locked.
	virtual void AttachedToWindow();
	virtual void AllAttached();
	virtual void DetachedFromWindow();
	virtual void AllDetached();

	// The tree. AddChild appends, or inserts before the sibling before; it
	// fails when the child already has a parent.
	void AddChild(BView* child, BView* before = NULL);
	bool RemoveChild(BView* child);
	bool RemoveSelf();
	int32 CountChildren() const;
	BView* ChildAt(int32 index) const;
	BView* NextSibling() const;
	BView* PreviousSibling() const;
	// NULL for a view added to the window itself.
	BView* Parent() const;
	BWindow* Window() const;
	// This view or the first descendant of that name.
	BView* FindView(const char* name) const;

	// Frames are inclusive: Width() is one less than the pixels covered.
	BRect Frame() const;
	BRect Bounds() const;
	void MoveBy(float dh, float dv);
	void MoveTo(BPoint where);
	void MoveTo(float x, float y);
	void ResizeBy(float dh, float dv);
	void ResizeTo(float width, float height);
	void ScrollBy(float dh, float dv);
	void ScrollTo(float x, float y);
	virtual void ScrollTo(BPoint where);
	BPoint LeftTop() const;

	uint32 ResizingMode() const;
	virtual void SetResizingMode(uint32 mode);
	uint32 Flags() const;
	virtual void SetFlags(uint32 flags);

	virtual void Hide();
	virtual void Show();
	// True when this view or an ancestor (or its window) is hidden.
	bool IsHidden() const;
	bool IsHidden(const BView* looking) const;

	void ConvertToParent(BPoint* point) const;
	BPoint ConvertToParent(BPoint point) const;
	void ConvertFromParent(BPoint* point) const;
	BPoint ConvertFromParent(BPoint point) const;
	void ConvertToParent(BRect* rect) const;
	BRect ConvertToParent(BRect rect) const;
	void ConvertFromParent(BRect* rect) const;
	BRect ConvertFromParent(BRect rect) const;
	void ConvertToScreen(BPoint* point) const;
	BPoint ConvertToScreen(BPoint point) const;
	void ConvertFromScreen(BPoint* point) const;
	BPoint ConvertFromScreen(BPoint point) const;
	void ConvertToScreen(BRect* rect) const;
	BRect ConvertToScreen(BRect rect) const;
	void ConvertFromScreen(BRect* rect) const;
	BRect ConvertFromScreen(BRect rect) const;

	// Colours. The view colour fills the view before Draw, unless it is
	// B_TRANSPARENT_COLOR.
	virtual void SetViewColor(rgb_color color);
	void SetViewColor(uchar r, uchar g, uchar b, uchar a = 255);
	rgb_color ViewColor() const;
	virtual void SetHighColor(rgb_color color);
	void SetHighColor(uchar r, uchar g, uchar b, uchar a = 255);
	rgb_color HighColor() const;
	virtual void SetLowColor(rgb_color color);
	void SetLowColor(uchar r, uchar g, uchar b, uchar a = 255);
	rgb_color LowColor() const;

	virtual void SetFont(const BFont* font, uint32 mask = B_FONT_ALL);
	void GetFont(BFont* font) const;
	void SetFontSize(float size);
	void GetFontHeight(font_height* height) const;
	float StringWidth(const char* string) const;
	float StringWidth(const char* string, int32 length) const;
	void GetStringWidths(char* stringArray[], int32 lengthArray[],
		int32 numStrings, float widthArray[]) const;
	void TruncateString(BString* inOut, uint32 mode, float width) const;

	// The pen.
	void MovePenTo(BPoint point);
	void MovePenTo(float x, float y);
	void MovePenBy(float x, float y);
	BPoint PenLocation() const;
	virtual void SetPenSize(float size);
	float PenSize() const;

	virtual void SetDrawingMode(drawing_mode mode);
	drawing_mode DrawingMode() const;
	void SetBlendingMode(source_alpha srcAlpha, alpha_function alphaFunc);
	void GetBlendingMode(
		source_alpha* srcAlpha, alpha_function* alphaFunc) const;

	void SetOrigin(BPoint origin);
	void SetOrigin(float x, float y);
	BPoint Origin() const;

	void PushState();
	void PopState();

	// Limits drawing to region (in view coordinates); NULL removes the limit.
	void ConstrainClippingRegion(BRegion* region);
	void GetClippingRegion(BRegion* region) const;

	// Drawing. Integer coordinates are pixel centres.
	void StrokeLine(BPoint toPoint, ::pattern p = B_SOLID_HIGH);
	void StrokeLine(BPoint start, BPoint end, ::pattern p = B_SOLID_HIGH);
	void BeginLineArray(int32 count);
	void AddLine(BPoint start, BPoint end, rgb_color color);
	void EndLineArray();

	void StrokeRect(BRect rect, ::pattern p = B_SOLID_HIGH);
	void FillRect(BRect rect, ::pattern p = B_SOLID_HIGH);
	void FillRegion(BRegion* region, ::pattern p = B_SOLID_HIGH);
	void InvertRect(BRect rect);
	void StrokeRoundRect(
		BRect rect, float xRadius, float yRadius, ::pattern p = B_SOLID_HIGH);
	void FillRoundRect(
		BRect rect, float xRadius, float yRadius, ::pattern p = B_SOLID_HIGH);
	void StrokeEllipse(BPoint center, float xRadius, float yRadius,
		::pattern p = B_SOLID_HIGH);
	void StrokeEllipse(BRect rect, ::pattern p = B_SOLID_HIGH);
	void FillEllipse(BPoint center, float xRadius, float yRadius,
		::pattern p = B_SOLID_HIGH);
	void FillEllipse(BRect rect, ::pattern p = B_SOLID_HIGH);
	// Angles in degrees, counter-clockwise from the positive x axis.
	void StrokeArc(BPoint center, float xRadius, float yRadius,
		float startAngle, float arcAngle, ::pattern p = B_SOLID_HIGH);
	void StrokeArc(BRect rect, float startAngle, float arcAngle,
		::pattern p = B_SOLID_HIGH);
	void FillArc(BPoint center, float xRadius, float yRadius, float startAngle,
		float arcAngle, ::pattern p = B_SOLID_HIGH);
	void FillArc(BRect rect, float startAngle, float arcAngle,
		::pattern p = B_SOLID_HIGH);
	void StrokeTriangle(
		BPoint p1, BPoint p2, BPoint p3, ::pattern p = B_SOLID_HIGH);
	void FillTriangle(
		BPoint p1, BPoint p2, BPoint p3, ::pattern p = B_SOLID_HIGH);
	void StrokePolygon(const BPolygon* polygon, bool closed = true,
		::pattern p = B_SOLID_HIGH);
	void StrokePolygon(const BPoint* pointArray, int32 numPoints,
		bool closed = true, ::pattern p = B_SOLID_HIGH);
	void FillPolygon(const BPolygon* polygon, ::pattern p = B_SOLID_HIGH);
	void FillPolygon(
		const BPoint* pointArray, int32 numPoints, ::pattern p = B_SOLID_HIGH);

	// The baseline starts at the pen (or point); the pen advances by the
	// string's width. Text is never erased behind.
	void DrawString(const char* string, escapement_delta* delta = NULL);
	void DrawString(
		const char* string, BPoint location, escapement_delta* delta = NULL);
	void DrawString(
		const char* string, int32 length, escapement_delta* delta = NULL);
	void DrawString(const char* string, int32 length, BPoint location,
		escapement_delta* delta = NULL);

	void DrawBitmap(const BBitmap* bitmap);
	void DrawBitmap(const BBitmap* bitmap, BPoint where);
	void DrawBitmap(const BBitmap* bitmap, BRect dstRect);
	void DrawBitmap(const BBitmap* bitmap, BRect srcRect, BRect dstRect);
	void DrawBitmapAsync(const BBitmap* bitmap);
	void DrawBitmapAsync(const BBitmap* bitmap, BPoint where);
	void DrawBitmapAsync(const BBitmap* bitmap, BRect dstRect);
	void DrawBitmapAsync(const BBitmap* bitmap, BRect srcRect, BRect dstRect);

	// Marks an area for the window to repaint after its queue drains.
	void Invalidate();
	void Invalidate(BRect rect);
	void Invalidate(const BRegion* region);
	// Sends pending drawing to the screen; Sync also waits until it is done.
	void Flush() const;
	void Sync() const;

	virtual void Draw(BRect updateRect);
	virtual void DrawAfterChildren(BRect updateRect);

	// Input hooks. Coordinates are the view's.
	virtual void MouseDown(BPoint where);
	virtual void MouseUp(BPoint where);
	virtual void MouseMoved(
		BPoint where, uint32 transit, const BMessage* dragMessage);
	// The default moves the focus on B_TAB through the window's
	// navigation hook and ignores other keys.
	virtual void KeyDown(const char* bytes, int32 numBytes);
	virtual void KeyUp(const char* bytes, int32 numBytes);
	virtual void Pulse();

	virtual void MakeFocus(bool focus = true);
	bool IsFocus() const;

	// Pointer and keyboard events even outside the view (and the window):
	// SetMouseEventMask until the buttons are released, SetEventMask for
	// good. Both need an attached view.
	status_t SetEventMask(uint32 mask, uint32 options = 0);
	uint32 EventMask();
	status_t SetMouseEventMask(uint32 mask, uint32 options = 0);

	// With checkQueue, takes the oldest queued B_MOUSE_MOVED or B_MOUSE_UP
	// of the window and reports it; otherwise the current state.
	void GetMouse(BPoint* location, uint32* buttons, bool checkQueue = true);

	// Drags a copy of message. The bitmap is handed over: the drag deletes
	// it. offset is the bitmap point under the pointer. Replies go to
	// replyTo, by default this view.
	void DragMessage(
		BMessage* message, BRect dragRect, BHandler* replyTo = NULL);
	void DragMessage(BMessage* message, BBitmap* bitmap, BPoint offset,
		BHandler* replyTo = NULL);
	void DragMessage(BMessage* message, BBitmap* bitmap, drawing_mode mode,
		BPoint offset, BHandler* replyTo = NULL);

	virtual void FrameMoved(BPoint newPosition);
	virtual void FrameResized(float newWidth, float newHeight);
	virtual void WindowActivated(bool active);
	virtual void TargetedByScrollView(BView* scrollView);

	virtual void GetPreferredSize(float* width, float* height);
	virtual void ResizeToPreferred();

	virtual void MessageReceived(BMessage* message) override;

	void SetName(const char* name);
	const char* Name() const;

	void SetViewCursor(const BCursor* cursor, bool sync = true);

	// Accessibility (Accessible.h): a container of the child views not
	// hidden.
	virtual void GetAccessibleInfo(accessible_info* info) const override;
	virtual int32 CountAccessibleChildren() const override;
	virtual BAccessible* AccessibleChildAt(int32 index) const override;

private:
	friend class BWindow;
	friend class BBitmap;
	friend struct BPrivate::ViewAccess;

	struct Data;

	BView(const BView&) = delete;
	BView& operator=(const BView&) = delete;

	Data* data;
};


// Points of a polygon for StrokePolygon and FillPolygon.
class BPolygon {
public:
	BPolygon(const BPoint* points, int32 count);
	BPolygon();
	BPolygon(const BPolygon& other);
	BPolygon(const BPolygon* other);
	~BPolygon();

	BPolygon& operator=(const BPolygon& other);

	BRect Frame() const;
	void AddPoints(const BPoint* points, int32 count);
	int32 CountPoints() const;
	const BPoint* Points() const;
	void MapTo(BRect srcRect, BRect dstRect);
	void PrintToStream() const;

private:
	BPoint* points;
	int32 count;
	BRect bounds;
};

#endif // VIEW_H
