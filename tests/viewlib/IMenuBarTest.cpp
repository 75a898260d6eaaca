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
#include "IVGroup.h"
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

	kstest::LoadTranslations({{"Help", "Hilfe"}, {"Save", "Sichern"},
		{"Project", "Projekt"}, {"Undo", "Rueckgaengig"}});
	bar.CalcLayout();
	EXPECT_STREQ(direct->Label(), "Hilfe");
	EXPECT_STREQ(withSubmenu->Label(), "Projekt");
	EXPECT_STREQ(inSubmenu->Label(), "Sichern");
	EXPECT_STREQ(skipped->Label(), "Undo");
	kstest::LoadTranslations({});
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
	IVGroup* root = new IVGroup(0, 1);
	RecordingBar* bar = new RecordingBar;
	bar->AddItem(new IMenuItem("Project", NULL));
	root->AddChild(bar);
	BWindow* window = kstest::ShowInWindow(root);

	struct Case {
		const char* what;
		float widthChange;
		float heightChange;
		BRect expected;
	};
	auto settle = [&] {
		// Let the window paint what the previous step left.
		EXPECT_TRUE(kstest::WaitFor([&] {
			BAutolock lock(window);
			return !window->NeedsUpdate();
		}));
		BAutolock lock(window);
		bar->updates = BRect();
	};

	{
		BAutolock lock(window);
		bar->ResizeTo(299, 19);
	}
	settle();

	// Narrower by 10: the last two columns of the new width.
	{
		BAutolock lock(window);
		bar->ResizeTo(289, 19);
	}
	EXPECT_TRUE(kstest::WaitFor([&] {
		BAutolock lock(window);
		return bar->updates.IsValid();
	}));
	{
		BAutolock lock(window);
		EXPECT_EQ(bar->updates, BRect(288, 0, 289, 19));
	}
	settle();

	// Wider by 10: from one left of the old right edge to the new one.
	{
		BAutolock lock(window);
		bar->ResizeTo(299, 19);
	}
	EXPECT_TRUE(kstest::WaitFor([&] {
		BAutolock lock(window);
		return bar->updates.IsValid();
	}));
	{
		BAutolock lock(window);
		EXPECT_EQ(bar->updates, BRect(288, 0, 299, 19));
	}
	settle();

	// Lower only: nothing of the width changed, nothing is redrawn.
	{
		BAutolock lock(window);
		bar->ResizeTo(299, 15);
		window->UpdateIfNeeded();
		EXPECT_FALSE(bar->updates.IsValid());
	}

	kstest::CloseWindow(window);
}
