/*
 * IVGroup: a column of views.
 */
#include "IVGroup.h"


IVGroup::IVGroup(float space, float weight, int32)
	: IGroup(weight),
	  BView(BRect(0, 0, 1, 1), NULL, 0,
		  B_WILL_DRAW | B_NAVIGABLE_JUMP | B_FRAME_EVENTS),
	  spacing(space)
{
}


IVGroup::~IVGroup()
{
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
	line.Measure(this, B_VERTICAL, spacing, prefs);
	return prefs;
}


void
IVGroup::Layout(BRect frame)
{
	MoveTo(frame.LeftTop());
	ResizeTo(frame.Width(), frame.Height());
	line.Place(frame, B_VERTICAL, spacing);
}


void
IVGroup::SetHelp(const char* text)
{
	IView::SetHelp(text);
	GiveHelpToChildren(this, text);
}
