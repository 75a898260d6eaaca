/*
 * ISpace: an empty spacer of fixed or stretchable size.
 */
#include "ISpace.h"


ISpace::ISpace(float width, float height)
	: IView(1),
	  BView(BRect(0, 0, 10, 10), NULL, 0, 0)
{
	// Exactly 0 stretches; the preferences never change after this.
	if (width == 0) {
		prefs.minWidth = 0;
		prefs.maxWidth = kLayoutUnlimited;
	} else
		prefs.minWidth = prefs.maxWidth = width;
	if (height == 0) {
		prefs.minHeight = 0;
		prefs.maxHeight = kLayoutUnlimited;
	} else
		prefs.minHeight = prefs.maxHeight = height;
}


ISpace::~ISpace()
{
}


void
ISpace::AttachedToWindow()
{
	if (Parent() != NULL)
		SetViewColor(Parent()->ViewColor());
}


void
ISpace::MouseDown(BPoint where)
{
	BView* parent = Parent();
	if (parent == NULL)
		return;
	parent->MouseDown(ConvertToParent(where));
}


ILayoutPrefs
ISpace::CalcLayout()
{
	return prefs;
}


void
ISpace::Layout(BRect frame)
{
	MoveTo(frame.LeftTop());
	ResizeTo(frame.Width(), frame.Height());
}
