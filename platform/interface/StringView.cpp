/*
 * BStringView: one line of text at the bottom of its frame.
 */
#include <StringView.h>

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "interface/ControlLook.h"
#include "support/OwnedString.h"


BStringView::BStringView(BRect frame, const char* name, const char* initial,
	uint32 resizingMode, uint32 flags)
	: BView(frame, name, resizingMode, flags),
	  text(initial != nullptr ? strdup(initial) : nullptr),
	  align(B_ALIGN_LEFT)
{
}


BStringView::~BStringView()
{
	free(text);
}


void
BStringView::SetText(const char* newText)
{
	if (!BPrivate::set_owned_string(text, newText))
		return;
	Invalidate();
}


const char*
BStringView::Text() const
{
	return text;
}


void
BStringView::SetAlignment(alignment flag)
{
	if (flag == align)
		return;
	align = flag;
	Invalidate();
}


alignment
BStringView::Alignment() const
{
	return align;
}


void
BStringView::AttachedToWindow()
{
	rgb_color background = BPrivate::background_of(this);
	SetViewColor(background);
	SetLowColor(background);
	BView::AttachedToWindow();
}


void
BStringView::Draw(BRect)
{
	if (text == nullptr)
		return;
	BRect bounds = Bounds();
	font_height height;
	GetFontHeight(&height);
	float width = StringWidth(text);
	float x;
	switch (align) {
		case B_ALIGN_RIGHT:
			x = bounds.right - width;
			break;
		case B_ALIGN_CENTER:
			x = floorf(bounds.left + (bounds.Width() - width) / 2);
			break;
		default:
			x = bounds.left;
			break;
	}
	// The line sits on the bottom of the frame: its descent is the last
	// thing the frame shows.
	float baseline = floorf(bounds.bottom - height.descent);
	DrawString(text, BPoint(x, baseline));
}


void
BStringView::GetPreferredSize(float* width, float* height)
{
	font_height fontHeight;
	GetFontHeight(&fontHeight);
	if (width != nullptr)
		*width = ceilf((text != nullptr ? StringWidth(text) : 0) + 4);
	if (height != nullptr) {
		*height = ceilf(
			fontHeight.ascent + fontHeight.descent + fontHeight.leading + 2);
	}
}
