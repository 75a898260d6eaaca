/*
 * Drawing shared by the controls: the bevels, frames and marks of the
 * platform's look, in the user interface colours.
 */
#ifndef INTERFACE_CONTROL_LOOK_H
#define INTERFACE_CONTROL_LOOK_H

#include <InterfaceDefs.h>
#include <Rect.h>

class BView;

namespace BPrivate {


rgb_color panel_color();
rgb_color navigation_color();
// The colour of a label on background, greyed when disabled.
rgb_color label_color(rgb_color background, bool enabled);

// One-pixel ring: left and top in light, right and bottom in dark.
void stroke_bevel(BView* view, BRect rect, rgb_color light, rgb_color dark);

// The sunken frame of an entry field: two rings, the inner dark.
void stroke_sunken_frame(BView* view, BRect rect, rgb_color base, bool enabled);

// The face of a push button, raised or pressed.
void draw_button_frame(
	BView* view, BRect rect, rgb_color base, bool pressed, bool enabled);

// The keyboard-focus mark under a label: a line in the navigation colour
// from x to x + width at y.
void draw_focus_line(BView* view, float x, float y, float width);

// The colour of the view's parent (or the panel colour) to blend into.
rgb_color background_of(const BView* view);

// The baseline that centres a line of the view's font vertically in rect.
float centred_baseline(const BView* view, BRect rect);

// ceil(ascent + descent) of the view's font.
float font_line_height(const BView* view);

} // namespace BPrivate

#endif // INTERFACE_CONTROL_LOOK_H
