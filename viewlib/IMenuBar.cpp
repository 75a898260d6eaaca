/*
 * IMenuBar: a layout-aware menu bar.
 */
#include "IMenuBar.h"

#include "IMenu.h"


IMenuBar::IMenuBar(menu_layout layout, float weight)
	: IView(weight),
	  BMenuBar(BRect(0, 0, 1, 1), NULL, 0, layout, true),
	  widthCaptured(false),
	  capturedWidth(0),
	  lastBounds(0, 0, 0, 0)
{
}


IMenuBar::~IMenuBar()
{
}


ILayoutPrefs
IMenuBar::CalcLayout()
{
	float width;
	float height;
	GetPreferredSize(&width, &height);
	lastBounds = Bounds();

	// The width of the first pass holds for the bar's whole life.
	if (widthCaptured)
		width = capturedWidth;
	else {
		widthCaptured = true;
		capturedWidth = width;
	}

	// A submenu added as a BMenu sits in a plain item and is skipped with it.
	IMenu::TranslateItems(this);

	SetFlags(B_WILL_DRAW | B_FRAME_EVENTS);

	prefs.SetOneLine(width + 1, height + 1);
	return prefs;
}


void
IMenuBar::Layout(BRect frame)
{
	MoveTo(frame.LeftTop());
	ResizeTo(frame.Width(), frame.Height());
}


void
IMenuBar::FrameResized(float width, float height)
{
	BRect bounds = Bounds();
	float oldWidth = lastBounds.right - lastBounds.left;
	float newWidth = bounds.right - bounds.left;

	if (newWidth < oldWidth) {
		// The last two columns, where the bar's frame is drawn.
		Invalidate(
			BRect(bounds.right - 1, bounds.top, bounds.right, bounds.bottom));
	} else if (newWidth > oldWidth) {
		// The old right end and all that was added.
		Invalidate(BRect(
			lastBounds.right - 1, bounds.top, bounds.right, bounds.bottom));
	}

	lastBounds = bounds;
	BMenuBar::FrameResized(width, height);
}
