/*
 * ISpace: an empty spacer. A width or height of 0 stretches along that axis;
 * any other value fixes it.
 */
#ifndef ISPACE_H
#define ISPACE_H

#include <View.h>

#include "IView.h"


class ISpace : public IView, public BView {
public:
	ISpace(float width, float height);
	virtual ~ISpace() override;

	virtual void AttachedToWindow() override;
	// A click on the space goes to the enclosing view.
	virtual void MouseDown(BPoint where) override;

	virtual ILayoutPrefs CalcLayout() override;
	virtual void Layout(BRect frame) override;
};

#endif // ISPACE_H
