/*
 * Pop-up fields: the choice by index and label, the divider measured on the
 * label as written, a layout that only moves the field, and the items'
 * messages.
 */
#include "IPopUp.h"

#include <gtest/gtest.h>

#include <Autolock.h>
#include <Font.h>
#include <Menu.h>
#include <MenuItem.h>

#include "IVGroup.h"
#include "LayoutTestSupport.h"

using kstest::Recorder;

// Most tests build the field on the stack, outside a window, and inspect its items through Menu();
// the last two show it in a window, where radio mode and message delivery come into play. The
// moment translations are loaded matters: loaded before AddItem, they apply to an item as it is
// created, loaded afterwards, they can only arrive with CalcLayout. Widths are computed with the
// field's own StringWidth, so the expectations hold for any font.
KSTEST_VIEW_APP();


namespace {

const uint32 kChosen = 'chsn';

// Adds three items and marks the one at index marked; a value outside 0 to 2 would mark none.
void
AddButtonActions(IPopUp* popUp, int32 marked)
{
	const char* actions[] = {
		"Next workspace", "Previous workspace", "Workspaces menu"};
	for (int32 i = 0; i < 3; i++)
		EXPECT_TRUE(popUp->AddItem(actions[i], i == marked));
}

} // namespace


TEST(IPopUp, ChoiceByIndexAndLabel)
{
	IPopUp popUp("First", NULL, NULL, 0);
	EXPECT_EQ(popUp.SelectedIndex(), -1);
	EXPECT_EQ(popUp.SelectedLabel(), nullptr);

	AddButtonActions(&popUp, 1);
	EXPECT_EQ(popUp.SelectedIndex(), 1);
	EXPECT_STREQ(popUp.SelectedLabel(), "Previous workspace");

	// With three items the valid indexes are 0 to 2, so 3 is just past the end. Neither call may
	// move or clear the mark on 1.
	popUp.SelectIndex(3);
	popUp.SelectIndex(-1);
	EXPECT_EQ(popUp.SelectedIndex(), 1);
	popUp.SelectLabel("No such action");
	EXPECT_EQ(popUp.SelectedIndex(), 1);
}


TEST(IPopUp, SelectLabelMarksEveryMatchingItem)
{
	// Outside a window the menu is not yet in radio mode, so every match
	// stays marked.
	IPopUp popUp("Workspace", NULL, NULL, 0);
	popUp.AddItem("1", false);
	popUp.AddItem("2", false);
	popUp.AddItem("1", false);
	// The search does not stop at the first match: items 0 and 2 both get the mark.
	popUp.SelectLabel("1");
	BMenu* menu = popUp.Menu();
	EXPECT_TRUE(menu->ItemAt(0)->IsMarked());
	EXPECT_FALSE(menu->ItemAt(1)->IsMarked());
	EXPECT_TRUE(menu->ItemAt(2)->IsMarked());
}


TEST(IPopUp, SelectLabelComparesWithTheTranslation)
{
	kstest::ScopedTranslations translations(
		{{"Never", "Nie"}, {"Automatic", "Automatisch"}});
	IPopUp popUp("Switch", NULL, NULL, 0);
	popUp.AddItem("Never", true);
	popUp.AddItem("Automatic", false);
	EXPECT_STREQ(popUp.SelectedLabel(), "Nie");

	// The caller passes the untranslated word although the item was created with the translated
	// label, so the argument has to be translated before the comparison.
	popUp.SelectLabel("Automatic");
	EXPECT_TRUE(popUp.Menu()->ItemAt(1)->IsMarked());
}


TEST(IPopUp, EveryItemOwnsACopyOfTheMessage)
{
	BMessage* model = new BMessage(kChosen);
	IPopUp withMessage("Switch", model, NULL, 0);
	withMessage.AddItem("Never", true);
	withMessage.AddItem("Automatic", false);
	BMessage* first = withMessage.Menu()->ItemAt(0)->Message();
	BMessage* second = withMessage.Menu()->ItemAt(1)->Message();
	ASSERT_NE(first, nullptr);
	ASSERT_NE(second, nullptr);
	// Separate objects matter because a BMenuItem owns its message and deletes it; a shared one
	// would be deleted once per item.
	EXPECT_NE(first, model);
	EXPECT_NE(first, second);
	EXPECT_EQ(first->what, kChosen);

	IPopUp withoutMessage("First", NULL, NULL, 0);
	withoutMessage.AddItem("Next workspace", true);
	EXPECT_EQ(withoutMessage.Menu()->ItemAt(0)->Message(), nullptr);
}


TEST(IPopUp, DividerIsMeasuredOnTheLabelAsWritten)
{
	// Unlike a text field, the pop-up measures the untranslated label and
	// keeps the result as its divider.
	kstest::ScopedTranslations translations(
		{{"Switch", "Umschalten der Arbeitsflaechen"}});
	IPopUp labelled("Switch", NULL, NULL, 0);
	labelled.CalcLayout();
	EXPECT_STREQ(labelled.Label(), "Umschalten der Arbeitsflaechen");
	float need = labelled.StringWidth("Switch") + 8;
	EXPECT_EQ(labelled.MinDivider(), need);
	EXPECT_EQ(labelled.CurrentDivider(), need);

	IPopUp unlabelled(NULL, NULL, 0);
	// Without a label there is nothing to divide off, so the 40 set here does not survive: both
	// dividers read 0.
	unlabelled.SetCurrentDivider(40);
	EXPECT_EQ(unlabelled.MinDivider(), 0);
	EXPECT_EQ(unlabelled.CurrentDivider(), 0);
}


TEST(IPopUp, MinimumWidthFollowsTheDividerAndTheWidestItem)
{
	IPopUp popUp("First", NULL, NULL, 0);
	// Minimum and maximum height are both this value, so the field never stretches vertically; a
	// 12 point font gives 23.
	float height = be_plain_font->Size() + 11;

	ILayoutPrefs empty = popUp.CalcLayout();
	// With no divider set and no items, 26 is the whole width; the label itself adds nothing here.
	EXPECT_EQ(empty.minWidth, 26);
	EXPECT_EQ(empty.minHeight, height);
	EXPECT_EQ(empty.maxHeight, height);
	EXPECT_EQ(empty.maxWidth, kLayoutUnlimited);

	AddButtonActions(&popUp, 0);
	popUp.SetCurrentDivider(50);
	EXPECT_EQ(popUp.Divider(), 50);
	float widest = popUp.StringWidth("Previous workspace");
	// The widest item counts, not the marked one, which is "Next workspace" here. If the widest
	// label measured 90, the minimum would be 50 + 26 + 90 = 166.
	EXPECT_EQ(popUp.CalcLayout().minWidth, 50 + 26 + widest);
}


TEST(IPopUp, OnlyTheLabelledFieldTranslatesItsItemsAgain)
{
	IPopUp labelled("First", NULL, NULL, 0);
	IPopUp unlabelled(NULL, NULL, 0);
	labelled.AddItem("Next workspace", true);
	unlabelled.AddItem("Next workspace", true);

	// Loaded only after the items exist, so both fields still hold the English text until
	// CalcLayout runs.
	kstest::ScopedTranslations translations({{"Next workspace", "Naechste"}});
	labelled.CalcLayout();
	unlabelled.CalcLayout();
	EXPECT_STREQ(labelled.Menu()->ItemAt(0)->Label(), "Naechste");
	EXPECT_STREQ(unlabelled.Menu()->ItemAt(0)->Label(), "Next workspace");
	EXPECT_EQ(unlabelled.Label(), nullptr);
}


TEST(IPopUp, LayoutOnlyMovesTheField)
{
	IVGroup* root = new IVGroup(0, 1);
	IPopUp* popUp = new IPopUp("First", NULL, NULL, 0);
	AddButtonActions(popUp, 0);
	root->AddChild(popUp);
	BWindow* window = kstest::ShowInWindow(root);

	BAutolock lock(window);
	float width = popUp->Bounds().Width();
	// The frame offered is 150 columns wide, yet only its left top corner is taken over.
	popUp->Layout(BRect(20, 30, 169, 59));
	EXPECT_EQ(popUp->Frame().LeftTop(), BPoint(20, 30));
	EXPECT_EQ(popUp->Bounds().Width(), width);
	EXPECT_EQ(width, 1000);
	// Released by hand, since the lock object would otherwise hold on to the window beyond its
	// closing.
	lock.Unlock();
	kstest::CloseWindow(window);
}


TEST(IPopUp, InAWindowTheItemsGoToTheTargetInRadioMode)
{
	IVGroup* root = new IVGroup(0, 1);
	// The target joins the same window below, because a handler receives messages only once it
	// belongs to a looper.
	Recorder* target = new Recorder;
	IPopUp* popUp = new IPopUp("Switch", new BMessage(kChosen), target, 0);
	popUp->AddItem("Never", true);
	popUp->AddItem("Automatic", false);
	popUp->AddItem("Show tip", false);
	root->AddChild(popUp);
	root->AddChild(target);
	BWindow* window = kstest::ShowInWindow(root);

	{
		BAutolock lock(window);
		EXPECT_TRUE(popUp->Menu()->IsRadioMode());
		popUp->SelectIndex(2);
		EXPECT_EQ(popUp->SelectedIndex(), 2);
		// In radio mode marking item 2 clears item 0, unlike in a menu outside a window.
		EXPECT_FALSE(popUp->Menu()->ItemAt(0)->IsMarked());
		popUp->Menu()->ItemAt(2)->Invoke();
	}
	// Waited for without the lock: the window's thread delivers the message and could not do so
	// while the test held the window.
	EXPECT_TRUE(target->WaitFor(kChosen));
	kstest::CloseWindow(window);
}
