/*
 * BBox: a frame around a group of views with an optional label.
 */
#include <Box.h>

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <Font.h>

#include "interface/ControlLook.h"
#include "support/OwnedString.h"

using namespace BPrivate;


// Where the label starts on the top edge, and the gap kept clear around it.
static const float kLabelInset = 10;
static const float kLabelGap = 2;


struct BBox::Data {
	char* label = nullptr;
	border_style style;
};


BBox::BBox(BRect frame, const char* name, uint32 resizingMode, uint32 flags,
	border_style border)
	: BView(frame, name, resizingMode, flags),
	  data(new Data)
{
	data->style = border;
}


BBox::~BBox()
{
	free(data->label);
	delete data;
}


void
BBox::SetBorder(border_style border)
{
	if (border == data->style)
		return;
	data->style = border;
	Invalidate();
}


border_style
BBox::Border() const
{
	return data->style;
}


void
BBox::SetLabel(const char* text)
{
	BPrivate::set_owned_string(data->label, text);
	Invalidate();
}


const char*
BBox::Label() const
{
	return data->label;
}


void
BBox::AttachedToWindow()
{
	rgb_color background = background_of(this);
	SetViewColor(background);
	SetLowColor(background);
	BView::AttachedToWindow();
}


void
BBox::FrameResized(float width, float height)
{
	// The frame runs along the edges: all of it moves with a resize.
	Invalidate();
	BView::FrameResized(width, height);
}


void
BBox::Draw(BRect)
{
	BRect bounds = Bounds();
	rgb_color base = ViewColor();
	if (base == B_TRANSPARENT_COLOR)
		base = background_of(this);

	BFont saved;
	GetFont(&saved);
	float top = bounds.top;
	font_height bold;
	if (data->label != nullptr) {
		SetFont(be_bold_font);
		GetFontHeight(&bold);
		// The frame's top line runs through the middle of the label.
		top = floorf(bounds.top + (ceilf(bold.ascent + bold.descent)) / 2);
	}

	rgb_color white = tint_color(base, B_LIGHTEN_MAX_TINT);
	rgb_color shadow = tint_color(base, B_DARKEN_2_TINT);
	BRect frame(bounds.left, top, bounds.right, bounds.bottom);
	if (data->style == B_FANCY_BORDER) {
		// Engraved: a dark ring with a white one offset down and right.
		SetHighColor(shadow);
		StrokeRect(
			BRect(frame.left, frame.top, frame.right - 1, frame.bottom - 1));
		SetHighColor(white);
		BeginLineArray(4);
		AddLine(BPoint(frame.left + 1, frame.top + 1),
			BPoint(frame.right - 2, frame.top + 1), white);
		AddLine(BPoint(frame.left + 1, frame.top + 1),
			BPoint(frame.left + 1, frame.bottom - 2), white);
		AddLine(BPoint(frame.left, frame.bottom),
			BPoint(frame.right, frame.bottom), white);
		AddLine(BPoint(frame.right, frame.top),
			BPoint(frame.right, frame.bottom), white);
		EndLineArray();
	} else if (data->style == B_PLAIN_BORDER) {
		// Raised: light on the left and top, shadow on the right and bottom.
		stroke_bevel(this, frame, white, shadow);
	}

	if (data->label != nullptr) {
		float width = StringWidth(data->label);
		SetHighColor(base);
		FillRect(BRect(kLabelInset - kLabelGap, bounds.top,
			kLabelInset + ceilf(width) + kLabelGap,
			bounds.top + ceilf(bold.ascent + bold.descent)));
		SetLowColor(base);
		SetHighColor(0, 0, 0);
		DrawString(
			data->label, BPoint(kLabelInset, bounds.top + ceilf(bold.ascent)));
		SetFont(&saved);
	}
}
