/*
 * Spaces: fixed or stretchable along each axis, and the inclusive frames
 * every leaf is placed with.
 */
#include "ISpace.h"

#include <gtest/gtest.h>

#include "IHGroup.h"
#include "LayoutTestSupport.h"

KSTEST_VIEW_APP();


TEST(ISpace, ZeroStretchesAnythingElseIsFixed)
{
	struct Case {
		float width;
		float height;
		float minWidth;
		float maxWidth;
		float minHeight;
		float maxHeight;
	};
	const float u = kLayoutUnlimited;
	const Case cases[] = {
		{8, 4, 8, 8, 4, 4},
		{0, 4, 0, u, 4, 4},
		{1, 8, 1, 1, 8, 8},
		{0, 0, 0, u, 0, u},
		{0.5f, 0, 0.5f, 0.5f, 0, u},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
		ISpace space(c.width, c.height);
		// Fixed from construction on, the same after a pass.
		for (int pass = 0; pass < 2; pass++) {
			ILayoutPrefs prefs = pass == 0 ? space.prefs : space.CalcLayout();
			EXPECT_EQ(prefs.minWidth, c.minWidth);
			EXPECT_EQ(prefs.maxWidth, c.maxWidth);
			EXPECT_EQ(prefs.minHeight, c.minHeight);
			EXPECT_EQ(prefs.maxHeight, c.maxHeight);
			EXPECT_EQ(prefs.weight, 1);
		}
	}
}


TEST(ISpace, LayoutCoversExactlyTheFrame)
{
	ISpace space(0, 0);
	space.Layout(BRect(10, 20, 109, 39));
	EXPECT_EQ(space.Frame().LeftTop(), BPoint(10, 20));
	EXPECT_EQ(space.Bounds().Width() + 1, 100);
	EXPECT_EQ(space.Bounds().Height() + 1, 20);
}


TEST(ISpace, FixedSpaceKeepsItsWidthInARow)
{
	IHGroup row(0, 1);
	ISpace* gap = new ISpace(8, 4);
	ISpace* stretch = new ISpace(0, 4);
	row.AddChild(gap);
	row.AddChild(stretch);
	row.CalcLayout();
	row.Layout(BRect(0, 0, 99, 9));

	EXPECT_EQ(gap->Frame().Width() + 1, 8);
	EXPECT_EQ(stretch->Frame().Width() + 1, 92);
	// Never taller than 4, centred in the 10 rows.
	EXPECT_EQ(gap->Frame(), BRect(0, 3, 7, 6));
}
