/*
 * The checks of a file manager's direct-save answer, and creating the file
 * it names without ever replacing one.
 */
#include "host/GtkDirectSave.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include <gtest/gtest.h>

#include "TestSupport.h"

namespace {

std::string
ReadFile(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(in), {});
}


class GtkDirectSaveTest : public testing::Test {
protected:
	void
	SetUp() override
	{
		ASSERT_FALSE(dir.Path().empty());
		std::ofstream(dir / "plain") << "x";
		mkdir((dir / "sub").c_str(), 0755);
	}

	kstest::TempDir dir{"ks-xds"};
};


TEST_F(GtkDirectSaveTest, ParseAcceptsOnlyLocalFilesInExistingFolders)
{
	const std::string base = "file://" + dir.Path();
	struct {
		std::string uri;
		GtkDirectSave::Answer answer;
		std::string name;
	} cases[] = {
		{base + "/Home%20Page", GtkDirectSave::kSaved, "Home Page"},
		// Some receivers do not escape.
		{base + "/Home Page", GtkDirectSave::kSaved, "Home Page"},
		{"file://localhost" + dir.Path() + "/a", GtkDirectSave::kSaved, "a"},
		{"file://thishost" + dir.Path() + "/a", GtkDirectSave::kSaved, "a"},
		{base + "/sub/b", GtkDirectSave::kSaved, "b"},
		{"file://otherhost" + dir.Path() + "/a", GtkDirectSave::kFailed, ""},
		{base + "/", GtkDirectSave::kError, ""},
		{base + "/.", GtkDirectSave::kError, ""},
		{base + "/..", GtkDirectSave::kError, ""},
		{base + "/a%2Fb", GtkDirectSave::kError, ""},
		{base + "/missing/a", GtkDirectSave::kError, ""},
		{base + "/plain/a", GtkDirectSave::kError, ""},
		// The suggested name left in place by a receiver that never
		// answered.
		{"Home Page", GtkDirectSave::kError, ""},
		{"http://example.com/a", GtkDirectSave::kError, ""},
		{"", GtkDirectSave::kError, ""},
		// The end of a URI list's line is no part of the name; control
		// characters inside it make no name.
		{base + "/a\r\n", GtkDirectSave::kSaved, "a"},
		{base + "/a\n", GtkDirectSave::kSaved, "a"},
		{base + "/a%0D%0Ab", GtkDirectSave::kError, ""},
		{base + "/a\tb", GtkDirectSave::kError, ""},
	};
	for (const auto& c : cases) {
		GtkDirectSave::Target target;
		EXPECT_EQ(c.answer,
			GtkDirectSave::Parse(
				c.uri.data(), c.uri.size(), "thishost", target))
			<< c.uri;
		if (c.answer == GtkDirectSave::kSaved) {
			EXPECT_EQ(c.name, target.name) << c.uri;
		}
	}
}


// A host folder the platform reads as one of the boot volume: saving there
// is refused before anything is made, since the sender would fill the
// volume's file of that name.
TEST_F(GtkDirectSaveTest, ParseRefusesHostFoldersNamedLikeTheBootVolume)
{
	kstest::TempDir volume("ks-xds-volume");
	kstest::ScopedEnv env("BEOS_BOOT_VOLUME", (volume / "boot").c_str());
	struct stat st;
	if (stat("/boot", &st) != 0 || !S_ISDIR(st.st_mode))
		GTEST_SKIP() << "no host folder /boot to drop into";
	GtkDirectSave::Target target;
	std::string uri = "file:///boot/bm";
	EXPECT_EQ(GtkDirectSave::kFailed,
		GtkDirectSave::Parse(uri.data(), uri.size(), "", target));
	EXPECT_NE(0, access("/boot/bm", F_OK));

	// The volume's own folders are named as the platform names them.
	mkdir((volume / "boot").c_str(), 0700);
	std::string inside = "file://" + volume.Path() + "/boot";
	ASSERT_EQ(GtkDirectSave::kSaved,
		GtkDirectSave::Parse(inside.data(), inside.size(), "", target));
}


TEST_F(GtkDirectSaveTest, ParseReadsOnlyTheGivenLengthAndRefusesNul)
{
	std::string uri = "file://" + dir.Path() + "/name-and-more";
	GtkDirectSave::Target target;
	ASSERT_EQ(GtkDirectSave::kSaved,
		GtkDirectSave::Parse(uri.data(), uri.size() - 9, "", target));
	EXPECT_EQ(dir.Path(), target.directory);
	EXPECT_EQ("name", target.name);

	std::string withNul = "file://" + dir.Path() + "/a";
	withNul += '\0';
	withNul += "b";
	EXPECT_EQ(GtkDirectSave::kError,
		GtkDirectSave::Parse(withNul.data(), withNul.size(), "", target));
}


TEST_F(GtkDirectSaveTest, CreateMakesAnEmptyFileAndNeverReplaces)
{
	GtkDirectSave::Target fresh{dir.Path(), "Home Page"};
	EXPECT_EQ(GtkDirectSave::kSaved, GtkDirectSave::Create(fresh));
	struct stat st;
	ASSERT_EQ(0, stat((dir / "Home Page").c_str(), &st));
	EXPECT_TRUE(S_ISREG(st.st_mode));
	EXPECT_EQ(0, st.st_size);

	GtkDirectSave::Target existing{dir.Path(), "plain"};
	EXPECT_EQ(GtkDirectSave::kError, GtkDirectSave::Create(existing));
	EXPECT_EQ("x", ReadFile(dir / "plain"));

	// A link in the file's place is not followed.
	ASSERT_EQ(0, symlink((dir / "plain").c_str(), (dir / "link").c_str()));
	GtkDirectSave::Target link{dir.Path(), "link"};
	EXPECT_EQ(GtkDirectSave::kError, GtkDirectSave::Create(link));
	EXPECT_EQ("x", ReadFile(dir / "plain"));

	// A name longer than the file system takes (10,000 bytes) makes
	// nothing either.
	std::string tooLong(10000, 'n');
	for (const char* bad : {"", ".", "..", "a/b", tooLong.c_str()}) {
		GtkDirectSave::Target target{dir.Path(), bad};
		EXPECT_EQ(GtkDirectSave::kError, GtkDirectSave::Create(target))
			<< std::string(bad).substr(0, 20);
	}
	GtkDirectSave::Target noFolder{dir / "missing", "a"};
	EXPECT_EQ(GtkDirectSave::kError, GtkDirectSave::Create(noFolder));
}


TEST_F(GtkDirectSaveTest, CreateInAReadOnlyFolderAsksForAFallback)
{
	if (geteuid() == 0)
		GTEST_SKIP() << "root writes into read-only folders";
	ASSERT_EQ(0, chmod((dir / "sub").c_str(), 0555));
	GtkDirectSave::Target target{dir / "sub", "a"};
	EXPECT_EQ(GtkDirectSave::kFailed, GtkDirectSave::Create(target));
}

} // namespace
