/*
 * BButton: a push button.
 */
#include <Button.h>

#include <math.h>

#include <Window.h>

#include "interface/ControlLook.h"

using namespace BPrivate;


// The extra frame of the default button on each side.
static const float kDefaultFrame = 3;


// Draws a push button and turns clicks, Space and Enter into Invoke. MouseDown sets the value on
// and starts tracking, MouseMoved switches the value as the pointer leaves or returns, and MouseUp
// resets it and invokes if released inside; Draw shows a nonzero value as pressed. The isDefault
// flag is the button's own wish, passed to the window by AttachedToWindow or MakeDefault.
struct BButton::Data {
	bool isDefault = false;
};


BButton::BButton(BRect frame, const char* name, const char* label,
	BMessage* message, uint32 resizingMode, uint32 flags)
	: BControl(frame, name, label, message, resizingMode, flags),
	  data(new Data)
{
}


BButton::~BButton()
{
	delete data;
}


void
BButton::AttachedToWindow()
{
	BControl::AttachedToWindow();
	if (data->isDefault)
		Window()->SetDefaultButton(this);
}


void
BButton::DetachedFromWindow()
{
	// The window's pointer is cleared so that it does not outlive the button's stay, but only if
	// no other button has become the default since.
	if (data->isDefault && Window()->DefaultButton() == this)
		Window()->SetDefaultButton(NULL);
	BControl::DetachedFromWindow();
}


void
BButton::Draw(BRect)
{
	BRect rect = Bounds();
	rgb_color base = panel_color();
	bool enabled = IsEnabled();

	if (IsDefault()) {
		// A trough with a heavy dark ring in it marks the default button.
		stroke_bevel(this, rect, tint_color(base, B_DARKEN_1_TINT),
			tint_color(base, B_LIGHTEN_MAX_TINT));
		// The bevel and two ring lines take one pixel each, which uses up kDefaultFrame: bounds of
		// 0 to 80 leave 3 to 77 for the button.
		rect.InsetBy(1, 1);
		rgb_color ring = enabled ? tint_color(base, B_DARKEN_3_TINT)
								 : tint_color(base, B_DARKEN_1_TINT);
		SetHighColor(ring);
		StrokeRect(rect);
		rect.InsetBy(1, 1);
		StrokeRect(rect);
		rect.InsetBy(1, 1);
		// The button's corners show the ring, not the panel.
		SetHighColor(ring);
		FillRect(BRect(rect.left, rect.top, rect.left, rect.top));
		FillRect(BRect(rect.right, rect.top, rect.right, rect.top));
		FillRect(BRect(rect.left, rect.bottom, rect.left, rect.bottom));
		FillRect(BRect(rect.right, rect.bottom, rect.right, rect.bottom));
	}

	bool pressed = Value() != B_CONTROL_OFF;
	draw_button_frame(this, rect, base, pressed && enabled, enabled);

	const char* text = Label();
	if (text == nullptr)
		return;
	float width = StringWidth(text);
	// A width of 74 means 75 pixels, hence the + 1: a label 35 wide starts at (74 + 1 - 35) / 2 =
	// 20.
	float x = floorf(rect.left + (rect.Width() + 1 - width) / 2);
	float baseline = centred_baseline(this, rect);
	if (pressed && enabled) {
		x += 1;
		baseline += 1;
	}
	rgb_color face = enabled
		? tint_color(base, pressed ? B_DARKEN_1_TINT : B_LIGHTEN_1_TINT)
		: tint_color(base, B_LIGHTEN_1_TINT);
	// Text edges are blended towards the low colour, so it has to match the face behind the label.
	SetLowColor(face);
	SetHighColor(label_color(base, enabled));
	DrawString(text, BPoint(x, baseline));

	if (IsFocus() && enabled && Window() != nullptr && Window()->IsActive())
		draw_focus_line(this, x, baseline + 2, width);
}


void
BButton::MouseDown(BPoint where)
{
	if (!IsEnabled())
		return;
	SetValue(B_CONTROL_ON);
	SetTracking(true);
	// Keeps moves and the release coming while the pointer is outside the view; without it
	// tracking might never end.
	SetMouseEventMask(B_POINTER_EVENTS, B_LOCK_WINDOW_FOCUS);
	(void)where;
}


void
BButton::MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage)
{
	if (!IsTracking()) {
		BControl::MouseMoved(where, transit, dragMessage);
		return;
	}
	SetValue(Bounds().Contains(where) ? B_CONTROL_ON : B_CONTROL_OFF);
}


void
BButton::MouseUp(BPoint where)
{
	if (!IsTracking()) {
		BControl::MouseUp(where);
		return;
	}
	// Tracking and value are reset before Invoke, so the button is already up when its message
	// goes out.
	SetTracking(false);
	SetValue(B_CONTROL_OFF);
	// Only a release over the button counts: moving away cancels the click.
	if (Bounds().Contains(where))
		Invoke();
}


void
BButton::KeyDown(const char* bytes, int32 numBytes)
{
	// Keys invoke without touching the value, so no pressed state is shown.
	if (IsEnabled() && numBytes == 1
		&& (bytes[0] == B_SPACE || bytes[0] == B_ENTER)) {
		Invoke();
		return;
	}
	BView::KeyDown(bytes, numBytes);
}


// Before the button is attached only the flag changes, and AttachedToWindow tells the window
// later. The frame is not resized, so whoever lays out the button must add the room, as
// BAlert::Build does.
void
BButton::MakeDefault(bool flag)
{
	if (flag == data->isDefault)
		return;
	data->isDefault = flag;
	BWindow* window = Window();
	if (window != nullptr) {
		if (flag)
			window->SetDefaultButton(this);
		else if (window->DefaultButton() == this)
			window->SetDefaultButton(NULL);
	}
	Invalidate();
}


bool
BButton::IsDefault() const
{
	// Also when the window was told directly which button is its default.
	return data->isDefault
		|| (Window() != nullptr && Window()->DefaultButton() == this);
}


void
BButton::SetLabel(const char* text)
{
	BControl::SetLabel(text);
}


// A label 40 wide asks for 60 and gets the minimum of 75, or 81 once MakeDefault has set the flag.
// Either pointer may be null.
void
BButton::GetPreferredSize(float* width, float* height)
{
	float labelWidth = Label() != nullptr ? ceilf(StringWidth(Label())) : 0;
	float w = 20 + labelWidth;
	if (w < 75)
		w = 75;
	float h = 12 + font_line_height(this);
	if (data->isDefault) {
		w += 2 * kDefaultFrame;
		h += 2 * kDefaultFrame;
	}
	if (width != nullptr)
		*width = w;
	if (height != nullptr)
		*height = h;
}


status_t
BButton::Invoke(BMessage* message)
{
	return BControl::Invoke(message);
}
