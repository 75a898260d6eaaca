/*
 * INumericControl and INumericFilter: an integer field with a closed range.
 */
#include "INumericControl.h"

#include <inttypes.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>

#include <InterfaceDefs.h>
#include <Message.h>
#include <TextView.h>


INumericControl::INumericControl(
	const char* text, int32 minimum, int32 maximum, int32 value)
	: ITextControl(text, NULL, NULL, NULL, 1.0),
	  min(minimum),
	  max(maximum)
{
	SetValue(value);
}


INumericControl::~INumericControl()
{
}


void
INumericControl::SetValue(int32 value)
{
	// The maximum first, so that with min > max the result is min.
	if (value > max)
		value = max;
	if (value < min)
		value = min;

	char text[16];
	snprintf(text, sizeof(text), "%" PRId32, value);
	SetText(text);
}


int32
INumericControl::Value() const
{
	return ReadNumber(Text());
}


int32
INumericControl::ReadNumber(const char* text)
{
	if (text == NULL)
		return 0;
	// A 32-bit strtol saturates at the 32-bit limits; the host's long is
	// wider, so saturate by hand.
	long long number = strtoll(text, NULL, 10);
	if (number > INT32_MAX)
		return INT32_MAX;
	if (number < INT32_MIN)
		return INT32_MIN;
	return (int32)number;
}


void
INumericControl::AllAttached()
{
	// The inner text view receives the keys and owns the filter.
	TextView()->AddFilter(new INumericFilter(this));
}


void
INumericControl::GetAccessibleInfo(accessible_info* info) const
{
	ITextControl::GetAccessibleInfo(info);
	info->hasValue = true;
	info->value = Value();
	info->minimum = min;
	info->maximum = max;
}


INumericFilter::INumericFilter(INumericControl* numeric)
	: BMessageFilter(B_ANY_DELIVERY, B_ANY_SOURCE, B_KEY_DOWN),
	  control(numeric)
{
}


INumericFilter::~INumericFilter()
{
}


filter_result
INumericFilter::Filter(BMessage* message, BHandler**)
{
	// The filter keeps letters out of a number, not the window's shortcuts:
	// a key pressed with the command key goes on to the window, which
	// carries out its shortcut (Quit, Copy, Paste, ...).
	int32 modifiers = 0;
	if (message->FindInt32("modifiers", &modifiers) == B_OK
		&& (modifiers & B_COMMAND_KEY) != 0)
		return B_DISPATCH_MESSAGE;

	const char* bytes = NULL;
	if (message->FindString("bytes", &bytes) == B_OK && bytes != NULL) {
		switch (bytes[0]) {
			case B_BACKSPACE:
			case B_TAB:
			case B_ENTER:
			case B_LEFT_ARROW:
			case B_RIGHT_ARROW:
			case B_DELETE:
				return B_DISPATCH_MESSAGE;
		}

		if (bytes[0] >= '0' && bytes[0] <= '9') {
			// The text as it would read after the key: the digit replaces
			// the selection, or goes in at the caret.
			BTextView* textView = control->TextView();
			std::string text = control->Text() != NULL ? control->Text() : "";
			int32 start = 0;
			int32 end = 0;
			textView->GetSelection(&start, &end);
			int32 length = (int32)text.size();
			start = start < 0 ? 0 : (start > length ? length : start);
			end = end < start ? start : (end > length ? length : end);
			text.replace(start, end - start, 1, bytes[0]);

			int32 number = INumericControl::ReadNumber(text.c_str());
			if (number >= control->Minimum() && number <= control->Maximum())
				return B_DISPATCH_MESSAGE;
		}
	}

	beep();
	return B_SKIP_MESSAGE;
}
