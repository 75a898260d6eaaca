/*
 * Drawing shared by the controls.
 */
#include "interface/ControlLook.h"

#include <math.h>

#include <View.h>

namespace BPrivate {


rgb_color
panel_color()
{
	return ui_color(B_PANEL_BACKGROUND_COLOR);
}


rgb_color
navigation_color()
{
	return ui_color(B_KEYBOARD_NAVIGATION_COLOR);
}


// The background matters only for a disabled label, which is a tint of it; an enabled one is black
// on any background.
rgb_color
label_color(rgb_color background, bool enabled)
{
	rgb_color black = {0, 0, 0, 255};
	if (enabled)
		return black;
	return tint_color(background, B_DISABLED_LABEL_TINT);
}


void
stroke_bevel(BView* view, BRect rect, rgb_color light, rgb_color dark)
{
	view->BeginLineArray(4);
	view->AddLine(rect.LeftBottom(), rect.LeftTop(), light);
	view->AddLine(rect.LeftTop(), rect.RightTop(), light);
	// The dark lines start one pixel in, so the top right and bottom left corners stay light. For
	// a rect from 0 to 9, the right side runs from row 1 to 9 and the bottom ends at column 1.
	view->AddLine(BPoint(rect.right, rect.top + 1), rect.RightBottom(), dark);
	view->AddLine(rect.RightBottom(), BPoint(rect.left + 1, rect.bottom), dark);
	view->EndLineArray();
}


void
stroke_sunken_frame(BView* view, BRect rect, rgb_color base, bool enabled)
{
	rgb_color white = tint_color(base, B_LIGHTEN_MAX_TINT);
	rgb_color shadow = tint_color(base, B_DARKEN_1_TINT);
	rgb_color dark = enabled ? tint_color(base, B_DARKEN_4_TINT)
							 : tint_color(base, B_DARKEN_2_TINT);
	rgb_color inner = enabled ? base : tint_color(base, B_LIGHTEN_1_TINT);
	stroke_bevel(view, rect, shadow, white);
	// rect is a copy, so the caller's frame is unchanged; the two rings take up its outer two
	// pixels.
	rect.InsetBy(1, 1);
	stroke_bevel(view, rect, dark, inner);
}


void
draw_button_frame(
	BView* view, BRect rect, rgb_color base, bool pressed, bool enabled)
{
	rgb_color outline = enabled ? tint_color(base, B_DARKEN_MAX_TINT)
								: tint_color(base, B_DARKEN_2_TINT);
	rgb_color white = tint_color(base, B_LIGHTEN_MAX_TINT);
	rgb_color light = tint_color(base, B_LIGHTEN_1_TINT);
	rgb_color shadow = tint_color(base, B_DARKEN_2_TINT);
	rgb_color soft = tint_color(base, B_DARKEN_1_TINT);

	// The outline, its corner pixels left out so the button looks rounded.
	view->BeginLineArray(4);
	view->AddLine(BPoint(rect.left + 1, rect.top),
		BPoint(rect.right - 1, rect.top), outline);
	view->AddLine(BPoint(rect.left + 1, rect.bottom),
		BPoint(rect.right - 1, rect.bottom), outline);
	view->AddLine(BPoint(rect.left, rect.top + 1),
		BPoint(rect.left, rect.bottom - 1), outline);
	view->AddLine(BPoint(rect.right, rect.top + 1),
		BPoint(rect.right, rect.bottom - 1), outline);
	view->EndLineArray();

	rect.InsetBy(1, 1);
	// Tested before pressed, so a disabled button looks the same either way. It has one bevel
	// instead of two: in a rect from 0 to 20 its face fills 2 to 18, an enabled one's 3 to 17.
	if (!enabled) {
		stroke_bevel(view, rect, white, soft);
		rect.InsetBy(1, 1);
		view->SetHighColor(light);
		view->FillRect(rect);
		return;
	}
	if (pressed) {
		stroke_bevel(view, rect, shadow, soft);
		rect.InsetBy(1, 1);
		stroke_bevel(view, rect, soft, base);
		rect.InsetBy(1, 1);
		view->SetHighColor(tint_color(base, B_DARKEN_1_TINT));
		view->FillRect(rect);
		return;
	}
	stroke_bevel(view, rect, white, shadow);
	rect.InsetBy(1, 1);
	stroke_bevel(view, rect, tint_color(base, B_LIGHTEN_2_TINT), soft);
	rect.InsetBy(1, 1);
	// The view's high colour is left at the face colour, so a caller that draws a label next must
	// set its own.
	view->SetHighColor(light);
	view->FillRect(rect);
}


void
draw_focus_line(BView* view, float x, float y, float width)
{
	rgb_color saved = view->HighColor();
	view->SetHighColor(navigation_color());
	// Both ends are floored separately: x 10.6 and width 20.7 give a line from 10 to 31.
	view->StrokeLine(BPoint(floorf(x), y), BPoint(floorf(x + width), y));
	view->SetHighColor(saved);
}


rgb_color
background_of(const BView* view)
{
	const BView* parent = view->Parent();
	// Starts at the parent, ignoring the view's own colour, and climbs past transparent ancestors.
	// A view without a parent gets the panel colour.
	while (parent != nullptr) {
		rgb_color color = parent->ViewColor();
		if (color != B_TRANSPARENT_COLOR)
			return color;
		parent = parent->Parent();
	}
	return panel_color();
}


float
centred_baseline(const BView* view, BRect rect)
{
	font_height height;
	view->GetFontHeight(&height);
	float text = ceilf(height.ascent + height.descent);
	// Height() is bottom minus top, so 1 is added to count pixel rows. With top 0, bottom 19,
	// ascent 10 and descent 2.5, the text takes 13 of 20 rows, and 3.5 + 10 is floored to a
	// baseline of 13.
	return floorf(rect.top + (rect.Height() + 1 - text) / 2 + height.ascent);
}


float
font_line_height(const BView* view)
{
	font_height height;
	view->GetFontHeight(&height);
	// Leading is left out, and the rounding matches centred_baseline, so heights computed here
	// agree with where it puts the text.
	return ceilf(height.ascent + height.descent);
}

} // namespace BPrivate
