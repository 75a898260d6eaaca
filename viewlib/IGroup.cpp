/*
 * IGroup: the IView base of containers.
 */
#include "IGroup.h"

#include <math.h>

#include <View.h>


namespace {

// The sizes of a set of preferences along an axis and across it: a row's
// main axis is its width, a column's its height.
float&
MinAlong(ILayoutPrefs& prefs, orientation axis)
{
	return axis == B_HORIZONTAL ? prefs.minWidth : prefs.minHeight;
}


float&
MaxAlong(ILayoutPrefs& prefs, orientation axis)
{
	return axis == B_HORIZONTAL ? prefs.maxWidth : prefs.maxHeight;
}


float&
MinAcross(ILayoutPrefs& prefs, orientation axis)
{
	return axis == B_HORIZONTAL ? prefs.minHeight : prefs.minWidth;
}


float&
MaxAcross(ILayoutPrefs& prefs, orientation axis)
{
	return axis == B_HORIZONTAL ? prefs.maxHeight : prefs.maxWidth;
}

} // namespace


IGroup::IGroup(float weight)
	: IView(weight)
{
}


IGroup::~IGroup()
{
}


// #pragma mark - IGroup::Line


IGroup::Line::Line()
	: children(NULL),
	  sizes(NULL),
	  count(0),
	  totalWeight(0)
{
}


IGroup::Line::~Line()
{
	delete[] children;
	delete[] sizes;
}


void
IGroup::Line::Measure(
	BView* view, orientation axis, float spacing, ILayoutPrefs& prefs)
{
	count = CaptureChildren(view, children, sizes);

	MinAlong(prefs, axis) = MaxAlong(prefs, axis) = 0;
	MinAcross(prefs, axis) = MaxAcross(prefs, axis) = 0;
	totalWeight = 0;
	for (int32 i = 0; i < count; i++) {
		ILayoutPrefs child = children[i]->CalcLayout();
		MinAlong(prefs, axis) += WholePixels(MinAlong(child, axis));
		MaxAlong(prefs, axis) += WholePixels(MaxAlong(child, axis));
		MinAcross(prefs, axis) =
			fmaxf(MinAcross(prefs, axis), WholePixels(MinAcross(child, axis)));
		MaxAcross(prefs, axis) =
			fmaxf(MaxAcross(prefs, axis), WholePixels(MaxAcross(child, axis)));
		totalWeight += children[i]->prefs.weight;
	}

	// Half a gap on each side of every child: spacing per child along the
	// line, one spacing across it.
	MinAlong(prefs, axis) += spacing * count;
	MaxAlong(prefs, axis) += spacing * count;
	MinAcross(prefs, axis) += spacing;
	MaxAcross(prefs, axis) += spacing;
	MaxAlong(prefs, axis) = fminf(MaxAlong(prefs, axis), kLayoutUnlimited);
	MaxAcross(prefs, axis) = fminf(MaxAcross(prefs, axis), kLayoutUnlimited);
}


void
IGroup::Line::Place(BRect frame, orientation axis, float spacing)
{
	if (count == 0)
		return;

	bool horizontal = axis == B_HORIZONTAL;
	float length = (horizontal ? frame.Width() : frame.Height()) + 1;
	float breadth = (horizontal ? frame.Height() : frame.Width()) + 1;
	ShareRoom(
		children, sizes, count, length - spacing * count, totalWeight, axis);

	float along = spacing * 0.5f;
	for (int32 i = 0; i < count; i++) {
		float across = fminf(WholePixels(MaxAcross(children[i]->prefs, axis)),
			breadth - spacing);
		// An odd spare pixel goes below (or right of) the child.
		float start = floorf((breadth - across) * 0.5f);
		BRect childFrame = horizontal
			? BRect(along, start, along + sizes[i] - 1, start + across - 1)
			: BRect(start, along, start + across - 1, along + sizes[i] - 1);
		children[i]->Layout(childFrame);
		along += sizes[i] + spacing;
	}
}


// #pragma mark - arithmetic


void
IGroup::GiveHelpToChildren(BView* view, const char* text)
{
	for (int32 i = 0; i < view->CountChildren(); i++) {
		BView* child = view->ChildAt(i);
		if (child == NULL)
			break;
		if (IView* layout = dynamic_cast<IView*>(child))
			layout->SetHelp(text);
	}
}


int32
IGroup::CaptureChildren(BView* view, IView**& children, float*& sizes)
{
	delete[] children;
	delete[] sizes;

	int32 childCount = view->CountChildren();
	children = new IView*[childCount > 0 ? childCount : 1];
	sizes = new float[childCount > 0 ? childCount : 1];

	int32 captured = 0;
	for (int32 i = 0; i < childCount; i++) {
		IView* child = dynamic_cast<IView*>(view->ChildAt(i));
		if (child == NULL)
			continue;
		children[captured] = child;
		sizes[captured] = 0;
		captured++;
	}
	return captured;
}


float
IGroup::WholePixels(float size)
{
	return ceilf(size);
}


void
IGroup::ShareRoom(IView* const* children, float* sizes, int32 count, float room,
	float totalWeight, orientation axis)
{
	auto minimum = [&](int32 i) {
		return WholePixels(MinAlong(children[i]->prefs, axis));
	};
	auto maximum = [&](int32 i) {
		return WholePixels(MaxAlong(children[i]->prefs, axis));
	};

	// Pass 1, fixed children: each takes its minimum out of the room.
	for (int32 i = 0; i < count; i++) {
		if (children[i]->prefs.weight == 0) {
			sizes[i] = minimum(i);
			room -= sizes[i];
		}
	}

	// Pass 2, share by weight: whole units of what is left, so that the
	// shares are whole pixels; the remainder is settled in pass 5.
	if (totalWeight != 0) {
		float unit = floorf(room / totalWeight);
		for (int32 i = 0; i < count; i++) {
			float weight = children[i]->prefs.weight;
			if (weight != 0) {
				sizes[i] = weight * unit;
				room -= sizes[i];
			}
		}
	}

	// Pass 3, raise to minima. excess counts the pixels the sizes gained
	// beyond their share.
	float excess = 0;
	for (int32 i = 0; i < count; i++) {
		float least = minimum(i);
		if (least > sizes[i]) {
			excess += least - sizes[i];
			sizes[i] = least;
		}
	}

	// Pass 4, lower to maxima: what a child cannot take counts against the
	// excess.
	for (int32 i = 0; i < count; i++) {
		float most = maximum(i);
		if (most < sizes[i]) {
			excess -= sizes[i] - most;
			sizes[i] = most;
		}
	}

	// Pass 5, settle odd pixels: one at a time, in child order, taken from
	// or given to the weighted children that stay within their limits.
	float imbalance = excess - room;
	if (imbalance > 0) {
		bool changed = true;
		while (imbalance >= 1 && changed) {
			changed = false;
			for (int32 i = 0; i < count && imbalance >= 1; i++) {
				if (children[i]->prefs.weight != 0 && sizes[i] > minimum(i)) {
					sizes[i] -= 1;
					imbalance -= 1;
					changed = true;
				}
			}
		}
	} else {
		// Pixels that no child can take stay empty at the far end.
		float free = -imbalance;
		bool changed = true;
		while (free >= 1 && changed) {
			changed = false;
			for (int32 i = 0; i < count && free >= 1; i++) {
				if (children[i]->prefs.weight != 0 && sizes[i] < maximum(i)) {
					sizes[i] += 1;
					free -= 1;
					changed = true;
				}
			}
		}
	}
}
