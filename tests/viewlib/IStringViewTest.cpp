/*
 * Labels: measured on the text of the current language, stretching only
 * horizontally, coloured like their parent.
 */
#include "IStringView.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <Application.h>
#include <Path.h>
#include <Roster.h>

#include "IVGroup.h"
#include "LayoutTestSupport.h"

KSTEST_VIEW_APP();


namespace {

// A language file in the "Languages" folder beside the test program, where
// the catalogue looks for it; removed again with the object.
class LanguageFile {
public:
	explicit LanguageFile(const std::string& content)
	{
		app_info info;
		be_app->GetAppInfo(&info);
		BPath executable(&info.ref);
		BPath folder;
		executable.GetParent(&folder);
		std::filesystem::path languages =
			std::filesystem::path(folder.Path()) / "Languages";
		std::filesystem::create_directories(languages);
		name = "viewlib-test-" + std::to_string(getpid());
		path = languages / name;
		std::ofstream(path, std::ios::binary) << content;
	}

	~LanguageFile()
	{
		std::error_code ignored;
		std::filesystem::remove(path, ignored);
	}

	std::string name;
	std::filesystem::path path;
};

} // namespace


TEST(IStringView, FollowsANewLanguageAtTheNextPass)
{
	LanguageFile language("Name\nThe name of the workspace\n");
	IStringView label("Name", B_ALIGN_LEFT, 1);

	ILayoutPrefs english = label.CalcLayout();
	EXPECT_STREQ(label.Text(), "Name");

	ASSERT_EQ(ILocale::cLocale->SetLanguage(language.name.c_str()), B_OK);
	// Nothing changes until the next pass.
	EXPECT_STREQ(label.Text(), "Name");
	ILayoutPrefs translated = label.CalcLayout();
	EXPECT_STREQ(label.Text(), "The name of the workspace");
	EXPECT_GT(translated.minWidth, english.minWidth);
	EXPECT_EQ(translated.minHeight, english.minHeight);

	// A language without a file falls back to the texts as written.
	EXPECT_EQ(ILocale::cLocale->SetLanguage("no-such-language"), B_ERROR);
	ILayoutPrefs back = label.CalcLayout();
	EXPECT_STREQ(label.Text(), "Name");
	EXPECT_EQ(back.minWidth, english.minWidth);
}


TEST(IStringView, StretchesOnlyHorizontally)
{
	IStringView label("Kestrane", B_ALIGN_CENTER, 0);
	float width;
	float height;
	label.GetPreferredSize(&width, &height);

	ILayoutPrefs prefs = label.CalcLayout();
	EXPECT_EQ(prefs.minWidth, width);
	EXPECT_GT(prefs.minWidth, 0);
	EXPECT_EQ(prefs.maxWidth, kLayoutUnlimited);
	EXPECT_EQ(prefs.minHeight, height);
	EXPECT_EQ(prefs.maxHeight, height);
	EXPECT_EQ(prefs.weight, 0);
	EXPECT_EQ(label.Alignment(), B_ALIGN_CENTER);
}


TEST(IStringView, EmptyTextLeavesTheShownTextAlone)
{
	IStringView label("", B_ALIGN_LEFT, 1);
	label.SetText("set by hand");
	label.CalcLayout();
	EXPECT_STREQ(label.Text(), "set by hand");
}


TEST(IStringView, TakesTheParentsColourForBothBackgrounds)
{
	IVGroup column(0, 1);
	rgb_color panel;
	panel.set_to(222, 219, 222, 255);
	column.SetViewColor(panel);
	IStringView* label = new IStringView("Name", B_ALIGN_LEFT, 1);
	column.AddChild(label);

	column.CalcLayout();
	EXPECT_EQ(label->ViewColor(), panel);
	EXPECT_EQ(label->LowColor(), panel);
}
