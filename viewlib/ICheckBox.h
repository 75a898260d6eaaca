/*
 * ICheckBox: a check box that takes part in the layout. It keeps its label
 * as the program wrote it and shows its translation from every CalcLayout
 * on; it stretches horizontally but never vertically.
 */
#ifndef ICHECKBOX_H
#define ICHECKBOX_H

#include <CheckBox.h>
#include <String.h>

#include "IView.h"

class BHandler;


class ICheckBox : public IView, public BCheckBox {
public:
	// The check box owns message; target is set from the first CalcLayout
	// on. value true starts it checked.
	ICheckBox(const char* label, bool value, BMessage* message,
		BHandler* target, float weight);
	virtual ~ICheckBox() override;

	virtual ILayoutPrefs CalcLayout() override;
	virtual void Layout(BRect frame) override;

private:
	BHandler* target;
	BString label;
};

#endif // ICHECKBOX_H
