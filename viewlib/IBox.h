/*
 * IBox: a bordered frame, optionally with a title, around one child view
 * (in practice a group). A box with a title leaves the bold font's size plus
 * 2 pixels above the child, a box without one 4 pixels; 4 pixels on the
 * other sides.
 */
#ifndef IBOX_H
#define IBOX_H

#include <Box.h>
#include <String.h>

#include "IGroup.h"


class IBox : public IGroup, public BBox {
public:
	// label may be NULL for a box without a title.
	IBox(const char* label, border_style border, float weight);
	virtual ~IBox() override;

	virtual void AttachedToWindow() override;

	virtual ILayoutPrefs CalcLayout() override;
	virtual void Layout(BRect frame) override;

private:
	// The child that is measured and placed: the first IView among the
	// children. Further children are left alone.
	IView* Content() const;

	// As the program wrote it; translated again at every CalcLayout.
	BString label;
};

#endif // IBOX_H
