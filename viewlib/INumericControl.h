/*
 * INumericControl: an integer field with a closed range. Its text is set
 * only as a decimal number within the range, and INumericFilter refuses,
 * with a beep, every typed key that is not a digit or an editing key and
 * every digit that would take the number out of the range.
 *
 * Deletions, pasting and dropping are not filtered, so the text may still
 * leave the range; Value reports whatever number it holds.
 */
#ifndef INUMERICCONTROL_H
#define INUMERICCONTROL_H

#include <MessageFilter.h>

#include "ITextControl.h"


class INumericControl : public ITextControl {
public:
	INumericControl(
		const char* label, int32 minimum, int32 maximum, int32 value);
	virtual ~INumericControl() override;

	// Clamps value (against the maximum first, then the minimum) and shows
	// it in decimal. The control's own integer value is not touched.
	virtual void SetValue(int32 value) override;
	// The number in the text, read as strtol does in base 10; not clamped.
	int32 Value() const;

	// Installs one more key filter on the inner text view.
	virtual void AllAttached() override;
	// For assistive technologies: the number within its range too.
	virtual void GetAccessibleInfo(accessible_info* info) const override;

	int32
	Minimum() const
	{
		return min;
	}
	int32
	Maximum() const
	{
		return max;
	}

	// The text as strtol reads it in base 10, saturated to 32 bits.
	static int32 ReadNumber(const char* text);

private:
	int32 min;
	int32 max;
};


class INumericFilter : public BMessageFilter {
public:
	// control must outlive the filter; the text view it is added to owns it.
	explicit INumericFilter(INumericControl* control);
	virtual ~INumericFilter() override;

	virtual filter_result Filter(BMessage* message, BHandler** target) override;

private:
	INumericControl* control;
};

#endif // INUMERICCONTROL_H
