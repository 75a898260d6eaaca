/*
 * Drawing into a window's back buffer: pixel extents of the basic shapes,
 * view colours, clipping of children, update regions and direct drawing.
 */
#include <gtest/gtest.h>

#include <atomic>

#include <Region.h>
#include <View.h>
#include <Window.h>

#include "ScreenTestSupport.h"

using namespace screentest;

namespace {

const rgb_color kRed = Color(255, 0, 0);
const rgb_color kGreen = Color(0, 255, 0);
const rgb_color kBlue = Color(0, 0, 255);
const rgb_color kYellow = Color(255, 255, 0);
const rgb_color kWhite = Color(255, 255, 255);
const rgb_color kBlack = Color(0, 0, 0);
const rgb_color kGrey = Color(128, 128, 128);


// Draws what its function says, every time it is asked to.
class PaintView : public BView {
public:
	// B_FOLLOW_NONE keeps the view at its frame whatever the parent does, so the tests can name
	// fixed pixels. The painter may be null; such a view only counts its updates.
	PaintView(BRect frame, const char* name, std::function<void(BView*)> paint,
		uint32 flags = B_WILL_DRAW)
		: BView(frame, name, B_FOLLOW_NONE, flags),
		  painter(std::move(paint))
	{
	}

	// The window's thread calls this for each update, and a test may also call it directly with
	// the window locked. The counter goes up before the painter runs, so a view without a painter
	// is counted too.
	virtual void
	Draw(BRect updateRect) override
	{
		draws++;
		lastUpdate = updateRect;
		// Calling an empty std::function throws, and the "clear" view further down is built with a
		// null painter.
		if (painter)
			painter(this);
	}

	std::function<void(BView*)> painter;
	// Atomic because the window's thread increments it while the test's own thread reads it.
	std::atomic<int> draws{0};
	// In the view's own coordinates, as Draw received it; a later Draw overwrites it.
	BRect lastUpdate;
};

} // namespace


TEST(ViewDrawingTest, ShapesCoverExactlyTheirPixels)
{
	// Integer coordinates are pixel centres: a rectangle (0, 0, 9, 9)
	// covers 10 × 10 pixels, a line includes both of its end pixels.
	ShownWindow shown(BRect(100, 100, 199, 199), [](BWindow* window) {
		// The view sits at the window's left top, so the numbers used for drawing are also the
		// window pixels checked below.
		window->AddChild(
			new PaintView(BRect(0, 0, 99, 99), "shapes", [](BView* view) {
				view->SetHighColor(kBlue);
				view->FillRect(BRect(0, 0, 9, 9));
				view->SetHighColor(kRed);
				view->StrokeLine(BPoint(0, 20), BPoint(9, 20));
				view->StrokeLine(BPoint(30, 0), BPoint(30, 9));
				view->SetHighColor(kGreen);
				// With the default pen of one pixel only columns 40 and 49 and rows 40 and 49 are
				// painted, which is why (41, 41) must stay white.
				view->StrokeRect(BRect(40, 40, 49, 49));
				// A pen of 3 is centred on the line: row 60 grows to rows 59 to 61, and row 58
				// stays white. The pen size is set last so that the thinner shapes above are not
				// affected.
				view->SetPenSize(3);
				view->SetHighColor(kBlack);
				view->StrokeLine(BPoint(60, 60), BPoint(69, 60));
			}));
	});

	// Each case is a label for the failure message, x and y in the window, and the expected
	// colour. The cases come in pairs, the last pixel of a shape and its first neighbour, so an
	// extent that is wrong by one fails.
	const PixelCase cases[] = {
		{"fill, first pixel", 0, 0, kBlue},
		{"fill, last pixel", 9, 9, kBlue},
		{"fill, right of it", 10, 9, kWhite},
		{"fill, below it", 9, 10, kWhite},
		{"line start", 0, 20, kRed},
		{"line end", 9, 20, kRed},
		{"past the line end", 10, 20, kWhite},
		{"row below the line", 5, 21, kWhite},
		{"row above the line", 5, 19, kWhite},
		{"vertical line top", 30, 0, kRed},
		{"vertical line bottom", 30, 9, kRed},
		{"below the vertical line", 30, 10, kWhite},
		{"frame corner", 40, 40, kGreen},
		{"frame far corner", 49, 49, kGreen},
		{"frame edge", 45, 49, kGreen},
		{"inside the frame", 41, 41, kWhite},
		{"outside the frame", 50, 45, kWhite},
		{"thick line, its row", 65, 60, kBlack},
		{"thick line, row above", 65, 59, kBlack},
		{"thick line, row below", 65, 61, kBlack},
		{"thick line, two rows above", 65, 58, kWhite},
	};
	ExpectPixels(shown, cases, sizeof(cases) / sizeof(cases[0]));
}


TEST(ViewDrawingTest, LineArraysDrawTheirLinesInOrder)
{
	ShownWindow shown(BRect(100, 100, 159, 159), [](BWindow* window) {
		window->AddChild(
			new PaintView(BRect(0, 0, 59, 59), "lines", [](BView* view) {
				// The count is the number of lines the array has room for, so it has to cover the
				// AddLine calls up to EndLineArray.
				view->BeginLineArray(4);
				view->AddLine(BPoint(0, 0), BPoint(9, 0), kRed);
				// Shares (0, 0) with the red line before it. The later line has to win there, so
				// the pixel is expected to be blue.
				view->AddLine(BPoint(0, 0), BPoint(0, 9), kBlue);
				view->AddLine(BPoint(2, 0), BPoint(2, 5), kRed);
				// Start and end are the same, and since a line includes both end pixels this
				// paints exactly one pixel, not none.
				view->AddLine(BPoint(20, 20), BPoint(20, 20), kGreen);
				view->EndLineArray();
				// Translucent lines blend where they overlap.
				rgb_color halfBlack = {0, 0, 0, 128};
				// Each line carries its own colour, so the alpha of 128 comes from the AddLine
				// argument and not from the view's high colour.
				view->SetDrawingMode(B_OP_ALPHA);
				view->BeginLineArray(2);
				view->AddLine(BPoint(0, 40), BPoint(9, 40), halfBlack);
				view->AddLine(BPoint(5, 40), BPoint(14, 40), halfBlack);
				view->EndLineArray();
			}));
	});

	const PixelCase cases[] = {
		{"first line's end", 9, 0, kRed},
		{"past its end", 10, 0, kWhite},
		{"a later line over it", 0, 0, kBlue},
		{"later line's end", 0, 9, kBlue},
		{"the first colour again, over the later one", 2, 0, kRed},
		{"its end", 2, 5, kRed},
		{"past its end", 2, 6, kWhite},
		{"a point", 20, 20, kGreen},
		{"beside the point", 21, 20, kWhite},
	};
	ExpectPixels(shown, cases, sizeof(cases) / sizeof(cases[0]));
	// Black at alpha 128 leaves 127/255 of what was there. One line over white gives 255 × 127/255
	// = 127 at x = 2 and x = 12. At x = 7 both lines apply, so 127 × 127/255 gives about 63. The
	// tolerance of 2 allows for rounding.
	EXPECT_NEAR(shown.Pixel(2, 40).red, 127, 2);
	EXPECT_NEAR(shown.Pixel(7, 40).red, 63, 2);
	EXPECT_NEAR(shown.Pixel(12, 40).red, 127, 2);
}


TEST(ViewDrawingTest, ScrollingOriginAndEraseMoveAndColourFills)
{
	// Each view at its own spot of the window; the scrolled one shows its
	// (10, 10) at its left top.
	ShownWindow shown(BRect(100, 100, 189, 129), [](BWindow* window) {
		BView* scrolled =
			new PaintView(BRect(0, 0, 29, 29), "scrolled", [](BView* view) {
				view->SetHighColor(kBlue);
				// Scrolling by 10 subtracts 10 from both coordinates, so this fill lands on window
				// pixels 0 to 4. The line below, from (10, 20) to (19, 20), lands on row 10,
				// columns 0 to 9.
				view->FillRect(BRect(10, 10, 14, 14));
				view->StrokeLine(BPoint(10, 20), BPoint(19, 20));
			});
		BView* origin =
			new PaintView(BRect(30, 0, 59, 29), "origin", [](BView* view) {
				// SetOrigin replaces the origin of the current state instead of adding to it, so a
				// repeated Draw does not drift. With the view at x = 30, its (0, 0) now lands on
				// window pixel (35, 5).
				view->SetOrigin(5, 5);
				view->SetHighColor(kGreen);
				view->FillRect(BRect(0, 0, 4, 4));
				// Far corner: 30 + 5 + 9 = 44 across and 5 + 19 = 24 down, the pixel checked
				// below.
				view->StrokeRect(BRect(0, 10, 9, 19));
			});
		BView* erase =
			new PaintView(BRect(60, 0, 89, 29), "erase", [](BView* view) {
				view->SetLowColor(kYellow);
				// Erase paints with the low colour, so the yellow set above shows up although no
				// high colour is chosen.
				view->SetDrawingMode(B_OP_ERASE);
				view->FillRect(BRect(0, 0, 4, 4));
				view->StrokeLine(BPoint(0, 10), BPoint(9, 10));
			});
		window->AddChild(scrolled);
		window->AddChild(origin);
		window->AddChild(erase);
		scrolled->ScrollTo(10, 10);
	});

	const PixelCase cases[] = {
		{"scrolled fill, first pixel", 0, 0, kBlue},
		{"scrolled fill, last pixel", 4, 4, kBlue},
		{"past the scrolled fill", 5, 5, kWhite},
		{"scrolled line end", 9, 10, kBlue},
		{"origin fill, first pixel", 35, 5, kGreen},
		{"left of the origin fill", 34, 5, kWhite},
		{"origin frame corner", 44, 24, kGreen},
		{"inside the origin frame", 40, 20, kWhite},
		{"erase fill", 64, 4, kYellow},
		{"erase line end", 69, 10, kYellow},
		{"past the erase line", 70, 10, kWhite},
	};
	ExpectPixels(shown, cases, sizeof(cases) / sizeof(cases[0]));
}


TEST(ViewDrawingTest, CurvesAndPolygonsStayInsideTheirRectangles)
{
	ShownWindow shown(BRect(100, 100, 199, 199), [](BWindow* window) {
		window->AddChild(
			new PaintView(BRect(0, 0, 99, 99), "curves", [](BView* view) {
				view->SetHighColor(kBlue);
				// An ellipse touches the middle of each side of its rectangle but not the corners,
				// hence blue at (0, 10) and white at (0, 0).
				view->FillEllipse(BRect(0, 0, 19, 19));
				view->SetHighColor(kRed);
				// The upper right quarter, counter-clockwise from 0 degrees.
				view->FillArc(BRect(30, 0, 49, 19), 0, 90);
				view->SetHighColor(kGreen);
				// The slanted edge runs from (79, 0) to (60, 19), where x + y is 79. The point
				// (78, 18) adds up to 96 and so lies well beyond it.
				view->FillTriangle(
					BPoint(60, 0), BPoint(79, 0), BPoint(60, 19));
				view->SetHighColor(kBlack);
				// The radius of 5 cuts the corner pixel (0, 30), while (10, 30) is on the straight
				// part of the top edge and stays black.
				view->FillRoundRect(BRect(0, 30, 19, 49), 5, 5);
				// This overload takes a centre and two radii, so the ring's leftmost pixel is 40 -
				// 9 = 31. Only the outline is drawn and the centre stays white.
				view->StrokeEllipse(BPoint(40, 40), 9, 9);
			}));
	});

	const PixelCase cases[] = {
		{"ellipse centre", 10, 10, kBlue},
		{"ellipse edge middle", 0, 10, kBlue},
		{"ellipse bounding corner", 0, 0, kWhite},
		{"past the ellipse", 20, 10, kWhite},
		{"arc's quarter", 44, 5, kRed},
		{"other quarters", 35, 5, kWhite},
		{"below the arc", 44, 15, kWhite},
		{"triangle corner", 60, 0, kGreen},
		{"triangle far corner", 79, 0, kGreen},
		{"triangle's last row", 60, 19, kGreen},
		{"beside the triangle", 78, 18, kWhite},
		{"round rect middle", 10, 40, kBlack},
		{"round rect edge", 10, 30, kBlack},
		{"round rect cut corner", 0, 30, kWhite},
		{"ring inside", 40, 40, kWhite},
		{"ring left edge", 31, 40, kBlack},
	};
	// Curved and slanted edges are antialiased.
	ExpectPixels(shown, cases, sizeof(cases) / sizeof(cases[0]), 16);
}


TEST(ViewDrawingTest, ViewColoursChildrenAndClipping)
{
	// outer (red) at 10,10 is 60 × 50 pixels; inner (yellow) reaches past
	// outer's right edge and is cut there; a child with the transparent
	// view colour is not filled, and its parent does not paint under it.
	ShownWindow shown(BRect(100, 100, 199, 179), [](BWindow* window) {
		// A child's frame is in its parent's coordinates, so the offsets add up: inner starts at
		// window pixel (40, 30) and clear at (50, 45).
		BView* outer =
			new PaintView(BRect(10, 10, 69, 59), "outer", [](BView* view) {
				// Covers all of outer, children included: the children's
				// pixels must stay theirs.
				view->SetHighColor(kGrey);
				view->FillRect(BRect(0, 0, 4, 4));
				// Lands on window pixels (55, 45) to (69, 59) and so overlaps clear, which covers
				// (50, 45) to (59, 54). At (56, 46) the child's spot must stay white, while (62,
				// 50) beside it turns grey.
				view->FillRect(BRect(45, 35, 59, 49));
			});
		outer->SetViewColor(kRed);
		// Would reach window column 89, but outer ends at column 69. Column 70 therefore has to
		// show the window's white.
		BView* inner =
			new PaintView(BRect(30, 20, 79, 29), "inner", [](BView* view) {
				// Drawing outside its own bounds is clipped.
				view->SetHighColor(kBlue);
				// Would cover window pixels (30, 30) to (39, 39), just left of inner. If it were
				// not clipped, (35, 35) would be blue instead of outer's red.
				view->FillRect(BRect(-10, 0, -1, 9));
			});
		inner->SetViewColor(kYellow);
		// A null painter leaves the view without any drawing of its own, so whatever its area
		// shows comes from elsewhere.
		BView* clear = new PaintView(BRect(40, 35, 49, 44), "clear", nullptr);
		clear->SetViewColor(B_TRANSPARENT_COLOR);
		outer->AddChild(inner);
		outer->AddChild(clear);
		window->AddChild(outer);
	});

	const PixelCase cases[] = {
		{"outside every view", 5, 5, kWhite},
		{"outer's view colour", 12, 40, kRed},
		{"outer's drawing", 11, 11, kGrey},
		{"inner's view colour", 45, 35, kYellow},
		{"inner at outer's last column", 69, 35, kYellow},
		{"inner cut at outer's edge", 70, 35, kWhite},
		{"inner drew left of itself", 35, 35, kRed},
		{"transparent child keeps old pixels", 52, 47, kWhite},
		{"outer's drawing beside the child", 62, 50, kGrey},
		{"outer's drawing over the child's spot", 56, 46, kWhite},
	};
	ExpectPixels(shown, cases, sizeof(cases) / sizeof(cases[0]));
}


TEST(ViewDrawingTest, InvalidateRepaintsOnlyTheUpdateRegion)
{
	// The painter reads this on the window's thread while the test changes it from its own.
	// Swapping one atomic pointer keeps the painter from seeing a half-written colour. The
	// variables are declared before the window, so they are destroyed after it.
	std::atomic<rgb_color*> colour{nullptr};
	rgb_color first = kBlue;
	rgb_color second = kGreen;
	colour = &first;
	PaintView* view = nullptr;
	ShownWindow shown(BRect(100, 100, 159, 159), [&](BWindow* window) {
		view = new PaintView(BRect(0, 0, 49, 49), "view", [&](BView* v) {
			v->SetHighColor(*colour.load());
			// Asks for the whole view every time. The old blue outside the invalid rectangle can
			// survive only because drawing is clipped to the update region.
			v->FillRect(v->Bounds());
		});
		window->AddChild(view);
	});
	// The first paint must be confirmed before the colour changes; otherwise a late first paint
	// could already be green.
	ASSERT_TRUE(shown.Pixel(40, 40) == kBlue);

	// Has to come before Invalidate, since the repaint may start as soon as the window is
	// unlocked.
	colour = &second;
	shown.Locked([&] { view->Invalidate(BRect(0, 0, 9, 9)); });

	const PixelCase cases[] = {
		{"inside the invalid rectangle", 0, 0, kGreen},
		{"its last pixel", 9, 9, kGreen},
		{"just outside", 10, 10, kBlue},
		{"far outside", 40, 40, kBlue},
	};
	ExpectPixels(shown, cases, sizeof(cases) / sizeof(cases[0]));
	// The painter drew exactly the invalid rectangle's pixels; this checks that Draw was also told
	// the same rectangle, neither widened nor in window coordinates.
	EXPECT_EQ(view->lastUpdate, BRect(0, 0, 9, 9));
}


TEST(ViewDrawingTest, DrawCalledDirectlyDrawsAtOnceWithoutErasing)
{
	PaintView* view = nullptr;
	// No atomic needed: the painter runs with the window locked, and the test changes the value
	// only inside Locked.
	rgb_color fill = kBlue;
	ShownWindow shown(BRect(100, 100, 159, 159), [&](BWindow* window) {
		view = new PaintView(BRect(0, 0, 49, 49), "view", [&](BView* v) {
			v->SetHighColor(fill);
			v->FillRect(BRect(0, 0, 9, 9));
		});
		view->SetViewColor(kYellow);
		window->AddChild(view);
	});
	ASSERT_TRUE(shown.Pixel(5, 5) == kBlue);
	// Taken after the first paint is confirmed, so that the final comparison counts only what
	// happens from here on.
	int drawsBefore = view->draws;

	shown.Locked([&] {
		// Paint over part of the view, then redraw the old way: the part
		// Draw does not touch keeps what was painted over it.
		view->SetHighColor(kBlack);
		view->FillRect(BRect(20, 20, 29, 29));
		fill = kGreen;
		// Outside an update nothing is filled with the view colour first and no update region
		// clips the drawing. The black square painted just before therefore stays.
		view->Draw(view->Bounds());
		// Waits until the drawing has been carried out, so that the pixels read below include it.
		view->Sync();
	});

	EXPECT_TRUE(shown.Pixel(5, 5) == kGreen);
	EXPECT_TRUE(shown.Pixel(25, 25) == kBlack);
	// Untouched since the first update filled it with the view colour.
	EXPECT_TRUE(shown.Pixel(40, 40) == kYellow);
	// No update ran: only the direct call drew.
	EXPECT_EQ(view->draws, drawsBefore + 1);
}


TEST(ViewDrawingTest, DrawingModesAndPatterns)
{
	ShownWindow shown(BRect(100, 100, 199, 139), [](BWindow* window) {
		window->AddChild(
			new PaintView(BRect(0, 0, 99, 39), "modes", [](BView* view) {
				view->SetLowColor(kYellow);
				view->FillRect(BRect(0, 0, 9, 9), B_SOLID_LOW);
				view->SetHighColor(kBlue);
				// A checkerboard: set bits take the high colour and clear bits the low one. The
				// first row begins with a set bit at x = 10, and the next row is shifted by one,
				// so (10, 1) is yellow.
				view->FillRect(BRect(10, 0, 19, 9), B_MIXED_COLORS);

				// Half transparent red over white, by the high colour's
				// alpha.
				view->SetDrawingMode(B_OP_ALPHA);
				// Constant alpha takes the transparency from the high colour set next, 128 here.
				view->SetBlendingMode(B_CONSTANT_ALPHA, B_ALPHA_OVERLAY);
				view->SetHighColor(255, 0, 0, 128);
				view->FillRect(BRect(20, 0, 29, 9));

				// Copy ignores the colour's alpha on a window.
				view->SetDrawingMode(B_OP_COPY);
				view->FillRect(BRect(30, 0, 39, 9));

				// Over leaves the pattern's low bits alone.
				view->SetDrawingMode(B_OP_OVER);
				view->SetHighColor(kBlack);
				view->FillRect(BRect(40, 0, 49, 9), B_MIXED_COLORS);
			}));
	});

	// Red stays 255 because both source and background have it in full. Green and blue fall from
	// 255 to 255 × 127/255 = 127.
	rgb_color blend = shown.Pixel(25, 5);
	EXPECT_EQ(blend.red, 255);
	EXPECT_NEAR(blend.green, 127, 2);
	EXPECT_NEAR(blend.blue, 127, 2);

	const PixelCase cases[] = {
		{"solid low", 5, 5, kYellow},
		{"mixed: high bit", 10, 0, kBlue},
		{"mixed: low bit", 11, 0, kYellow},
		{"mixed, next row: low bit", 10, 1, kYellow},
		{"copy ignores alpha", 35, 5, kRed},
		{"over: high bit", 40, 0, kBlack},
		{"over: low bit stays", 41, 0, kWhite},
	};
	ExpectPixels(shown, cases, sizeof(cases) / sizeof(cases[0]));
}


TEST(ViewDrawingTest, ConstrainedClippingAndState)
{
	ShownWindow shown(BRect(100, 100, 159, 139), [](BWindow* window) {
		window->AddChild(
			new PaintView(BRect(0, 0, 59, 39), "clip", [](BView* view) {
				// Drawn before the clipping changes: what follows must not
				// reuse this call's clipping.
				view->FillRect(BRect(50, 30, 59, 39));
				// Saves the high colour, still the default black, and the state without a clipping
				// region; PopState brings both back.
				view->PushState();
				BRegion region(BRect(0, 0, 9, 9));
				view->ConstrainClippingRegion(&region);
				view->SetHighColor(kBlue);
				// Asks for the whole view, so the white at (10, 10) shows that the region does the
				// limiting.
				view->FillRect(view->Bounds());
				view->PopState();
				// Pop gives the old colour and no clipping back.
				view->FillRect(BRect(20, 20, 29, 29));
			}));
	});

	// The square painted after PopState lies wholly outside the region. Black at (25, 25) thus
	// proves two things at once: the clipping is gone and the colour is no longer blue.
	const PixelCase cases[] = {
		{"inside the clipping region", 9, 9, kBlue},
		{"outside the clipping region", 10, 10, kWhite},
		{"after PopState", 25, 25, kBlack},
		{"before PushState", 55, 35, kBlack},
	};
	ExpectPixels(shown, cases, sizeof(cases) / sizeof(cases[0]));
}
