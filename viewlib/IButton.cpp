/*
 * IButton: a layout-aware push button.
 */
#include "IButton.h"

#include <Window.h>


static const uint32 kControlFlags =
	B_WILL_DRAW | B_NAVIGABLE | B_FRAME_EVENTS | B_FULL_UPDATE_ON_RESIZE;


IButton::IButton(
	const char* text, BMessage* message, BHandler* handler, float weight)
	: IView(weight),
	  BButton(BRect(0, 0, 1, 1), NULL, text, message, 0, kControlFlags),
	  target(handler),
	  label(text)
{
}


IButton::~IButton()
{
}


ILayoutPrefs
IButton::CalcLayout()
{
	// Translate again at every pass: the language may have changed since the
	// label was set.
	if (label.Length() > 0)
		BButton::SetLabel(i_translate(label.String()));

	float width;
	float height;
	GetPreferredSize(&width, &height);

	// Draw paints the outer ring in the parent's colour; nothing else may
	// erase the background.
	SetViewColor(B_TRANSPARENT_COLOR);

	// Only now is the button in a window, where a target can be set.
	if (target != NULL)
		SetTarget(target, NULL);

	prefs.SetOneLine(width, height);
	return prefs;
}


void
IButton::Layout(BRect frame)
{
	MoveTo(frame.LeftTop());
	ResizeTo(frame.Width(), frame.Height());
}


void
IButton::SetLabel(const char* text)
{
	label = text;
	BButton::SetLabel(i_translate(text));
}


void
IButton::Draw(BRect updateRect)
{
	// The button's view colour is transparent: the outermost ring of the
	// update rectangle is painted in the parent's colour first.
	if (BView* parent = Parent()) {
		rgb_color color = parent->ViewColor();
		float right = updateRect.right;
		float bottom = updateRect.bottom;
		BeginLineArray(4);
		AddLine(BPoint(0, 0), BPoint(right, 0), color);
		AddLine(BPoint(0, 0), BPoint(0, bottom), color);
		AddLine(BPoint(0, bottom), BPoint(right, bottom), color);
		AddLine(BPoint(right, bottom), BPoint(right, 0), color);
		EndLineArray();
	}
	BButton::Draw(updateRect);
}
