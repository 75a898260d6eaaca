/*
 * The catalogue: identity for unknown texts, and the language file reader
 * with its escapes, its strict pairing of lines and its treatment of an
 * unfinished end.
 */
#include "ILocale.h"

#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <Application.h>
#include <DataIO.h>
#include <Menu.h>
#include <MenuItem.h>

#include <gtest/gtest.h>

#include "EnvSupport.h"
#include "FileSupport.h"
#include "TestSupport.h"

namespace {

// The size is passed along with the bytes, so a zero byte in the string reaches the reader instead
// of ending the input. The stream lives only for this call.
void
Load(ILocale& locale, const std::string& bytes)
{
	BMemoryIO input(bytes.data(), bytes.size());
	locale.ReadLanguage(&input);
}


TEST(ILocale, UnknownTextComesBackAsTheSamePointer)
{
	ILocale locale;
	const char* text = "Save";
	// EXPECT_EQ on two char pointers compares addresses, so this demands the very pointer passed
	// in; EXPECT_STREQ would also accept a copy.
	EXPECT_EQ(locale.Translate(text), text);
	EXPECT_EQ(locale.Translate(NULL), nullptr);
	EXPECT_STREQ(locale.Language(), "");

	Load(locale, "Save\nSichern\n");
	// Another text with the same bytes finds the translation; the lookup is
	// by content, not by address.
	std::string copy = "Save";
	EXPECT_STREQ(locale.Translate(copy.c_str()), "Sichern");
	const char* other = "Revert";
	EXPECT_EQ(locale.Translate(other), other);
}


// Holds std::string rather than char pointers because one row needs a zero byte inside its file.
struct FileCase {
	const char* what;
	std::string bytes;
	// Source texts with their expected translation; NULL expects the text
	// itself back.
	std::vector<std::pair<std::string, const char*>> lookups;
};

// Lines are taken strictly in twos, source then translation. In "a\nA\n\nb\nB\n" the lines are a,
// A, an empty one, b and B: the pairs are (a, A) and (empty, b), and B is left over and dropped.
// In the zero byte row the explicit length 16 keeps the literal from being cut at its first zero.
// A zero in either half discards the pair, but both lines still count, so (c, d) between the two
// bad pairs stays aligned.
const FileCase kFileCases[] = {
	{"an unpaired last line is dropped", "a\nb\nc\n",
		{{"a", "b"}, {"c", nullptr}, {"b", nullptr}}},
	{"a last line without line feed is dropped", "a\nb\nc\nd",
		{{"a", "b"}, {"c", nullptr}}},
	{"a blank line shifts the pairing", "a\nA\n\nb\nB\n",
		{{"a", "A"}, {"", "b"}, {"b", nullptr}, {"B", nullptr}}},
	{"an empty translation", "a\n\n", {{"a", ""}}},
	{"backslash n is a line feed", "two\\nlines\nzwei\\nZeilen\n",
		{{"two\nlines", "zwei\nZeilen"}, {"two", nullptr}}},
	{"double backslash is one backslash", "C:\\\\x\nD:\\\\y\n",
		{{"C:\\x", "D:\\y"}}},
	{"other escapes drop both bytes", "a\\tb\nX\\\"Y\n", {{"ab", "XY"}}},
	{"backslash before a line feed joins lines", "ab\\\ncd\nX\n",
		{{"abcd", "X"}, {"ab", nullptr}}},
	{"carriage returns stay in the text", "a\r\nb\r\n",
		{{"a\r", "b\r"}, {"a", nullptr}}},
	{"the later translation of a repeated text wins", "k\n1\nk\n2\nj\n3\n",
		{{"k", "2"}, {"j", "3"}}},
	{"a backslash as the last byte ends the file", "a\nb\\", {{"a", nullptr}}},
	{"a backslash after the last pair changes nothing", "a\nb\n\\",
		{{"a", "b"}}},
	{"UTF-8 passes as bytes", "Save\xE2\x80\xA6\nSichern\xE2\x80\xA6\n",
		{{"Save\xE2\x80\xA6", "Sichern\xE2\x80\xA6"}}},
	{"an empty file", "", {{"a", nullptr}, {"", nullptr}}},
	{"a pair holding a zero byte is not taken",
		std::string("a\0z\nb\nc\nd\ne\nf\0g\n", 16),
		{{"a", nullptr}, {"c", "d"}, {"e", nullptr}}},
};


TEST(ILocale, LanguageFileTable)
{
	for (const FileCase& c : kFileCases) {
		SCOPED_TRACE(c.what);
		ILocale locale;
		Load(locale, c.bytes);
		for (const auto& [source, expected] : c.lookups) {
			SCOPED_TRACE("looking up \"" + source + "\"");
			const char* result = locale.Translate(source.c_str());
			// A miss hands back its argument. The source is a reference into the table, so c_str()
			// gives the same address in both calls and the pointers can be compared.
			if (expected == nullptr)
				EXPECT_EQ(result, source.c_str());
			else {
				ASSERT_NE(result, nullptr);
				EXPECT_STREQ(result, expected);
			}
		}
	}
}


TEST(ILocale, ReaderPairsFromAStream)
{
	// Larger than the reader's buffer, so that lines cross refills.
	std::string bytes;
	// Each round writes two lines, the second with an escaped line feed that decodes to a real
	// one: round 7 gives "source 7" and "target", line feed, "7". The 2000 rounds come to 47780
	// bytes.
	for (int i = 0; i < 2000; i++)
		bytes += "source " + std::to_string(i) + "\ntarget\\n"
			+ std::to_string(i) + "\n";
	BMemoryIO input(bytes.data(), bytes.size());
	ILanguageReader reader(&input);

	std::string source;
	std::string translation;
	int count = 0;
	while (reader.Next(&source, &translation)) {
		// ASSERT ends the test at the first wrong pair; if the pairing slipped by one line, every
		// later pair would fail as well.
		ASSERT_EQ(source, "source " + std::to_string(count));
		ASSERT_EQ(translation, "target\n" + std::to_string(count));
		count++;
	}
	EXPECT_EQ(count, 2000);
	// Once the input is used up, a further call must report the end again.
	EXPECT_FALSE(reader.Next(&source, &translation));
}


TEST(ILocale, HandedOutTextsOutliveALanguageChange)
{
	ILocale locale;
	Load(locale, "OK\nJa\n");
	const char* first = locale.Translate("OK");
	ASSERT_STREQ(first, "Ja");

	// A view keeps the pointer it got; loading another file must not free
	// what it points to.
	Load(locale, "OK\nD'accord\n");
	EXPECT_STREQ(first, "Ja");
	EXPECT_STREQ(locale.Translate("OK"), "D'accord");

	// Loading the same file again reuses the texts it gave before.
	Load(locale, "OK\nJa\n");
	EXPECT_EQ(locale.Translate("OK"), first);
}


TEST(ILocale, SetLanguageWithoutAFileKeepsTheNameAndEmptiesTheCatalogue)
{
	// Names with a slash and the empty name are handled like a name without a file: B_ERROR is
	// returned, Language() still gives the name as passed, and lookups fall back to the source
	// text.
	const char* names[] = {"NoSuchLanguage-7f3a", "../escape", "a/b", ""};
	for (const char* name : names) {
		SCOPED_TRACE(name);
		ILocale locale;
		// Fills the catalogue first; otherwise the last check could not tell an emptied catalogue
		// from one that never held "OK".
		Load(locale, "OK\nJa\n");
		ASSERT_STREQ(locale.Translate("OK"), "Ja");

		EXPECT_EQ(locale.SetLanguage(name), B_ERROR);
		EXPECT_STREQ(locale.Language(), name);
		const char* text = "OK";
		EXPECT_EQ(locale.Translate(text), text);
	}
}

// Copies the labels into strings, so the result stays valid after the menu's items are replaced.
std::vector<std::string>
Labels(BMenu& menu)
{
	std::vector<std::string> labels;
	for (int32 i = 0; i < menu.CountItems(); i++)
		labels.push_back(menu.ItemAt(i)->Label());
	return labels;
}


TEST(ILocale, BuildMenuNeedsTheApplication)
{
	// Holds only while no BApplication exists, so a test that creates one has to delete it before
	// it ends, as the fixture below does in TearDown.
	ASSERT_EQ(be_app, nullptr);
	ILocale locale;
	BMenu menu("Language");
	menu.AddItem(new BMenuItem("Earlier", NULL));
	EXPECT_FALSE(locale.BuildMenu(&menu));
	EXPECT_EQ(Labels(menu), std::vector<std::string>{"Earlier"});
}


// The language files live beside the executable, here the test program.
class LanguagesFolder : public ::testing::Test {
protected:
	void
	SetUp() override
	{
		// Created here rather than as a member initialiser, after all fields are constructed, so
		// the environment fields are already in place when the application starts.
		application = new BApplication("application/x-vnd.test-locale");
		char executable[PATH_MAX];
		ASSERT_NE(realpath("/proc/self/exe", executable), nullptr);
		folder = std::filesystem::path(executable).parent_path() / "Languages";
	}

	void
	TearDown() override
	{
		// Files go before the folder, because std::filesystem::remove fails on a directory that is
		// not empty. A folder that existed before the test is left standing.
		for (const std::string& name : made)
			std::filesystem::remove(folder / name);
		if (madeFolder)
			std::filesystem::remove(folder);
		delete application;
	}

	void
	AddLanguage(const std::string& name, const std::string& bytes)
	{
		// create_directory returns true only when it made the folder. On a second call it returns
		// false, and the old value keeps madeFolder true so that TearDown still removes it.
		madeFolder = std::filesystem::create_directory(folder) || madeFolder;
		std::ofstream out(folder / name, std::ios::binary);
		out << bytes;
		// The stream is flushed and closed when it goes out of scope on return, so the file is
		// complete before a test reads it.
		made.push_back(name);
	}

	// The order of these fields matters: boot takes its value from volume, so volume must be
	// constructed first, and it is destroyed after boot.
	kstest::TempDir volume{"locale"};
	kstest::ScopedEnvAfterFonts boot{"BEOS_BOOT_VOLUME", volume.Path().c_str()};
	kstest::ScopedEnvAfterFonts host{"KS_HOST", "headless"};
	BApplication* application = NULL;
	std::filesystem::path folder;
	bool madeFolder = false;
	std::vector<std::string> made;
	// Goes into the file names, since processes running this same executable share one folder.
	const std::string pid = std::to_string(getpid());
};


TEST_F(LanguagesFolder, SetLanguageReadsTheFileOfThatName)
{
	const std::string name = "Test-" + pid;
	AddLanguage(name, "OK\nJa\nSave\xE2\x80\xA6\nSichern\xE2\x80\xA6\n");

	ILocale locale;
	EXPECT_EQ(locale.SetLanguage(name.c_str()), B_OK);
	EXPECT_STREQ(locale.Language(), name.c_str());
	EXPECT_STREQ(locale.Translate("OK"), "Ja");
	EXPECT_STREQ(locale.Translate("Save\xE2\x80\xA6"), "Sichern\xE2\x80\xA6");

	// Another language without a file: back to English.
	const std::string missing = "Missing-" + pid;
	EXPECT_EQ(locale.SetLanguage(missing.c_str()), B_ERROR);
	EXPECT_STREQ(locale.Language(), missing.c_str());
	const char* text = "OK";
	EXPECT_EQ(locale.Translate(text), text);
}


TEST_F(LanguagesFolder, BuildMenuListsTheFilesThenEnglish)
{
	ILocale locale;
	BMenu menu("Language");
	menu.AddItem(new BMenuItem("Earlier", NULL));

	// Without the folder the earlier items stay and English is added.
	if (!std::filesystem::exists(folder)) {
		// A missing folder is no failure: the call returns true and only adds "English".
		EXPECT_TRUE(locale.BuildMenu(&menu));
		EXPECT_EQ(
			Labels(menu), (std::vector<std::string>{"Earlier", "English"}));
	}

	AddLanguage("Deutsch-" + pid, "OK\nJa\n");
	// The literal is split because a hex escape takes in every hex digit that follows: the "a" of
	// "ais" would otherwise become part of \xA7.
	AddLanguage("Fran\xC3\xA7"
				"ais-"
			+ pid,
		"OK\nD'accord\n");
	EXPECT_TRUE(locale.BuildMenu(&menu));
	// Built from what the folder really holds, so files that were there before do not break the
	// test. The menu must list them in the order FolderEntries gives, with "English" last.
	// "Earlier" is not expected: once the folder exists, the old items are dropped.
	std::vector<std::string> expected = kstest::FolderEntries(folder.string());
	expected.push_back("English");
	EXPECT_EQ(Labels(menu), expected);

	// Building again replaces the items rather than adding to them.
	EXPECT_TRUE(locale.BuildMenu(&menu));
	EXPECT_EQ(Labels(menu), expected);
}

} // namespace
