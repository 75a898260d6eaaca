/*
 * BCheckBox: a box with a label, turned on and off by the user.
 */
#include <CheckBox.h>

#include <math.h>

#include <Window.h>

#include "interface/ControlLook.h"

using namespace BPrivate;


// The box is as high as the font's ascent; the label starts this far past
// it.
static const float kLabelGap = 6;


// Draws a labelled box and flips its value on a click or on Space. The box is sized from the
// font's ascent and set on the label's baseline. While the mouse button is down only pressedInside
// follows the pointer, and Draw shows it as a tint; MouseUp changes the value and then invokes,
// provided the release is inside the view.
static BRect
box_frame(const BView* view)
{
	font_height height;
	view->GetFontHeight(&height);
	BRect bounds = view->Bounds();
	float side = floorf(height.ascent);
	float baseline = centred_baseline(view, bounds);
	// The box sits on the baseline, like a capital letter.
	float bottom = baseline;
	// Both edges are included: an ascent of 11.6 and a baseline of 15 give x 1 to 11 and y 5 to
	// 15, a square of 11 pixels.
	return BRect(1, bottom - side + 1, side, bottom);
}


struct BCheckBox::Data {
	// Counts only while tracking, which is why Draw tests both.
	bool pressedInside = false;
};


BCheckBox::BCheckBox(BRect frame, const char* name, const char* label,
	BMessage* message, uint32 resizingMode, uint32 flags)
	: BControl(frame, name, label, message, resizingMode, flags),
	  data(new Data)
{
}


BCheckBox::~BCheckBox()
{
	delete data;
}


void
BCheckBox::Draw(BRect)
{
	rgb_color base = LowColor();
	// A transparent low colour cannot serve as a base for tints, so the panel colour stands in.
	if (base == B_TRANSPARENT_COLOR)
		base = panel_color();
	bool enabled = IsEnabled();
	BRect box = box_frame(this);

	stroke_sunken_frame(this, box, base, enabled);
	BRect inside = box.InsetByCopy(2, 2);
	bool pressed = IsTracking() && data->pressedInside;
	rgb_color white = {255, 255, 255, 255};
	SetHighColor(!enabled ? tint_color(base, B_LIGHTEN_1_TINT)
			: pressed     ? tint_color(base, B_LIGHTEN_1_TINT)
						  : white);
	FillRect(inside);

	if (Value() != B_CONTROL_OFF) {
		// The mark: an X two pixels wide across the white of the box.
		rgb_color mark = enabled ? tint_color(base, B_DARKEN_MAX_TINT)
								 : tint_color(base, B_DARKEN_2_TINT);
		BRect x = inside;
		// Each diagonal is doubled by a line one pixel to the right, shortened at its far end so
		// that it stays inside the box.
		BeginLineArray(4);
		AddLine(x.LeftTop(), x.RightBottom(), mark);
		AddLine(BPoint(x.left + 1, x.top), BPoint(x.right, x.bottom - 1), mark);
		AddLine(x.LeftBottom(), x.RightTop(), mark);
		AddLine(BPoint(x.left + 1, x.bottom), BPoint(x.right, x.top + 1), mark);
		EndLineArray();
	}

	const char* text = Label();
	if (text == nullptr)
		return;
	float x = box.right + kLabelGap;
	float baseline = centred_baseline(this, Bounds());
	SetLowColor(base);
	SetHighColor(label_color(base, enabled));
	DrawString(text, BPoint(x, baseline));

	if (IsFocus() && enabled && Window() != nullptr && Window()->IsActive())
		draw_focus_line(this, x, baseline + 2, StringWidth(text));
}


void
BCheckBox::MouseDown(BPoint where)
{
	if (!IsEnabled())
		return;
	SetTracking(true);
	// The whole view reacts, label included, not just the box.
	data->pressedInside = Bounds().Contains(where);
	SetMouseEventMask(B_POINTER_EVENTS, B_LOCK_WINDOW_FOCUS);
	Invalidate();
}


void
BCheckBox::MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage)
{
	if (!IsTracking()) {
		BControl::MouseMoved(where, transit, dragMessage);
		return;
	}
	bool inside = Bounds().Contains(where);
	// Redraws only when the pointer crosses the edge, not on each move.
	if (inside != data->pressedInside) {
		data->pressedInside = inside;
		Invalidate();
	}
}


void
BCheckBox::MouseUp(BPoint where)
{
	if (!IsTracking()) {
		BControl::MouseUp(where);
		return;
	}
	SetTracking(false);
	data->pressedInside = false;
	if (Bounds().Contains(where)) {
		// The value changes before Invoke, so a receiver that asks the box sees the new state. Any
		// value other than B_CONTROL_OFF counts as on.
		SetValue(Value() != B_CONTROL_OFF ? B_CONTROL_OFF : B_CONTROL_ON);
		Invoke();
	}
	Invalidate();
}


void
BCheckBox::KeyDown(const char* bytes, int32 numBytes)
{
	// Space toggles; Enter is left to the window's default button.
	if (IsEnabled() && numBytes == 1 && bytes[0] == B_SPACE) {
		SetValue(Value() != B_CONTROL_OFF ? B_CONTROL_OFF : B_CONTROL_ON);
		Invoke();
		return;
	}
	BView::KeyDown(bytes, numBytes);
}


// The 12 covers the box's offset, the gap of 6 before the label and some spare room. With an
// ascent of 11.6 and a label 50 wide the result is 73.6, rounded up to 74, while the label runs
// from 17 to 67.
void
BCheckBox::GetPreferredSize(float* width, float* height)
{
	font_height fontHeight;
	GetFontHeight(&fontHeight);
	float labelWidth = Label() != nullptr ? StringWidth(Label()) : 0;
	if (width != nullptr)
		*width = ceilf(12 + fontHeight.ascent + labelWidth);
	if (height != nullptr)
		*height = ceilf(6 + fontHeight.ascent + fontHeight.descent);
}
