/*
 * IVGroup: a column. It arranges its child views from top to bottom, shares
 * the height among them by weight in whole pixels and centres each one
 * horizontally. Every child must be an IView.
 */
#ifndef IVGROUP_H
#define IVGROUP_H

#include <View.h>

#include "IGroup.h"


class IVGroup : public IGroup, public BView {
public:
	// Half of space is left above the first child, below the last and on
	// both sides of the children. The third argument is unused.
	IVGroup(float space, float weight, int32 reserved = 0);
	virtual ~IVGroup() override;

	virtual void AttachedToWindow() override;

	virtual ILayoutPrefs CalcLayout() override;
	virtual void Layout(BRect frame) override;
	// Gives the text to the column and to every IView inside it; children
	// added later do not get it.
	virtual void SetHelp(const char* text) override;

protected:
	// Captured by the last CalcLayout; Layout only ever uses these.
	Line line;
	float spacing;
};

#endif // IVGROUP_H
