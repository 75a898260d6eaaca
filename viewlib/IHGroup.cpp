/*
 * IHGroup: a row of views.
 */
#include "IHGroup.h"

#include <math.h>


IHGroup::IHGroup(float space, float weight, int32)
	: IGroup(weight),
	  BView(BRect(0, 0, 1, 1), NULL, 0,
		  B_FULL_UPDATE_ON_RESIZE | B_WILL_DRAW | B_NAVIGABLE_JUMP
			  | B_FRAME_EVENTS),
	  children(NULL),
	  sizes(NULL),
	  childCount(0),
	  totalWeight(0),
	  spacing(space)
{
}


IHGroup::~IHGroup()
{
	delete[] children;
	delete[] sizes;
}


void
IHGroup::AttachedToWindow()
{
	// A row placed directly in a window keeps the colour the window gives it.
	if (Parent() != NULL)
		SetViewColor(Parent()->ViewColor());
}


void
IHGroup::MouseDown(BPoint where)
{
	BView* parent = Parent();
	if (parent == NULL)
		return;
	parent->MouseDown(ConvertToParent(where));
}


ILayoutPrefs
IHGroup::CalcLayout()
{
	childCount = CaptureChildren(this, children, sizes);

	prefs.minWidth = prefs.minHeight = 0;
	prefs.maxWidth = prefs.maxHeight = 0;
	totalWeight = 0;
	for (int32 i = 0; i < childCount; i++) {
		ILayoutPrefs p = children[i]->CalcLayout();
		prefs.minWidth += WholePixels(p.minWidth);
		prefs.maxWidth += WholePixels(p.maxWidth);
		prefs.minHeight = fmaxf(prefs.minHeight, WholePixels(p.minHeight));
		prefs.maxHeight = fmaxf(prefs.maxHeight, WholePixels(p.maxHeight));
		totalWeight += children[i]->prefs.weight;
	}

	// Half a gap on each side of every child: spacing per child along the
	// row, one spacing across it.
	prefs.minWidth += spacing * childCount;
	prefs.maxWidth += spacing * childCount;
	prefs.minHeight += spacing;
	prefs.maxHeight += spacing;
	prefs.maxWidth = fminf(prefs.maxWidth, kLayoutUnlimited);
	prefs.maxHeight = fminf(prefs.maxHeight, kLayoutUnlimited);

	return prefs;
}


void
IHGroup::Layout(BRect frame)
{
	MoveTo(frame.LeftTop());
	ResizeTo(frame.Width(), frame.Height());
	if (childCount == 0)
		return;

	float room = frame.Width() + 1 - spacing * childCount;
	ShareRoom(children, sizes, childCount, room, totalWeight, true);

	// Frames are relative to the row's own top-left corner.
	float height = frame.Height() + 1;
	float x = spacing * 0.5f;
	for (int32 i = 0; i < childCount; i++) {
		float h =
			fminf(WholePixels(children[i]->prefs.maxHeight), height - spacing);
		float top = floorf((height - h) * 0.5f);
		children[i]->Layout(BRect(x, top, x + sizes[i] - 1, top + h - 1));
		x += sizes[i] + spacing;
	}
}


void
IHGroup::SetHelp(const char* text)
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
