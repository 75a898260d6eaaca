/*
 * IGroup: the IView base of containers. It holds the arithmetic that rows
 * and columns share: capturing the children for a layout pass and sharing
 * the room along the main axis in whole pixels.
 */
#ifndef IGROUP_H
#define IGROUP_H

#include "IView.h"

class BView;


class IGroup : public IView {
public:
	explicit IGroup(float weight);
	virtual ~IGroup() override;

protected:
	// Frees the arrays of the previous pass and captures the IView part of
	// every child of view, in child order; children that are not IViews are
	// left out. Returns the number captured.
	static int32 CaptureChildren(BView* view, IView**& children, float*& sizes);

	// Child preferences enter the arithmetic rounded up to whole pixels, so
	// that a text 70.4 pixels wide gets 71 and every share, frame and
	// imbalance stays a whole number of pixels.
	static float WholePixels(float size);

	// Shares room pixels along the main axis among count children by weight
	// and stores each child's size in sizes. Fixed children (weight 0) get
	// their minimum; the others weight x floor(room / totalWeight), then are
	// raised to their minima and lowered to their maxima. The remaining
	// imbalance is settled one pixel at a time in child order, so earlier
	// children gain (or lose) the odd pixels first. The passes stop as soon
	// as less than one whole pixel of imbalance remains or a pass changes
	// nothing, so a fractional frame can never keep them running.
	static void ShareRoom(IView* const* children, float* sizes, int32 count,
		float room, float totalWeight, bool horizontal);
};

#endif // IGROUP_H
