/*
 * Rows: the sharing of width by weight in whole pixels, the placement
 * across, and the passing down of help texts.
 */
#include "IHGroup.h"

#include <gtest/gtest.h>

#include <memory>

#include "IVGroup.h"
#include "LayoutTestSupport.h"
#include "LineSharingCases.h"

using kstest::Probe;


namespace {

// A row of probes laid out in BRect(0, 0, width - 1, 39); the probes'
// widths.
std::vector<float>
ShareWidth(
	float spacing, const std::vector<kstest::Wanted>& wanted, float width)
{
	return kstest::ShareAlong<IHGroup>(B_HORIZONTAL, spacing, wanted, width);
}

} // namespace


TEST(IHGroup, WorkedExampleToThePixel)
{
	// A fixed, B grows, C is capped at 30: 54 spare pixels all go to B.
	IHGroup row(8, 1);
	Probe* a = new Probe(0, 50, kLayoutUnlimited);
	Probe* b = new Probe(1, 20, kLayoutUnlimited);
	Probe* c = new Probe(2, 10, 30);
	row.AddChild(a);
	row.AddChild(b);
	row.AddChild(c);
	row.CalcLayout();

	// Placed away from the origin: the children's frames are relative to
	// the row.
	row.Layout(BRect(30, 40, 229, 79));

	EXPECT_EQ(row.Frame(), BRect(30, 40, 229, 79));
	EXPECT_EQ(a->LastFrame(), BRect(4, 4, 53, 35));
	EXPECT_EQ(b->LastFrame(), BRect(62, 4, 157, 35));
	EXPECT_EQ(c->LastFrame(), BRect(166, 4, 195, 35));
	// Each child is placed once per pass.
	EXPECT_EQ(a->frames.size(), 1u);
}


TEST(IHGroup, SharesWidthInWholePixels)
{
	for (const kstest::SharingCase& c : kstest::SharingCases()) {
		SCOPED_TRACE(c.what);
		EXPECT_EQ(ShareWidth(c.spacing, c.children, c.length), c.expected);
	}
}


TEST(IHGroup, FractionalPreferencesAreRoundedUpToWholePixels)
{
	// Text widths are fractional. Rounded up, the children get at least
	// their minima and every frame edge is a whole pixel.
	EXPECT_EQ(
		ShareWidth(0,
			{{1, 70.4f, kLayoutUnlimited}, {1, 10.3f, kLayoutUnlimited}}, 100),
		(std::vector<float>{71, 29}));

	IHGroup row(0, 1);
	row.AddChild(new Probe(1, 70.4f, kLayoutUnlimited));
	row.AddChild(new Probe(1, 10.3f, 20.5f));
	ILayoutPrefs prefs = row.CalcLayout();
	EXPECT_EQ(prefs.minWidth, 82);
	EXPECT_EQ(prefs.maxWidth, kLayoutUnlimited);
}


TEST(IHGroup, FractionalFrameEndsThePassesWithinAPixel)
{
	// Half a pixel of room can never be handed out; the grow passes must
	// stop instead of running until every child reaches its maximum.
	IHGroup row(0, 1);
	Probe* first = new Probe(1, 0, kLayoutUnlimited);
	Probe* second = new Probe(1, 0, kLayoutUnlimited);
	row.AddChild(first);
	row.AddChild(second);
	row.CalcLayout();
	row.Layout(BRect(0, 0, 100.5f, 39));

	EXPECT_EQ(first->LastFrame().Width() + 1, 51);
	EXPECT_EQ(second->LastFrame().Width() + 1, 50);
}


TEST(IHGroup, CentresChildrenAcrossWithinHalfTheSpacing)
{
	IHGroup row(8, 1);
	Probe* low = new Probe(1, 10, kLayoutUnlimited, 0, 20);
	Probe* free = new Probe(1, 10, kLayoutUnlimited);
	Probe* odd = new Probe(1, 10, kLayoutUnlimited, 0, 7);
	row.AddChild(low);
	row.AddChild(free);
	row.AddChild(odd);
	row.CalcLayout();
	row.Layout(BRect(0, 0, 119, 39));

	EXPECT_EQ(low->LastFrame().top, 10);
	EXPECT_EQ(low->LastFrame().bottom, 29);
	EXPECT_EQ(free->LastFrame().top, 4);
	EXPECT_EQ(free->LastFrame().bottom, 35);
	// 33 spare rows: the odd one goes below.
	EXPECT_EQ(odd->LastFrame().top, 16);
	EXPECT_EQ(odd->LastFrame().bottom, 22);
}


TEST(IHGroup, PreferencesSumAlongAndTakeTheLargestAcross)
{
	IHGroup row(4, 1);
	row.AddChild(new Probe(1, 10, 100, 5, 50));
	row.AddChild(new Probe(0, 20, 200, 15, 30));
	row.AddChild(new Probe(2, 30, kLayoutUnlimited, 10, 40));
	ILayoutPrefs prefs = row.CalcLayout();

	// Spacing once per child along the row, not once per gap.
	EXPECT_EQ(prefs.minWidth, 10 + 20 + 30 + 3 * 4);
	EXPECT_EQ(prefs.maxWidth, kLayoutUnlimited);
	EXPECT_EQ(prefs.minHeight, 15 + 4);
	EXPECT_EQ(prefs.maxHeight, 50 + 4);
	EXPECT_EQ(prefs.weight, 1);
}


TEST(IHGroup, EmptyRowOnlyPlacesItself)
{
	IHGroup row(8, 1);
	ILayoutPrefs prefs = row.CalcLayout();
	EXPECT_EQ(prefs.minWidth, 0);
	EXPECT_EQ(prefs.maxWidth, 0);
	EXPECT_EQ(prefs.minHeight, 8);
	EXPECT_EQ(prefs.maxHeight, 8);

	row.Layout(BRect(5, 6, 54, 25));
	EXPECT_EQ(row.Frame(), BRect(5, 6, 54, 25));
}


TEST(IHGroup, LayoutUsesOnlyTheChildrenOfTheLastCalcLayout)
{
	IHGroup row(0, 1);
	Probe* first = new Probe(1, 0, kLayoutUnlimited);
	row.AddChild(first);
	row.CalcLayout();

	Probe* late = new Probe(1, 0, kLayoutUnlimited);
	row.AddChild(late);
	row.Layout(BRect(0, 0, 99, 19));
	EXPECT_EQ(first->LastFrame().Width() + 1, 100);
	EXPECT_TRUE(late->frames.empty());

	row.CalcLayout();
	row.Layout(BRect(0, 0, 99, 19));
	EXPECT_EQ(first->LastFrame().Width() + 1, 50);
	EXPECT_EQ(late->LastFrame(), BRect(50, 0, 99, 19));
}


TEST(IHGroup, SetHelpReachesEveryNestedViewUntranslated)
{
	// If a child received the translated text it would translate it again,
	// into "Wrong".
	kstest::ScopedTranslations translations(
		{{"Help", "Hilfe"}, {"Hilfe", "Wrong"}});

	IHGroup row(0, 1);
	Probe* direct = new Probe(1, 0, 10);
	IVGroup* column = new IVGroup(0, 1);
	Probe* nested = new Probe(1, 0, 10);
	BView* plain = new BView(BRect(0, 0, 1, 1), "plain", 0, 0);
	column->AddChild(nested);
	row.AddChild(direct);
	row.AddChild(plain);
	row.AddChild(column);

	row.SetHelp("Help");
	Probe* late = new Probe(1, 0, 10);
	row.AddChild(late);

	EXPECT_STREQ(row.helpText, "Hilfe");
	EXPECT_STREQ(direct->helpText, "Hilfe");
	EXPECT_STREQ(column->helpText, "Hilfe");
	EXPECT_STREQ(nested->helpText, "Hilfe");
	EXPECT_EQ(late->helpText, nullptr);
}
