/*
 * Columns: the mirror image of rows, heights shared by weight by the same
 * rules as a row's widths.
 */
#include "IVGroup.h"

#include <gtest/gtest.h>

#include "LayoutTestSupport.h"
#include "LineSharingCases.h"

using kstest::Probe;


// Frames are relative to the column's own corner, so the 10, 10 origin given to Layout does not
// show in them. Half the spacing, 4, lies along each edge and the full 8 between children: 200 - 2
// * 4 - 2 * 8 = 176 pixels to share. Weight 0 keeps a at its minimum of 50, c stops at its maximum
// of 30 despite the larger weight, and b takes the remaining 96.
TEST(IVGroup, WorkedExampleDownAColumn)
{
	IVGroup column(8, 1);
	Probe* a = new Probe(0, 0, kLayoutUnlimited, 50, kLayoutUnlimited);
	Probe* b = new Probe(1, 0, kLayoutUnlimited, 20, kLayoutUnlimited);
	Probe* c = new Probe(2, 0, kLayoutUnlimited, 10, 30);
	column.AddChild(a);
	column.AddChild(b);
	column.AddChild(c);
	column.CalcLayout();
	column.Layout(BRect(10, 10, 49, 209));

	EXPECT_EQ(a->LastFrame(), BRect(4, 4, 35, 53));
	EXPECT_EQ(b->LastFrame(), BRect(4, 62, 35, 157));
	EXPECT_EQ(c->LastFrame(), BRect(4, 166, 35, 195));
}


TEST(IVGroup, SharesHeightInWholePixelsAsARowSharesWidth)
{
	for (const kstest::SharingCase& c : kstest::SharingCases()) {
		SCOPED_TRACE(c.what);
		EXPECT_EQ(kstest::ShareAlong<IVGroup>(
					  B_VERTICAL, c.spacing, c.children, c.length),
			c.expected);
	}
}


TEST(IVGroup, PreferencesSumDownAndTakeTheLargestAcross)
{
	IVGroup column(2, 1);
	column.AddChild(new Probe(1, 40, 60, 10, 20));
	column.AddChild(new Probe(1, 30, kLayoutUnlimited, 5, kLayoutUnlimited));
	ILayoutPrefs prefs = column.CalcLayout();

	// Each child brings one whole spacing of 2 down the column, while the width gets it just once.
	// One unlimited child is enough to make the column unlimited.
	EXPECT_EQ(prefs.minHeight, 10 + 5 + 2 * 2);
	EXPECT_EQ(prefs.maxHeight, kLayoutUnlimited);
	EXPECT_EQ(prefs.minWidth, 40 + 2);
	EXPECT_EQ(prefs.maxWidth, kLayoutUnlimited);
}


TEST(IVGroup, FixedChildrenLeaveTheExtraHeightEmptyBelow)
{
	IVGroup column(0, 1);
	Probe* top = new Probe(0, 0, kLayoutUnlimited, 20, kLayoutUnlimited);
	Probe* bottom = new Probe(0, 0, kLayoutUnlimited, 30, kLayoutUnlimited);
	column.AddChild(top);
	column.AddChild(bottom);
	column.CalcLayout();
	column.Layout(BRect(0, 0, 99, 299));

	// With both weights 0 the unlimited maxima do not matter: 50 of the 300 pixels are used.
	EXPECT_EQ(top->LastFrame(), BRect(0, 0, 99, 19));
	EXPECT_EQ(bottom->LastFrame(), BRect(0, 20, 99, 49));
}


TEST(IVGroup, CentresNarrowChildrenAcross)
{
	IVGroup column(4, 1);
	Probe* narrow = new Probe(1, 0, 20, 0, kLayoutUnlimited);
	column.AddChild(narrow);
	column.CalcLayout();
	column.Layout(BRect(0, 0, 99, 49));

	// 100 wide: (100 - 20) / 2 = 40 on each side.
	EXPECT_EQ(narrow->LastFrame(), BRect(40, 2, 59, 47));
}
