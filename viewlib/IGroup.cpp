/*
 * IGroup: the IView base of containers.
 */
#include "IGroup.h"

#include <math.h>

#include <View.h>


IGroup::IGroup(float weight)
	: IView(weight)
{
}


IGroup::~IGroup()
{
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
	float totalWeight, bool horizontal)
{
	auto minimum = [&](int32 i) {
		const ILayoutPrefs& p = children[i]->prefs;
		return WholePixels(horizontal ? p.minWidth : p.minHeight);
	};
	auto maximum = [&](int32 i) {
		const ILayoutPrefs& p = children[i]->prefs;
		return WholePixels(horizontal ? p.maxWidth : p.maxHeight);
	};

	for (int32 i = 0; i < count; i++) {
		if (children[i]->prefs.weight == 0) {
			sizes[i] = minimum(i);
			room -= sizes[i];
		}
	}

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

	// excess counts the pixels the sizes gained beyond their share.
	float excess = 0;
	for (int32 i = 0; i < count; i++) {
		float least = minimum(i);
		if (least > sizes[i]) {
			excess += least - sizes[i];
			sizes[i] = least;
		}
	}
	for (int32 i = 0; i < count; i++) {
		float most = maximum(i);
		if (most < sizes[i]) {
			excess -= sizes[i] - most;
			sizes[i] = most;
		}
	}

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
