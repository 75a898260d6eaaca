/*
 * ITextControl: a labelled one-line text field that takes part in the
 * layout. Its label follows the current language at every CalcLayout, and
 * its divider can be aligned with its neighbours' (IDividableGroup).
 */
#ifndef ITEXTCONTROL_H
#define ITEXTCONTROL_H

#include <String.h>
#include <TextControl.h>

#include "IDividable.h"
#include "IView.h"

class BHandler;


class ITextControl : public IView, public IDividable, public BTextControl {
public:
	// The field owns message; target is set from the first CalcLayout on.
	ITextControl(const char* label, const char* text, BMessage* message,
		BHandler* target, float weight);
	virtual ~ITextControl() override;

	// The minimum width is the shown label's width plus 40, whatever the
	// divider.
	virtual ILayoutPrefs CalcLayout() override;
	virtual void Layout(BRect frame) override;

	// The shown (translated) label's width plus 4; nothing is stored.
	virtual float MinDivider() override;
	virtual void SetCurrentDivider(float divider) override;

private:
	float LabelWidth();

	BHandler* target;
	BString label;
};

#endif // ITEXTCONTROL_H
