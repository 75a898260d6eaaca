/*
 * IGroup: the IView base of containers. It holds the arithmetic that rows
 * and columns share: one measuring and one placing loop that take the main
 * axis, and the sharing of the room along that axis in whole pixels.
 */
#ifndef IGROUP_H
#define IGROUP_H

#include <InterfaceDefs.h>

#include "IView.h"

class BView;


class IGroup : public IView {
public:
	explicit IGroup(float weight);
	virtual ~IGroup() override;

protected:
	// The children of a row (main axis B_HORIZONTAL) or of a column
	// (B_VERTICAL), captured by Measure and placed by Place. Half of
	// spacing is left before the first child, after the last and on both
	// sides across the axis.
	class Line {
	public:
		Line();
		~Line();

		Line(const Line&) = delete;
		Line& operator=(const Line&) = delete;

		// Captures the IView children of view, asks each for its
		// preferences and stores the line's in prefs (its weight stays):
		// along axis the sum of the children's, across it the largest,
		// both with the spacing around the children.
		void Measure(
			BView* view, orientation axis, float spacing, ILayoutPrefs& prefs);
		// Shares the length of frame along axis among the children of the
		// last Measure and lays each one out, centred across. Frames are
		// relative to frame's top-left corner.
		void Place(BRect frame, orientation axis, float spacing);

	private:
		IView** children;
		// Length of each child along the axis, written by Place.
		float* sizes;
		int32 count;
		float totalWeight;
	};

	// What SetHelp does in a row and in a column: gives text to every
	// IView child of view; children added later do not get it.
	static void GiveHelpToChildren(BView* view, const char* text);

	// Frees the arrays of the previous pass and captures the IView part of
	// every child of view, in child order; children that are not IViews are
	// left out. Returns the number captured.
	static int32 CaptureChildren(BView* view, IView**& children, float*& sizes);

	// Child preferences enter the arithmetic rounded up to whole pixels, so
	// that a text 70.4 pixels wide gets 71 and every share, frame and
	// imbalance stays a whole number of pixels.
	static float WholePixels(float size);

	// Shares room pixels along axis among count children by weight and
	// stores each child's size in sizes. Fixed children (weight 0) get
	// their minimum; the others weight x floor(room / totalWeight), then are
	// raised to their minima and lowered to their maxima. The remaining
	// imbalance is settled one pixel at a time in child order, so earlier
	// children gain (or lose) the odd pixels first. The passes stop as soon
	// as less than one whole pixel of imbalance remains or a pass changes
	// nothing, so a fractional frame can never keep them running.
	static void ShareRoom(IView* const* children, float* sizes, int32 count,
		float room, float totalWeight, orientation axis);
};

#endif // IGROUP_H
