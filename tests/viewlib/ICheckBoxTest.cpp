/*
 * Check boxes: the starting value, translated labels, a fixed height and
 * the target given at the first pass.
 */
#include "ICheckBox.h"

#include <gtest/gtest.h>

#include <Autolock.h>

#include "IVGroup.h"
#include "LayoutTestSupport.h"

using kstest::Recorder;

KSTEST_VIEW_APP();


TEST(ICheckBox, StartsWithTheGivenValue)
{
	ICheckBox on("Auto back", true, NULL, NULL, 1);
	ICheckBox off("Auto back", false, NULL, NULL, 1);
	EXPECT_EQ(on.Value(), B_CONTROL_ON);
	EXPECT_EQ(off.Value(), B_CONTROL_OFF);
}


TEST(ICheckBox, MeasuresTheTranslatedLabel)
{
	kstest::LoadTranslations(
		{{"Auto back", "Automatically move the deskbar to the back"}});
	ICheckBox box("Auto back", false, NULL, NULL, 1);
	rgb_color before = box.ViewColor();

	ILayoutPrefs prefs = box.CalcLayout();
	EXPECT_STREQ(box.Label(), "Automatically move the deskbar to the back");
	float width;
	float height;
	box.GetPreferredSize(&width, &height);
	EXPECT_EQ(prefs.minWidth, width);
	EXPECT_EQ(prefs.minHeight, height);
	EXPECT_EQ(prefs.maxHeight, height);
	EXPECT_EQ(prefs.maxWidth, kLayoutUnlimited);
	// Unlike a button, a check box keeps its view colour.
	EXPECT_EQ(box.ViewColor(), before);

	kstest::LoadTranslations({});
	ILayoutPrefs english = box.CalcLayout();
	EXPECT_LT(english.minWidth, prefs.minWidth);
}


TEST(ICheckBox, TargetTakesEffectAtTheFirstPass)
{
	const uint32 kToggled = 'tgld';
	IVGroup* root = new IVGroup(0, 1);
	Recorder* target = new Recorder;
	ICheckBox* box = new ICheckBox(
		"Always on top", false, new BMessage(kToggled), target, 1);
	root->AddChild(box);
	root->AddChild(target);
	// Until the first preference pass the control has no target of its
	// own: the message would go to its window.
	EXPECT_EQ(box->Target(), nullptr);
	BWindow* window = kstest::ShowInWindow(root);
	{
		BAutolock lock(window);
		EXPECT_EQ(box->Target(), target);
	}

	{
		BAutolock lock(window);
		box->Invoke();
	}
	EXPECT_TRUE(target->WaitFor(kToggled));
	kstest::CloseWindow(window);
}
