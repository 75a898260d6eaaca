/*
 * ITextControl: a layout-aware labelled text field.
 */
#include "ITextControl.h"

#include <Window.h>


// Fits a platform text field into the layout. CalcLayout translates the label before measuring,
// and LabelWidth reads the shown label, so the minimum width and MinDivider follow the language of
// the last pass.
static const uint32 kControlFlags =
	B_WILL_DRAW | B_NAVIGABLE | B_FRAME_EVENTS | B_FULL_UPDATE_ON_RESIZE;


ITextControl::ITextControl(const char* text, const char* initialText,
	BMessage* message, BHandler* handler, float weight)
	: IView(weight),
	  BTextControl(BRect(0, 0, 200, 12), NULL, text, initialText, message, 0,
		  kControlFlags),
	  target(handler),
	  label(text)
{
}


ITextControl::~ITextControl()
{
}


float
ITextControl::LabelWidth()
{
	const char* shown = Label();
	return shown != NULL ? StringWidth(shown) : 0;
}


ILayoutPrefs
ITextControl::CalcLayout()
{
	// Translate again at every pass: the language may have changed since the
	// label was set.
	if (label.Length() > 0)
		SetLabel(i_translate(label.String()));

	float width;
	float height;
	GetPreferredSize(&width, &height);

	// Without a looper argument the handler's own looper is used, so the handler must already
	// belong to one.
	if (target != NULL)
		SetTarget(target, NULL);

	// The preferred width is dropped: a label 60 wide gives a minimum of 100.
	prefs.SetOneLine(LabelWidth() + 40, height);
	return prefs;
}


void
ITextControl::Layout(BRect frame)
{
	MoveTo(frame.LeftTop());
	ResizeTo(frame.Width(), frame.Height());
}


float
ITextControl::MinDivider()
{
	return LabelWidth() + 4;
}


void
ITextControl::SetCurrentDivider(float divider)
{
	SetDivider(divider);
}
