/*
 * Boxes: the border around the child, with and without a title, and the
 * title following the language.
 */
#include "IBox.h"

#include <gtest/gtest.h>

#include <Font.h>

#include "LayoutTestSupport.h"

using kstest::Probe;

KSTEST_VIEW_APP();


TEST(IBox, AddsTheBorderAndPlacesTheChildInside)
{
	ASSERT_EQ(be_bold_font->Size(), 12);
	struct Case {
		const char* label;
		float minHeight;
		float childTop;
	};
	const Case cases[] = {
		{NULL, 58, 4},
		{"", 58, 4},
		{"Image", 68, 14},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.label != NULL ? c.label : "(no label)");
		IBox box(c.label, B_FANCY_BORDER, 1);
		Probe* child = new Probe(1, 100, 300, 50, 70);
		box.AddChild(child);

		ILayoutPrefs prefs = box.CalcLayout();
		EXPECT_EQ(prefs.minWidth, 108);
		EXPECT_EQ(prefs.maxWidth, 308);
		EXPECT_EQ(prefs.minHeight, c.minHeight);
		EXPECT_EQ(prefs.maxHeight, c.minHeight + 20);

		// At its minimum the child gets exactly its minimum.
		box.Layout(BRect(20, 30, 20 + 107, 30 + c.minHeight - 1));
		EXPECT_EQ(box.Frame(), BRect(20, 30, 127, 30 + c.minHeight - 1));
		EXPECT_EQ(
			child->LastFrame(), BRect(4, c.childTop, 103, c.childTop + 49));

		box.Layout(BRect(0, 0, 199, 99));
		EXPECT_EQ(child->LastFrame(), BRect(4, c.childTop, 195, 95));
	}
}


TEST(IBox, TitleFollowsTheLanguageAtEachPass)
{
	kstest::ScopedTranslations translations({{"Image", "Bild"}});
	IBox box("Image", B_FANCY_BORDER, 1);
	box.AddChild(new Probe(1, 10, 10, 10, 10));
	// Until the first pass the box shows no title at all.
	EXPECT_EQ(box.Label(), nullptr);

	box.CalcLayout();
	EXPECT_STREQ(box.Label(), "Bild");

	translations.Load({{"Image", "Image (en)"}});
	box.CalcLayout();
	EXPECT_STREQ(box.Label(), "Image (en)");
}


TEST(IBox, OnlyTheFirstLayoutChildIsMeasuredAndPlaced)
{
	IBox box(NULL, B_PLAIN_BORDER, 1);
	BView* plain = new BView(BRect(0, 0, 5, 5), "plain", 0, 0);
	Probe* content = new Probe(1, 20, 20, 20, 20);
	Probe* extra = new Probe(1, 500, 500, 500, 500);
	box.AddChild(plain);
	box.AddChild(content);
	box.AddChild(extra);

	ILayoutPrefs prefs = box.CalcLayout();
	EXPECT_EQ(prefs.minWidth, 28);
	box.Layout(BRect(0, 0, 27, 27));
	EXPECT_EQ(content->LastFrame(), BRect(4, 4, 23, 23));
	EXPECT_TRUE(extra->frames.empty());
	EXPECT_EQ(extra->calcCount, 0);
}
