/*
 * IDividable: the mix-in of a labelled control whose field starts at a
 * divider. IDividableGroup collects such controls and aligns them all to the
 * largest divider their labels need; it is bookkeeping only, not a view.
 */
#ifndef IDIVIDABLE_H
#define IDIVIDABLE_H

#include <SupportDefs.h>

#include "IList.h"

class IView;


class IDividable {
public:
	virtual ~IDividable();

	// The smallest divider, in pixels from the control's left edge, at which
	// the current label fits.
	virtual float MinDivider() = 0;
	virtual void SetCurrentDivider(float divider) = 0;
};


class IDividableGroup {
public:
	IDividableGroup();
	// The member views belong to their window and stay alive.
	virtual ~IDividableGroup();

	// Appends view; duplicates are not checked. Always true.
	bool AddChildView(IView* view);
	// Removes the first occurrence of view, if any.
	void RemoveChildView(IView* view);
	IView* ChildViewAt(int32 index) const;
	int32 CountChildViews() const;

	// Gives every member the largest MinDivider among them (never less than
	// 0). Members are taken in order up to the first one that is not an
	// IDividable. The labels are measured as they are now, so call this
	// again if they change.
	void MakeSameSize();

private:
	IList<IView*> views;
};

#endif // IDIVIDABLE_H
