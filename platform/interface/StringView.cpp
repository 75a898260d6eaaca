/*
 * BStringView: one line of text at the bottom of its frame.
 */
#include <StringView.h>

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "interface/ControlLook.h"
#include "support/OwnedString.h"


// Keeps a private copy of the text and its alignment, and draws the text as a single line. Setters
// ask for a redraw when they change something, and Draw works out the position afresh from the
// current bounds and font. The colours are taken from the surroundings when the view joins a
// window.
struct BStringView::Data {
	char* text = nullptr;
	alignment align;
};


BStringView::BStringView(BRect frame, const char* name, const char* initial,
	uint32 resizingMode, uint32 flags)
	: BView(frame, name, resizingMode, flags),
	  data(new Data)
{
	data->text = initial != nullptr ? strdup(initial) : nullptr;
	data->align = B_ALIGN_LEFT;
}


BStringView::~BStringView()
{
	// The text came from strdup, hence free; it goes before the structure that holds its pointer.
	free(data->text);
	delete data;
}


void
BStringView::SetText(const char* newText)
{
	if (!BPrivate::set_owned_string(data->text, newText))
		return;
	Invalidate();
}


const char*
BStringView::Text() const
{
	return data->text;
}


void
BStringView::SetAlignment(alignment flag)
{
	if (flag == data->align)
		return;
	data->align = flag;
	Invalidate();
}


alignment
BStringView::Alignment() const
{
	return data->align;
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
	if (data->text == nullptr)
		return;
	BRect bounds = Bounds();
	font_height height;
	GetFontHeight(&height);
	float width = StringWidth(data->text);
	float x;
	switch (data->align) {
		case B_ALIGN_RIGHT:
			// Text wider than the frame starts left of it and loses its beginning: width 120 in 0
			// to 99 gives x = -21.
			x = bounds.right - width;
			break;
		case B_ALIGN_CENTER:
			// Rounded down to a whole pixel: width 40 in 0 to 99 gives 29.5, so 29.
			x = floorf(bounds.left + (bounds.Width() - width) / 2);
			break;
		default:
			x = bounds.left;
			break;
	}
	// The line sits on the bottom of the frame: its descent is the last
	// thing the frame shows.
	float baseline = floorf(bounds.bottom - height.descent);
	DrawString(data->text, BPoint(x, baseline));
}


void
BStringView::GetPreferredSize(float* width, float* height)
{
	font_height fontHeight;
	GetFontHeight(&fontHeight);
	// Without text the width is still the 4 pixels of margin; a text 20.3 wide gives 25.
	if (width != nullptr)
		*width =
			ceilf((data->text != nullptr ? StringWidth(data->text) : 0) + 4);
	if (height != nullptr) {
		*height = ceilf(
			fontHeight.ascent + fontHeight.descent + fontHeight.leading + 2);
	}
}
