/*
 * ICheckBox: a layout-aware check box.
 */
#include "ICheckBox.h"

#include <Window.h>


static const uint32 kControlFlags =
	B_WILL_DRAW | B_NAVIGABLE | B_FRAME_EVENTS | B_FULL_UPDATE_ON_RESIZE;


ICheckBox::ICheckBox(const char* text, bool value, BMessage* message,
	BHandler* handler, float weight)
	: IView(weight),
	  BCheckBox(BRect(0, 0, 1, 1), NULL, text, message, 0, kControlFlags),
	  target(handler),
	  label(text)
{
	SetValue(value ? B_CONTROL_ON : B_CONTROL_OFF);
}


ICheckBox::~ICheckBox()
{
}


ILayoutPrefs
ICheckBox::CalcLayout()
{
	// Translate again at every pass: the language may have changed since the
	// label was set.
	if (label.Length() > 0)
		SetLabel(i_translate(label.String()));

	float width;
	float height;
	GetPreferredSize(&width, &height);

	// Only now is the box in a window, where a target can be set.
	if (target != NULL)
		SetTarget(target, NULL);

	prefs.SetOneLine(width, height);
	return prefs;
}


void
ICheckBox::Layout(BRect frame)
{
	MoveTo(frame.LeftTop());
	ResizeTo(frame.Width(), frame.Height());
}
