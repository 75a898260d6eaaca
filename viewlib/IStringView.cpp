/*
 * IStringView: a translated static label.
 */
#include "IStringView.h"


IStringView::IStringView(const char* label, alignment align, float weight)
	: IView(weight),
	  BStringView(BRect(0, 0, 1, 1), NULL, label, 0,
		  B_FULL_UPDATE_ON_RESIZE | B_WILL_DRAW | B_FRAME_EVENTS),
	  text(label)
{
	SetAlignment(align);
}


IStringView::~IStringView()
{
}


void
IStringView::AttachedToWindow()
{
}


ILayoutPrefs
IStringView::CalcLayout()
{
	// Translate again at every pass: the language may have changed since the
	// text was set.
	if (text.Length() > 0)
		SetText(i_translate(text.String()));

	float width;
	float height;
	GetPreferredSize(&width, &height);

	if (Parent() != NULL)
		SetViewColor(Parent()->ViewColor());
	SetLowColor(ViewColor());

	prefs.SetOneLine(width, height);
	return prefs;
}


void
IStringView::Layout(BRect frame)
{
	MoveTo(frame.LeftTop());
	ResizeTo(frame.Width(), frame.Height());
}
