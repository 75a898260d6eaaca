/*
 * IButton: a push button that takes part in the layout. It keeps its label
 * as the program wrote it and shows its translation from every CalcLayout
 * on; it stretches horizontally but never vertically.
 */
#ifndef IBUTTON_H
#define IBUTTON_H

#include <Button.h>
#include <String.h>

#include "IView.h"

class BHandler;


class IButton : public IView, public BButton {
public:
	// The button owns message. target gets the button's message once the
	// button is in a window (from the first CalcLayout on); NULL leaves the
	// platform's default target.
	IButton(
		const char* label, BMessage* message, BHandler* target, float weight);
	virtual ~IButton() override;

	virtual ILayoutPrefs CalcLayout() override;
	virtual void Layout(BRect frame) override;

	// Replaces the stored label and shows its translation.
	virtual void SetLabel(const char* text) override;

	virtual void Draw(BRect updateRect) override;

private:
	BHandler* target;
	BString label;
};

#endif // IBUTTON_H
