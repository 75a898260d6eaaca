/*
 * Boxes: the border around the child, with and without a title, the title
 * following the language, and a title and field that nothing cuts.
 */
#include "IBox.h"

#include <gtest/gtest.h>

#include <math.h>

#include <functional>
#include <string>
#include <vector>

#include <Box.h>
#include <Font.h>
#include <TextControl.h>
#include <TextView.h>

#include "ITextControl.h"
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


namespace {

// A window's pixels, read once everything drawn has settled.
struct Shot {
	int32 width = 0;
	int32 height = 0;
	std::vector<rgb_color> pixels;

	rgb_color
	At(int32 x, int32 y) const
	{
		return pixels[y * width + x];
	}
};


bool
Same(rgb_color a, rgb_color b)
{
	return a.red == b.red && a.green == b.green && a.blue == b.blue;
}


std::string
Describe(rgb_color c)
{
	return "(" + std::to_string(c.red) + ", " + std::to_string(c.green) + ", "
		+ std::to_string(c.blue) + ")";
}


// Shows root alone in a window of its own size and reads the window; then
// runs look, if given, with the window locked.
Shot
ShowAndRead(
	BView* root, const char* title, const std::function<void()>& look = nullptr)
{
	host::HeadlessHost* host = host::HeadlessHost::Install();
	BRect size = root->Bounds();
	BWindow* window =
		new BWindow(BRect(100, 100, 100 + size.Width(), 100 + size.Height()),
			title, B_TITLED_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL, 0);
	window->AddChild(root);
	window->Show();
	EXPECT_TRUE(host->Settle());
	Shot shot;
	host::HeadlessHost::WindowInfo info;
	if (host->FindWindow(title, &info)) {
		shot.width = (int32)size.Width() + 1;
		shot.height = (int32)size.Height() + 1;
		for (int32 y = 0; y < shot.height; y++) {
			for (int32 x = 0; x < shot.width; x++)
				shot.pixels.push_back(host->Pixel(info.id, x, y));
		}
	}
	if (look && window->Lock()) {
		look();
		window->Unlock();
	}
	kstest::CloseWindow(window);
	return shot;
}

} // namespace


// A titled box laid out around a text field at its minimum size, drawn
// beside the same title and frame alone and the same field alone: every
// pixel the title, the box's frame and the field draw alone (glyphs, their
// descenders, frame lines) is there, unchanged, when they share the box.
TEST(IBox, TitleAndFieldShowEveryPixelTheyDrawAlone)
{
	// Descenders in all three texts: they are what a short row cuts.
	const char* title = "Workspaces gjpqy";
	const char* label = "Hotkey gjpqy";
	const char* text = "Typing gjpqy";

	IBox* box = new IBox(title, B_FANCY_BORDER, 1);
	ITextControl* field = new ITextControl(label, text, NULL, NULL, 1);
	box->AddChild(field);
	ILayoutPrefs prefs = box->CalcLayout();
	box->Layout(BRect(0, 0, prefs.minWidth - 1, prefs.minHeight - 1));
	BRect fieldFrame;
	BRect inputFrame;
	float divider = 0;
	Shot together = ShowAndRead(box, "title and field together", [&] {
		fieldFrame = field->Frame();
		inputFrame = field->TextView()->Frame();
		divider = field->Divider();
	});
	ASSERT_EQ(together.width, (int32)prefs.minWidth);
	ASSERT_EQ(together.height, (int32)prefs.minHeight);
	// Left of the title, above the frame line.
	rgb_color background = together.At(2, 2);

	// The box alone: the same width, with rows to spare below the title.
	const int32 spare = 40;
	BBox* frameAlone =
		new BBox(BRect(0, 0, together.width - 1, together.height - 1 + spare),
			"box", 0, B_WILL_DRAW, B_FANCY_BORDER);
	frameAlone->SetLabel(title);
	Shot boxAlone = ShowAndRead(frameAlone, "title and frame alone");
	ASSERT_EQ(boxAlone.width, together.width);

	// The field alone, as wide, with rows to spare above and below.
	BTextControl* fieldAlone = new BTextControl(
		BRect(0, 0, fieldFrame.Width(), fieldFrame.Height() + spare), "field",
		label, text, NULL, 0, B_WILL_DRAW);
	// The control takes its preferred height when it is made.
	fieldAlone->ResizeTo(fieldFrame.Width(), fieldFrame.Height() + spare);
	fieldAlone->SetDivider(divider);
	BRect aloneInputFrame;
	Shot controlAlone = ShowAndRead(fieldAlone, "field alone",
		[&] { aloneInputFrame = fieldAlone->TextView()->Frame(); });
	ASSERT_EQ(controlAlone.width, (int32)fieldFrame.Width() + 1);

	// The title and the frame, above the bottom edge; then the bottom edge,
	// which the taller box alone draws further down.
	int32 compared = 0;
	int32 titleBelowBaseline = 0;
	font_height bold;
	be_bold_font->GetHeight(&bold);
	for (int32 y = 0; y < boxAlone.height; y++) {
		int32 at = y;
		if (y >= together.height - 4) {
			if (y < boxAlone.height - 4)
				continue;
			at = y - spare;
		}
		for (int32 x = 0; x < boxAlone.width; x++) {
			rgb_color alone = boxAlone.At(x, y);
			if (Same(alone, background))
				continue;
			compared++;
			if (y > ceilf(bold.ascent) && y < together.height - 4 && x > 4
				&& x < boxAlone.width - 5)
				titleBelowBaseline++;
			rgb_color shared = together.At(x, at);
			EXPECT_TRUE(Same(shared, alone))
				<< "box pixel (" << x << ", " << at << ") is "
				<< Describe(shared) << ", alone " << Describe(alone);
		}
	}
	EXPECT_GT(titleBelowBaseline, 0) << "the title's descenders were seen";
	EXPECT_GT(compared, 200);

	// The field: the same pixels around its text, wherever each control puts
	// the text in its rows.
	int32 shift =
		(int32)(fieldFrame.top + inputFrame.top - aloneInputFrame.top);
	int32 fieldPixels = 0;
	for (int32 y = 0; y < controlAlone.height; y++) {
		for (int32 x = 0; x < controlAlone.width; x++) {
			rgb_color alone = controlAlone.At(x, y);
			if (Same(alone, background))
				continue;
			fieldPixels++;
			int32 tx = (int32)fieldFrame.left + x;
			int32 ty = y + shift;
			ASSERT_TRUE(ty >= 0 && ty < together.height)
				<< "field pixel (" << x << ", " << y << ") falls outside";
			rgb_color shared = together.At(tx, ty);
			EXPECT_TRUE(Same(shared, alone))
				<< "field pixel (" << tx << ", " << ty << ") is "
				<< Describe(shared) << ", alone " << Describe(alone);
		}
	}
	EXPECT_GT(fieldPixels, 500);
}
