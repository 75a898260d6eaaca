/*
 * IDividable and IDividableGroup: alignment of label dividers.
 */
#include "IDividable.h"

#include "IView.h"


// Lines up the fields of labelled controls in two passes: MakeSameSize finds the largest divider
// needed, then hands it to the members. The group holds plain pointers, so a view has to be
// removed before it is deleted if the group is still used.
IDividable::~IDividable()
{
}


IDividableGroup::IDividableGroup()
{
}


IDividableGroup::~IDividableGroup()
{
	// The list would delete its items; the views belong to their window.
	views.Clear();
}


bool
IDividableGroup::AddChildView(IView* view)
{
	views.AddItem(view);
	return true;
}


void
IDividableGroup::RemoveChildView(IView* view)
{
	int32 index = views.IndexOf(view);
	if (index >= 0)
		views.RemoveItem(index);
}


IView*
IDividableGroup::ChildViewAt(int32 index) const
{
	return views.ItemAt(index);
}


int32
IDividableGroup::CountChildViews() const
{
	return views.CountItems();
}


void
IDividableGroup::MakeSameSize()
{
	float divider = 0;
	for (int32 i = 0; IView* view = ChildViewAt(i); i++) {
		IDividable* member = dynamic_cast<IDividable*>(view);
		// Needs of 40, 65 and 52 give all three 65. Both loops stop at the same view, so members
		// after it keep their old divider.
		if (member == NULL)
			break;
		float need = member->MinDivider();
		if (need >= divider)
			divider = need;
	}
	for (int32 i = 0; IView* view = ChildViewAt(i); i++) {
		IDividable* member = dynamic_cast<IDividable*>(view);
		if (member == NULL)
			break;
		member->SetCurrentDivider(divider);
	}
}
