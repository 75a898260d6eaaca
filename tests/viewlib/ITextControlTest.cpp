/*
 * Text fields: the divider need and the minimum width are measured on the
 * shown (translated) label, and the minimum width ignores the divider.
 */
#include "ITextControl.h"

#include <gtest/gtest.h>

#include <Autolock.h>

#include "IVGroup.h"
#include "LayoutTestSupport.h"

using kstest::Recorder;

KSTEST_VIEW_APP();


TEST(ITextControl, MeasuresTheShownLabel)
{
	kstest::LoadTranslations({{"Name", "Name of the workspace"}});
	ITextControl field("Name", "text", NULL, NULL, 1);

	// Before the pass the label as written is shown and measured.
	EXPECT_EQ(field.MinDivider(), field.StringWidth("Name") + 4);

	ILayoutPrefs prefs = field.CalcLayout();
	EXPECT_STREQ(field.Label(), "Name of the workspace");
	float shown = field.StringWidth("Name of the workspace");
	EXPECT_EQ(field.MinDivider(), shown + 4);
	EXPECT_EQ(prefs.minWidth, shown + 40);
	EXPECT_EQ(prefs.maxWidth, kLayoutUnlimited);

	float width;
	float height;
	field.GetPreferredSize(&width, &height);
	EXPECT_EQ(prefs.minHeight, height);
	EXPECT_EQ(prefs.maxHeight, height);
	EXPECT_STREQ(field.Text(), "text");

	kstest::LoadTranslations({});
}


TEST(ITextControl, MinimumWidthIgnoresTheDivider)
{
	ITextControl field("Row size", "", NULL, NULL, 1);
	float before = field.CalcLayout().minWidth;

	field.SetCurrentDivider(300);
	EXPECT_EQ(field.Divider(), 300);
	EXPECT_EQ(field.CalcLayout().minWidth, before);
	// MinDivider only measures; it does not move the divider.
	field.MinDivider();
	EXPECT_EQ(field.Divider(), 300);
}


TEST(ITextControl, TargetTakesEffectAtTheFirstPass)
{
	const uint32 kEdited = 'edtd';
	IVGroup* root = new IVGroup(0, 1);
	Recorder* target = new Recorder;
	ITextControl* field =
		new ITextControl("Name", "", new BMessage(kEdited), target, 1);
	root->AddChild(field);
	root->AddChild(target);
	// Until the first preference pass the control has no target of its
	// own: the message would go to its window.
	EXPECT_EQ(field->Target(), nullptr);
	BWindow* window = kstest::ShowInWindow(root);
	{
		BAutolock lock(window);
		EXPECT_EQ(field->Target(), target);
	}

	{
		BAutolock lock(window);
		field->Invoke();
	}
	EXPECT_TRUE(target->WaitFor(kEdited));
	kstest::CloseWindow(window);
}
