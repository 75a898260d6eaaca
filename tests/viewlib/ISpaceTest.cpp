/*
 * Spaces: fixed or stretchable along each axis, and the inclusive frames
 * every leaf is placed with.
 */
#include "ISpace.h"

#include <gtest/gtest.h>

#include <Autolock.h>

#include "host/HeadlessHost.h"
#include "IHGroup.h"
#include "IVGroup.h"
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


namespace {

// A column that records the clicks that reach it, in its own coordinates.
class ClickColumn : public IVGroup {
public:
	ClickColumn()
		: IVGroup(0, 1)
	{
	}

	virtual void
	MouseDown(BPoint where) override
	{
		std::lock_guard<std::mutex> lock(mutex);
		clicks.push_back(where);
	}

	std::vector<BPoint>
	Clicks()
	{
		std::lock_guard<std::mutex> lock(mutex);
		return clicks;
	}

private:
	std::mutex mutex;
	std::vector<BPoint> clicks;
};

} // namespace


TEST(ISpace, ClicksOnSpacesAndEmptyRowEdgesReachTheEnclosingView)
{
	// Top to bottom: a probe 15 high, a space 10 high, a row with spacing
	// 20 around a probe, so that the row has an empty edge.
	ClickColumn* column = new ClickColumn;
	column->AddChild(new kstest::Probe(1, 70, 70, 15, 15));
	column->AddChild(new ISpace(0, 10));
	IHGroup* row = new IHGroup(20, 1);
	row->AddChild(new kstest::Probe(1, 50, 50, 20, 20));
	column->AddChild(row);
	BWindow* window = kstest::ShowInWindow(column, "clicks");
	host::HeadlessHost* headless = host::HeadlessHost::Current();
	ASSERT_TRUE(headless->Settle());

	struct Case {
		const char* what;
		BPoint where;
	};
	const Case cases[] = {
		{"on the space", BPoint(3, 18)},
		{"on the row's empty edge", BPoint(5, 30)},
	};
	size_t expected = 0;
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		BPoint screen;
		{
			BAutolock lock(window);
			screen = window->ConvertToScreen(c.where);
		}
		headless->Click(screen);
		ASSERT_TRUE(headless->Settle());
		std::vector<BPoint> clicks = column->Clicks();
		ASSERT_EQ(clicks.size(), ++expected);
		// In the column's coordinates, not the clicked view's.
		EXPECT_EQ(clicks.back(), c.where);
	}
	kstest::CloseWindow(window);
}
