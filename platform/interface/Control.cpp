/*
 * BControl: label, value, enabled state and invocation shared by the
 * controls.
 */
#include <Control.h>

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <Message.h>
#include <OS.h>
#include <Window.h>

#include "interface/ControlLook.h"
#include "interface/Navigation.h"
#include "support/OwnedString.h"


struct BControl::Data {
	char* label = NULL;
	int32 value = B_CONTROL_OFF;
	bool enabled = true;
	bool focusChanging = false;
	bool tracking = false;
	// The control flags before SetEnabled(false) took B_NAVIGABLE away.
	bool wasNavigable = false;
};


BControl::BControl(BRect frame, const char* name, const char* text,
	BMessage* message, uint32 resizingMode, uint32 flags)
	: BView(frame, name, resizingMode, flags),
	  BInvoker(message, NULL),
	  data(new Data)
{
	data->label = text != nullptr ? strdup(text) : nullptr;
	data->wasNavigable = (flags & B_NAVIGABLE) != 0;
	BPrivate::install_navigation();
}


BControl::~BControl()
{
	free(data->label);
	delete data;
}


void
BControl::AttachedToWindow()
{
	// Blend into the parent; the controls paint only what they own.
	rgb_color background = BPrivate::background_of(this);
	SetViewColor(background);
	SetLowColor(background);

	// Until somebody names a target, the control's messages go to its
	// window.
	if (!Messenger().IsValid())
		SetTarget(Window());
	BView::AttachedToWindow();
}


void
BControl::MakeFocus(bool focus)
{
	// Also called with false after another view took the focus.
	data->focusChanging = true;
	BView::MakeFocus(focus);
	Invalidate();
	data->focusChanging = false;
}


void
BControl::KeyDown(const char* bytes, int32 numBytes)
{
	if (data->enabled && numBytes == 1
		&& (bytes[0] == B_SPACE || bytes[0] == B_ENTER)) {
		SetValue(Value() != B_CONTROL_OFF ? B_CONTROL_OFF : B_CONTROL_ON);
		Invoke();
		return;
	}
	BView::KeyDown(bytes, numBytes);
}


void
BControl::SetLabel(const char* text)
{
	if (!BPrivate::set_owned_string(data->label, text))
		return;
	Invalidate();
}


const char*
BControl::Label() const
{
	return data->label;
}


void
BControl::SetValue(int32 newValue)
{
	if (newValue == data->value)
		return;
	data->value = newValue;
	Invalidate();
}


int32
BControl::Value() const
{
	return data->value;
}


void
BControl::SetEnabled(bool on)
{
	if (on == data->enabled)
		return;
	data->enabled = on;
	// A disabled control is skipped by the keyboard navigation.
	if (on) {
		if (data->wasNavigable)
			SetFlags(Flags() | B_NAVIGABLE);
	} else {
		data->wasNavigable = (Flags() & B_NAVIGABLE) != 0;
		SetFlags(Flags() & ~(uint32)B_NAVIGABLE);
	}
	Invalidate();
}


bool
BControl::IsEnabled() const
{
	return data->enabled;
}


void
BControl::GetPreferredSize(float* width, float* height)
{
	float labelWidth =
		data->label != nullptr ? ceilf(StringWidth(data->label)) : 0;
	if (width != nullptr)
		*width = labelWidth + 4;
	if (height != nullptr)
		*height = BPrivate::font_line_height(this) + 4;
}


status_t
BControl::Invoke(BMessage* message)
{
	if (message == nullptr)
		message = Message();
	if (message == nullptr)
		return B_BAD_VALUE;

	BMessage clone(*message);
	clone.AddInt64("when", system_time());
	// "source" names the control itself, not its invoker part.
	clone.AddPointer("source", this);
	return Messenger().SendMessage(&clone, HandlerForReply());
}


bool
BControl::IsFocusChanging() const
{
	return data->focusChanging;
}


bool
BControl::IsTracking() const
{
	return data->tracking;
}


void
BControl::SetTracking(bool state)
{
	data->tracking = state;
}


void
BControl::SetValueNoUpdate(int32 newValue)
{
	data->value = newValue;
}
