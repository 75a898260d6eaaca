/*
 * IStringView: a static label whose text follows the current language. It is
 * as wide as its text at least, may stretch horizontally and never grows
 * vertically.
 */
#ifndef ISTRINGVIEW_H
#define ISTRINGVIEW_H

#include <String.h>
#include <StringView.h>

#include "IView.h"


class IStringView : public IView, public BStringView {
public:
	IStringView(const char* text, alignment align, float weight);
	virtual ~IStringView() override;

	// Colours are set by CalcLayout, not here.
	virtual void AttachedToWindow() override;

	virtual ILayoutPrefs CalcLayout() override;
	virtual void Layout(BRect frame) override;

private:
	// As the program wrote it; translated again at every CalcLayout.
	BString text;
};

#endif // ISTRINGVIEW_H
