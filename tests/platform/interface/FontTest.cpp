/*
 * Fonts: the system fonts, measurements that do not depend on the display,
 * ink boxes relative to the baseline, and drawn text that matches its
 * measured width.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <math.h>
#include <string.h>

#include <pango/pangocairo.h>

#include <Font.h>
#include <Region.h>
#include <String.h>
#include <View.h>
#include <Window.h>

#include "ScreenTestSupport.h"

using namespace screentest;


TEST(FontTest, SystemFontsAreAHelveticaDesignTwelvePixels)
{
	font_family family;
	font_style style;
	be_plain_font->GetFamilyAndStyle(&family, &style);
	EXPECT_STREQ(family, "Nimbus Sans");
	EXPECT_STREQ(style, "Regular");
	EXPECT_EQ(be_plain_font->Size(), 12);
	be_bold_font->GetFamilyAndStyle(&family, &style);
	EXPECT_STREQ(style, "Bold");
	EXPECT_EQ(be_bold_font->Face() & B_BOLD_FACE, B_BOLD_FACE);
	EXPECT_TRUE(be_fixed_font->IsFixed());
	// A new font starts as the plain font.
	BFont font;
	EXPECT_TRUE(font == *be_plain_font);
}


TEST(FontTest, MeasurementsAreFixedNumbers)
{
	// Rounded glyph positions and unhinted metrics: the same on every
	// host with these fonts.
	EXPECT_FLOAT_EQ(
		be_plain_font->StringWidth("Copy this link to the clipboard"), 159);
	font_height height;
	be_plain_font->GetHeight(&height);
	EXPECT_NEAR(height.ascent, 8.748, 0.01);
	EXPECT_NEAR(height.descent, 3.252, 0.01);
	EXPECT_GE(height.leading, 0);
	// The whole pixels of a line's ink, baseline on a row, fit in the size
	// plus the two rows a box keeps for its title.
	for (const BFont* font : {be_plain_font, be_bold_font}) {
		font->GetHeight(&height);
		EXPECT_LE(
			ceilf(height.ascent) + ceilf(height.descent), font->Size() + 2);
	}

	EXPECT_EQ(be_plain_font->StringWidth(""), 0);
	EXPECT_EQ(be_plain_font->StringWidth("abc", 0), 0);
	EXPECT_EQ(be_plain_font->StringWidth("abcdef", 3),
		be_plain_font->StringWidth("abc"));
	// Bold text is wider, a bigger size wider still.
	EXPECT_GT(be_bold_font->StringWidth("Kestrane"),
		be_plain_font->StringWidth("Kestrane"));
	// Each glyph's advance is rounded, at either size: up to a pixel for
	// each of the eight.
	BFont big(be_plain_font);
	big.SetSize(24);
	EXPECT_NEAR(big.StringWidth("Kestrane"),
		2 * be_plain_font->StringWidth("Kestrane"), 8);
}


// Heights come from the extents of the first font a description picks;
// they must be what pango's own metrics say, or every line of text moves.
TEST(FontTest, HeightsAreThoseOfPangosMetrics)
{
	PangoFontMap* map = pango_cairo_font_map_new();
	PangoContext* context = pango_font_map_create_context(map);
	cairo_font_options_t* options = cairo_font_options_create();
	cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
	cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
	pango_cairo_context_set_font_options(context, options);
	cairo_font_options_destroy(options);
	pango_cairo_context_set_resolution(context, 96);

	struct Case {
		const BFont* font;
		const char* families;
		bool bold;
	} cases[] = {
		{be_plain_font, "Nimbus Sans,Noto Sans,DejaVu Sans,sans-serif", false},
		{be_bold_font, "Nimbus Sans,Noto Sans,DejaVu Sans,sans-serif", true},
		{be_fixed_font, "Noto Sans Mono,DejaVu Sans Mono,monospace", false},
	};
	for (const Case& c : cases) {
		for (float size : {7.0f, 9.5f, 12.0f, 17.0f, 30.0f}) {
			SCOPED_TRACE(testing::Message() << c.families << " " << size);
			BFont font(c.font);
			font.SetSize(size);
			font_height height;
			font.GetHeight(&height);

			PangoFontDescription* description = pango_font_description_new();
			pango_font_description_set_family(description, c.families);
			pango_font_description_set_weight(
				description, c.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
			pango_font_description_set_absolute_size(
				description, size * PANGO_SCALE);
			PangoFontMetrics* metrics =
				pango_context_get_metrics(context, description, NULL);
			float ascent =
				(float)pango_font_metrics_get_ascent(metrics) / PANGO_SCALE;
			float descent =
				(float)pango_font_metrics_get_descent(metrics) / PANGO_SCALE;
			float line =
				(float)pango_font_metrics_get_height(metrics) / PANGO_SCALE;
			EXPECT_FLOAT_EQ(height.ascent, ascent);
			EXPECT_FLOAT_EQ(height.descent, descent);
			EXPECT_NEAR(
				height.leading, std::max(0.0f, line - ascent - descent), 1e-4);
			pango_font_metrics_unref(metrics);
			pango_font_description_free(description);
		}
	}
	g_object_unref(context);
	g_object_unref(map);
}


TEST(FontTest, BoundingBoxesAreRelativeToTheBaseline)
{
	const char* strings[] = {"x", "g", "Hx", " "};
	BRect boxes[4];
	be_plain_font->GetBoundingBoxesForStrings(
		strings, 4, B_SCREEN_METRIC, NULL, boxes);
	// "x" sits on the baseline; "g" goes below it; "H" reaches higher.
	EXPECT_LT(boxes[0].top, 0);
	EXPECT_LE(boxes[0].bottom, 0);
	EXPECT_GE(boxes[0].bottom, -1);
	EXPECT_GT(boxes[1].bottom, 1);
	EXPECT_LT(boxes[2].top, boxes[0].top);
	EXPECT_LE(boxes[2].right, be_plain_font->StringWidth("Hx"));
	EXPECT_GT(boxes[2].Width(), boxes[0].Width());
	// A space has no ink.
	EXPECT_FALSE(boxes[3].IsValid());
}


TEST(FontTest, TruncationFitsTheWidth)
{
	BString text("A rather long label for a small field");
	float width = 80;
	be_plain_font->TruncateString(&text, B_TRUNCATE_END, width);
	EXPECT_LE(be_plain_font->StringWidth(text.String()), width);
	EXPECT_GT(text.Length(), 3);
	EXPECT_NE(strstr(text.String(), "\xe2\x80\xa6"), nullptr);
	BString shortText("Short");
	be_plain_font->TruncateString(&shortText, B_TRUNCATE_MIDDLE, 200);
	EXPECT_STREQ(shortText.String(), "Short");
}


TEST(FontTest, DrawnTextSpansItsMeasuredWidthAndInkBox)
{
	const char* text = "Help Kestrane";
	ShownWindow shown(BRect(100, 100, 299, 149), [&](BWindow* window) {
		class TextView : public BView {
		public:
			TextView(const char* s)
				: BView(
					BRect(0, 0, 199, 49), "text", B_FOLLOW_NONE, B_WILL_DRAW),
				  string(s)
			{
			}
			virtual void
			Draw(BRect) override
			{
				DrawString(string, BPoint(10, 30));
			}
			const char* string;
		};
		window->AddChild(new TextView(text));
	});

	float width = be_plain_font->StringWidth(text);
	const char* strings[] = {text};
	BRect box;
	be_plain_font->GetBoundingBoxesForStrings(
		strings, 1, B_SCREEN_METRIC, NULL, &box);
	box.OffsetBy(10, 30);

	// The columns and rows that have ink.
	int32 left = 1000, right = -1, top = 1000, bottom = -1;
	for (int32 y = 0; y < 50; y++) {
		for (int32 x = 0; x < 200; x++) {
			rgb_color c = shown.Pixel(x, y);
			if (c.red < 200) {
				left = std::min(left, x);
				right = std::max(right, x);
				top = std::min(top, y);
				bottom = std::max(bottom, y);
			}
		}
	}
	ASSERT_GE(right, 0);
	EXPECT_NEAR(left, box.left, 1);
	EXPECT_NEAR(right, box.right, 1);
	EXPECT_NEAR(top, box.top, 1);
	EXPECT_NEAR(bottom, box.bottom, 1);
	// The ink ends within the advance width; the pen moves by it.
	EXPECT_LE(right, 10 + width);
	EXPECT_GT(right, 10 + width - 4);
	shown.Locked([&] {
		BPoint after = shown.window->FindView("text")->PenLocation();
		EXPECT_FLOAT_EQ(after.x, 10 + width);
		EXPECT_FLOAT_EQ(after.y, 30);
	});
}


// A text far longer than any label is measured and drawn a piece at a
// time; no piece may end between a letter and the marks that belong to
// it, which would then be shaped alone (on a dotted circle of their own).
TEST(FontTest, LongTextsMeasureAsTheirCharacters)
{
	const char* clusters[] = {
		"e\xcc\x81",         // e and a combining acute
		"a\xcc\x81\xcc\xa7", // a with two marks
		"ab ",               // words, split at their spaces
	};
	for (const char* cluster : clusters) {
		std::string text;
		int count = 0;
		for (; text.size() < 5000; count++)
			text += cluster;
		float one = be_plain_font->StringWidth(cluster);
		EXPECT_NEAR(be_plain_font->StringWidth(text.c_str()), count * one, 1)
			<< cluster;
		// A length past the text's end is the text's own.
		EXPECT_FLOAT_EQ(be_plain_font->StringWidth(text.c_str()),
			be_plain_font->StringWidth(text.c_str(), (int32)text.size() + 9));
	}
}


// Drawing a long text moves the pen by its measured width, to the pixel:
// the caret at the end of a long line is placed by the one and the text
// drawn by the other. Large letters make the line millions of pixels long,
// where a float sum of its pieces would drift.
TEST(FontTest, ALongDrawnTextEndsAtItsMeasuredWidth)
{
	std::string text;
	for (int i = 0; text.size() < 300000; i++)
		text += "word " + std::to_string(i) + " ";
	BFont large(be_plain_font);
	large.SetSize(400);
	float width = large.StringWidth(text.c_str());
	float advance = 0;
	ShownWindow shown(BRect(100, 100, 299, 149), [&](BWindow* window) {
		class LongText : public BView {
		public:
			LongText(const std::string& s, const BFont& font, float* moved)
				: BView(
					BRect(0, 0, 199, 49), "long", B_FOLLOW_NONE, B_WILL_DRAW),
				  string(s),
				  advance(moved)
			{
				SetFont(&font);
			}
			virtual void
			Draw(BRect) override
			{
				MovePenTo(BPoint(0, 30));
				DrawString(string.c_str());
				*advance = PenLocation().x;
			}
			const std::string& string;
			float* advance;
		};
		window->AddChild(new LongText(text, large, &advance));
	});
	shown.Locked([&] { EXPECT_NEAR(advance, width, 1); });
}


TEST(FontTest, CopyModeTextBlendsItsColoursOverWhatItTouches)
{
	const char* text = "Help Kestrane";
	const rgb_color green = {0, 255, 0, 255};
	const rgb_color black = {0, 0, 0, 255};
	const rgb_color white = {255, 255, 255, 255};
	const rgb_color red = {200, 0, 0, 255};
	const rgb_color blue = {0, 0, 200, 255};
	// Baselines of the rows, 25 pixels apart.
	const float kTwice = 20, kOnce = 45, kRecoloured = 70, kClipped = 95,
				kQuarter = 120, kThreeQuarters = 145;
	ShownWindow shown(BRect(100, 100, 299, 259), [&](BWindow* window) {
		class TextView : public BView {
		public:
			TextView(std::function<void(BView*)> painter)
				: BView(
					BRect(0, 0, 199, 159), "text", B_FOLLOW_NONE, B_WILL_DRAW),
				  paint(painter)
			{
			}
			virtual void
			Draw(BRect) override
			{
				paint(this);
			}
			std::function<void(BView*)> paint;
		};
		window->AddChild(new TextView([&](BView* view) {
			auto draw = [&](rgb_color high, rgb_color low, BPoint where) {
				view->SetHighColor(high);
				view->SetLowColor(low);
				view->DrawString(text, where);
			};
			view->SetDrawingMode(B_OP_COPY);
			draw(red, blue, BPoint(10, kTwice));
			draw(red, blue, BPoint(10, kTwice));
			draw(red, blue, BPoint(10, kOnce));
			draw(black, white, BPoint(10, kRecoloured));
			draw(red, blue, BPoint(10, kRecoloured));
			view->PushState();
			BRegion left(BRect(0, 0, 39, 159));
			view->ConstrainClippingRegion(&left);
			draw(red, blue, BPoint(10, kClipped));
			view->PopState();
			draw(red, blue, BPoint(10.25f, kQuarter));
			draw(red, blue, BPoint(10.75f, kThreeQuarters));
		}));
		window->ChildAt(0)->SetViewColor(green);
	});

	auto same = [](rgb_color a, rgb_color b) {
		return a.red == b.red && a.green == b.green && a.blue == b.blue;
	};
	// The rows' pixels from 18 above the baseline to 6 below.
	auto expectRowLike = [&](float baseline, const char* what, int right) {
		int differing = 0;
		for (int dy = -18; dy <= 6; dy++) {
			for (int x = 0; x < right; x++) {
				if (!same(shown.Pixel(x, (int)kOnce + dy),
						shown.Pixel(x, (int)baseline + dy)))
					differing++;
			}
		}
		EXPECT_EQ(differing, 0) << what;
	};

	// Each pixel the text touches is the low colour blended with the high
	// one; the others keep the view colour.
	int touched = 0, strong = 0, fringe = 0;
	for (int dy = -18; dy <= 6; dy++) {
		for (int x = 0; x < 200; x++) {
			rgb_color c = shown.Pixel(x, (int)kOnce + dy);
			if (same(c, green))
				continue;
			touched++;
			EXPECT_EQ(c.green, 0) << x << "," << dy;
			EXPECT_NEAR(c.red + c.blue, 200, 1) << x << "," << dy;
			strong += c.red >= 150;
			fringe += c.blue >= 50;
		}
	}
	EXPECT_GT(touched, 50);
	EXPECT_GT(strong, 10);
	EXPECT_GT(fringe, 10);

	expectRowLike(kTwice, "drawn twice: as if drawn once", 200);
	expectRowLike(kRecoloured, "drawn again in other colours", 200);
	expectRowLike(kClipped, "clipped: the same left of the clipping", 40);
	for (int dy = -18; dy <= 6; dy++) {
		for (int x = 40; x < 200; x++) {
			ASSERT_TRUE(same(shown.Pixel(x, (int)kClipped + dy), green))
				<< "outside the clipping: " << x << "," << dy;
		}
	}

	// A text follows the fraction of its origin: drawn half a pixel
	// further right, its ink lies further right.
	auto inkCentre = [&](float baseline) {
		double sum = 0, weighted = 0;
		for (int dy = -18; dy <= 6; dy++) {
			for (int x = 0; x < 200; x++) {
				rgb_color c = shown.Pixel(x, (int)baseline + dy);
				if (same(c, green))
					continue;
				sum += c.red;
				weighted += (double)c.red * x;
			}
		}
		return sum > 0 ? weighted / sum : 0;
	};
	double shift = inkCentre(kThreeQuarters) - inkCentre(kQuarter);
	EXPECT_GT(shift, 0.3);
	EXPECT_LT(shift, 1.2);
}


// Letters too large to keep drawn are drawn all the same.
TEST(FontTest, VeryLargeCopyModeTextIsDrawn)
{
	BFont huge(be_plain_font);
	huge.SetSize(500);
	ShownWindow shown(BRect(100, 100, 299, 199), [&](BWindow* window) {
		class LargeText : public BView {
		public:
			LargeText(const BFont& font)
				: BView(
					BRect(0, 0, 199, 99), "large", B_FOLLOW_NONE, B_WILL_DRAW)
			{
				SetFont(&font);
			}
			virtual void
			Draw(BRect) override
			{
				SetHighColor(0, 0, 0);
				DrawString("MW", BPoint(0, 300));
			}
		};
		window->AddChild(new LargeText(huge));
	});
	int dark = 0;
	for (int32 y = 0; y < 100; y++) {
		for (int32 x = 0; x < 200; x++)
			dark += shown.Pixel(x, y).red < 100;
	}
	EXPECT_GT(dark, 100);
}
