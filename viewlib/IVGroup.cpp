/*
 * IVGroup: a column of views.
 */
#include "IVGroup.h"

#include <math.h>


IVGroup::IVGroup(float space, float weight, int32)
	: IGroup(weight),
	  BView(BRect(0, 0, 1, 1), NULL, 0,
		  B_WILL_DRAW | B_NAVIGABLE_JUMP | B_FRAME_EVENTS),
	  children(NULL),
	  sizes(NULL),
	  childCount(0),
	  totalWeight(0),
	  spacing(space)
{
}


IVGroup::~IVGroup()
{
	delete[] children;
	delete[] sizes;
}


void
IVGroup::AttachedToWindow()
{
	// A column placed directly in a window keeps the colour the window gives
	// it.
	if (Parent() != NULL)
		SetViewColor(Parent()->ViewColor());
}


ILayoutPrefs
IVGroup::CalcLayout()
{
	childCount = CaptureChildren(this, children, sizes);

	prefs.minWidth = prefs.minHeight = 0;
	prefs.maxWidth = prefs.maxHeight = 0;
	totalWeight = 0;
	for (int32 i = 0; i < childCount; i++) {
		ILayoutPrefs p = children[i]->CalcLayout();
		prefs.minHeight += WholePixels(p.minHeight);
		prefs.maxHeight += WholePixels(p.maxHeight);
		prefs.minWidth = fmaxf(prefs.minWidth, WholePixels(p.minWidth));
		prefs.maxWidth = fmaxf(prefs.maxWidth, WholePixels(p.maxWidth));
		totalWeight += children[i]->prefs.weight;
	}

	// Half a gap on each side of every child: spacing per child down the
	// column, one spacing across it.
	prefs.minHeight += spacing * childCount;
	prefs.maxHeight += spacing * childCount;
	prefs.minWidth += spacing;
	prefs.maxWidth += spacing;
	prefs.maxWidth = fminf(prefs.maxWidth, kLayoutUnlimited);
	prefs.maxHeight = fminf(prefs.maxHeight, kLayoutUnlimited);

	return prefs;
}


void
IVGroup::Layout(BRect frame)
{
	MoveTo(frame.LeftTop());
	ResizeTo(frame.Width(), frame.Height());
	if (childCount == 0)
		return;

	float room = frame.Height() + 1 - spacing * childCount;
	ShareRoom(children, sizes, childCount, room, totalWeight, false);

	// Frames are relative to the column's own top-left corner.
	float width = frame.Width() + 1;
	float y = spacing * 0.5f;
	for (int32 i = 0; i < childCount; i++) {
		float w =
			fminf(WholePixels(children[i]->prefs.maxWidth), width - spacing);
		float left = floorf((width - w) * 0.5f);
		children[i]->Layout(BRect(left, y, left + w - 1, y + sizes[i] - 1));
		y += sizes[i] + spacing;
	}
}


void
IVGroup::SetHelp(const char* text)
{
	IView::SetHelp(text);
	for (int32 i = 0; i < CountChildren(); i++) {
		BView* child = ChildAt(i);
		if (child == NULL)
			break;
		if (IView* view = dynamic_cast<IView*>(child))
			view->SetHelp(text);
	}
}
