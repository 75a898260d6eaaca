/*
 * Menu bars: the width of the first pass for the bar's whole life, a fixed
 * height, translation of its translating items, and the redrawing of its
 * right end on resizes.
 */
#include "IMenuBar.h"

#include <gtest/gtest.h>

#include <Autolock.h>
#include <MenuItem.h>

#include "IMenu.h"
#include "IMenuItem.h"
#include "LayoutTestSupport.h"

KSTEST_VIEW_APP();


TEST(IMenuBar, KeepsTheWidthOfItsFirstPass)
{
	IMenuBar bar(B_ITEMS_IN_ROW, 1);
	bar.AddItem(new IMenuItem("Project", NULL));
	float width;
	float height;
	bar.GetPreferredSize(&width, &height);

	ILayoutPrefs first = bar.CalcLayout();
	EXPECT_EQ(first.minWidth, width + 1);
	EXPECT_EQ(first.minHeight, height + 1);
	EXPECT_EQ(first.maxHeight, height + 1);
	EXPECT_EQ(first.maxWidth, kLayoutUnlimited);
	EXPECT_EQ(bar.Flags(), uint32(B_WILL_DRAW | B_FRAME_EVENTS));

	// The bar grows, its minimum does not.
	bar.AddItem(new IMenuItem("A much longer menu title", NULL));
	float grown;
	bar.GetPreferredSize(&grown, &height);
	ASSERT_GT(grown, width);
	EXPECT_EQ(bar.CalcLayout().minWidth, width + 1);
}


TEST(IMenuBar, TranslatesItsTranslatingItemsAtEachPass)
{
	IMenuBar bar(B_ITEMS_IN_ROW, 1);
	IMenuItem* direct = new IMenuItem("Help", NULL);
	IMenu* submenu = new IMenu("Project", B_ITEMS_IN_COLUMN);
	IMenuItem* inSubmenu = new IMenuItem("Save", NULL);
	submenu->AddItem(inSubmenu);
	IMenuItem* withSubmenu = new IMenuItem(submenu);
	// Added as a menu: the bar wraps it in a plain item and skips it.
	IMenu* plainWrapped = new IMenu("Edit", B_ITEMS_IN_COLUMN);
	IMenuItem* skipped = new IMenuItem("Undo", NULL);
	plainWrapped->AddItem(skipped);
	bar.AddItem(direct);
	bar.AddItem(withSubmenu);
	bar.AddItem(plainWrapped);

	kstest::ScopedTranslations translations({{"Help", "Hilfe"},
		{"Save", "Sichern"}, {"Project", "Projekt"}, {"Undo", "Rueckgaengig"}});
	bar.CalcLayout();
	EXPECT_STREQ(direct->Label(), "Hilfe");
	EXPECT_STREQ(withSubmenu->Label(), "Projekt");
	EXPECT_STREQ(inSubmenu->Label(), "Sichern");
	EXPECT_STREQ(skipped->Label(), "Undo");
}


namespace {

// Records the rectangles the bar is asked to redraw.
class RecordingBar : public IMenuBar {
public:
	RecordingBar()
		: IMenuBar(B_ITEMS_IN_ROW, 1)
	{
	}

	virtual void
	Draw(BRect updateRect) override
	{
		updates = updates.IsValid() ? updates | updateRect : updateRect;
		IMenuBar::Draw(updateRect);
	}

	BRect updates;
};

} // namespace


TEST(IMenuBar, ResizesRedrawOnlyTheRightEnd)
{
	BWindow* window = new BWindow(BRect(100, 100, 499, 199), "bar",
		B_TITLED_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL, 0, B_CURRENT_WORKSPACE);
	RecordingBar* bar = new RecordingBar;
	bar->AddItem(new IMenuItem("Project", NULL));
	window->AddChild(bar);
	bar->CalcLayout();
	// FrameResized is called by hand below, once the platform has repainted
	// what the resize itself invalidated.
	bar->SetFlags(B_WILL_DRAW);
	window->Show();
	host::HeadlessHost* headless = host::HeadlessHost::Current();

	// Resizes the bar, lets the window repaint, then tells the bar.
	auto resize = [&](float width, float height) {
		{
			BAutolock lock(window);
			bar->ResizeTo(width, height);
		}
		EXPECT_TRUE(headless->Settle());
		BAutolock lock(window);
		bar->updates = BRect();
		bar->FrameResized(width, height);
		window->UpdateIfNeeded();
		return bar->updates;
	};

	resize(299, 19);
	struct Case {
		const char* what;
		float width;
		float height;
		BRect expected;
	};
	const Case cases[] = {
		{"10 narrower: the last two columns", 289, 19, BRect(288, 0, 289, 19)},
		{"10 wider: from left of the old edge to the new one", 299, 19,
			BRect(288, 0, 299, 19)},
		{"only lower: nothing", 299, 15, BRect()},
		{"only higher: nothing", 299, 19, BRect()},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		EXPECT_EQ(resize(c.width, c.height), c.expected);
	}

	kstest::CloseWindow(window);
}
