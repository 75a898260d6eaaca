/*
 * IHGroup: a row. It arranges its child views from left to right, shares the
 * width among them by weight in whole pixels and centres each one vertically.
 * Every child must be an IView.
 */
#ifndef IHGROUP_H
#define IHGROUP_H

#include <View.h>

#include "IGroup.h"


class IHGroup : public IGroup, public BView {
public:
	// Half of space is left before the first child, after the last and above
	// and below the children. The third argument is unused.
	IHGroup(float space, float weight, int32 reserved = 0);
	virtual ~IHGroup() override;

	virtual void AttachedToWindow() override;
	// A click on an empty part of the row goes to the enclosing view.
	virtual void MouseDown(BPoint where) override;

	virtual ILayoutPrefs CalcLayout() override;
	virtual void Layout(BRect frame) override;
	// Gives the text to the row and to every IView inside it; children added
	// later do not get it.
	virtual void SetHelp(const char* text) override;

protected:
	// Captured by the last CalcLayout; Layout only ever uses these.
	Line line;
	float spacing;
};

#endif // IHGROUP_H
