/*
 * IHGroup: a row of views.
 */
#include "IHGroup.h"


IHGroup::IHGroup(float space, float weight, int32)
	: IGroup(weight),
	  BView(BRect(0, 0, 1, 1), NULL, 0,
		  B_FULL_UPDATE_ON_RESIZE | B_WILL_DRAW | B_NAVIGABLE_JUMP
			  | B_FRAME_EVENTS),
	  spacing(space)
{
}


IHGroup::~IHGroup()
{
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
	line.Measure(this, B_HORIZONTAL, spacing, prefs);
	return prefs;
}


void
IHGroup::Layout(BRect frame)
{
	MoveTo(frame.LeftTop());
	ResizeTo(frame.Width(), frame.Height());
	line.Place(frame, B_HORIZONTAL, spacing);
}


void
IHGroup::SetHelp(const char* text)
{
	IView::SetHelp(text);
	GiveHelpToChildren(this, text);
}
