/*
 * BPath: joining, normalisation, parents and leaves.
 */
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <Entry.h>
#include <Path.h>

#include "StorageTestSupport.h"


// Checks BPath against a temporary boot volume that each test needing one creates first. The cases
// go from building a path (joining, cleaning, resolving against the current folder), through
// moving to parents and appending, to copying and flattening into a message. An error is expected
// to show in InitCheck() or the returned status, and a path that failed to build gives null from
// Path(). Folders are made on the host through Host(), while the paths compared are always the
// /boot names.
TEST(BPath, JoinsAndNormalisesAsTheRulesSay)
{
	kstest::BootVolume volume;
	mkdir(volume.Host("/boot").c_str(), 0755);
	mkdir(volume.Host("/boot/home").c_str(), 0755);

	struct Case {
		const char* path;
		const char* leaf;
		bool normalize;
		status_t status;
		const char* result;
	};
	// With the flag false, the text decides whether the disk matters: "/boot/no/such/folder"
	// passes, yet the same path with "/./" in it must be normalised and fails, as /boot/no/such is
	// missing. In "/boot/home/x/../y" the folder x was not made either, but ".." cancels it in the
	// text, which leaves the existing /boot/home and the leaf y.
	const Case cases[] = {
		{"/boot/home", nullptr, false, B_OK, "/boot/home"},
		{"/boot/home", "config", false, B_OK, "/boot/home/config"},
		{"/boot/home/", "config", false, B_OK, "/boot/home/config"},
		{"/", "boot", false, B_OK, "/boot"},
		{"/", nullptr, false, B_OK, "/"},
		{"/boot/home/", nullptr, false, B_OK, "/boot/home"},
		{"/boot//home///x", nullptr, false, B_OK, "/boot/home/x"},
		{"/boot/./home/.", nullptr, false, B_OK, "/boot/home"},
		{"/boot/home/x/../y", nullptr, false, B_OK, "/boot/home/y"},
		{"/..", nullptr, false, B_OK, "/"},
		{"/boot/home", "a/../b", false, B_OK, "/boot/home/b"},
		// A clean path is kept as it is, whether it exists or not.
		{"/boot/no/such/folder", nullptr, false, B_OK, "/boot/no/such/folder"},
		// Normalised paths need their folders; the leaf may be absent.
		{"/boot/no/such/./folder", nullptr, false, B_ENTRY_NOT_FOUND, nullptr},
		{"/boot/no/such/folder", nullptr, true, B_ENTRY_NOT_FOUND, nullptr},
		{"/boot/home/absent/", nullptr, false, B_OK, "/boot/home/absent"},
		{"/boot/home", "absent", true, B_OK, "/boot/home/absent"},
		{"/boot/home", "/absolute", false, B_BAD_VALUE, nullptr},
		{nullptr, "leaf", false, B_BAD_VALUE, nullptr},
		{"", nullptr, false, B_BAD_VALUE, nullptr},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(std::string(c.path != nullptr ? c.path : "(null)") + " + "
			+ (c.leaf != nullptr ? c.leaf : "(null)"));
		BPath path(c.path, c.leaf, c.normalize);
		EXPECT_EQ(path.InitCheck(), c.status);
		if (c.result != nullptr)
			EXPECT_STREQ(path.Path(), c.result);
		else
			EXPECT_EQ(path.Path(), nullptr);
	}
}


TEST(BPath, RelativePathsStartAtTheCurrentFolder)
{
	kstest::BootVolume volume;
	std::string home = volume.Host("/boot/home");
	// Parents come first, since mkdir makes one level only.
	mkdir(volume.Root().c_str(), 0755);
	mkdir(home.c_str(), 0755);
	mkdir((home + "/config").c_str(), 0755);
	char previous[PATH_MAX];
	ASSERT_NE(getcwd(previous, sizeof(previous)), nullptr);
	ASSERT_EQ(chdir(home.c_str()), 0);

	BPath relative("config/settings");
	BPath dotted("./config/../config");
	BPath missing("nowhere/settings");

	// The current folder belongs to the whole process, so it is put back before anything is
	// checked. The results below therefore also show that the paths were resolved when
	// constructed.
	ASSERT_EQ(chdir(previous), 0);
	EXPECT_STREQ(relative.Path(), "/boot/home/config/settings");
	EXPECT_STREQ(dotted.Path(), "/boot/home/config");
	EXPECT_EQ(missing.InitCheck(), B_ENTRY_NOT_FOUND);
}


TEST(BPath, LeafParentAndAppend)
{
	kstest::BootVolume volume;
	BPath path("/boot/home/config");
	EXPECT_STREQ(path.Leaf(), "config");

	// The parent may be written over the path itself.
	ASSERT_EQ(path.GetParent(&path), B_OK);
	EXPECT_STREQ(path.Path(), "/boot/home");
	ASSERT_EQ(path.Append("config/settings"), B_OK);
	EXPECT_STREQ(path.Path(), "/boot/home/config/settings");

	BPath top("/boot");
	BPath root;
	ASSERT_EQ(top.GetParent(&root), B_OK);
	EXPECT_STREQ(root.Path(), "/");
	// The root has an empty leaf, unlike an uninitialised path, whose leaf is null.
	EXPECT_STREQ(root.Leaf(), "");
	BPath above;
	EXPECT_EQ(root.GetParent(&above), B_ENTRY_NOT_FOUND);

	BPath empty;
	EXPECT_EQ(empty.InitCheck(), B_NO_INIT);
	EXPECT_EQ(empty.Path(), nullptr);
	EXPECT_EQ(empty.Leaf(), nullptr);
	EXPECT_NE(empty.Append("x"), B_OK);
	EXPECT_EQ(empty.GetParent(&above), B_NO_INIT);
}


TEST(BPath, CopiesCompareAndTooLongPathsFail)
{
	BPath path("/boot/home");
	BPath copy(path);
	EXPECT_TRUE(copy == path);
	EXPECT_TRUE(copy == "/boot/home");
	// Changing the copy must leave the original's text alone.
	copy.Append("x");
	EXPECT_TRUE(copy != path);
	EXPECT_STREQ(path.Path(), "/boot/home");
	EXPECT_TRUE(BPath() == BPath());

	// The slash makes this one character longer than B_PATH_NAME_LENGTH, so it is too long even
	// without counting the closing null.
	std::string longPath = "/" + std::string(B_PATH_NAME_LENGTH, 'a');
	EXPECT_EQ(BPath(longPath.c_str()).InitCheck(), B_NAME_TOO_LONG);
}


TEST(BPath, FlattensToTheRefOfItsEntry)
{
	kstest::BootVolume volume;
	BEntry("/boot/home").Exists();
	BPath path("/boot/home/config/settings/somefile");
	EXPECT_FALSE(path.IsFixedSize());
	EXPECT_EQ(path.TypeCode(), (type_code)B_REF_TYPE);

	BMessage message;
	ASSERT_EQ(message.AddFlat("path", &path), B_OK);
	entry_ref ref;
	// Reading the field back as a ref shows that the flattened bytes are those of an entry_ref.
	ASSERT_EQ(message.FindRef("path", &ref), B_OK);
	EXPECT_STREQ(ref.name, "somefile");
	BPath found;
	ASSERT_EQ(message.FindFlat("path", &found), B_OK);
	EXPECT_STREQ(found.Path(), "/boot/home/config/settings/somefile");

	// Without an entry_ref: no name, and an empty path again.
	BPath empty;
	std::vector<char> bytes(empty.FlattenedSize());
	EXPECT_EQ(bytes.size(), 12u);
	ASSERT_EQ(empty.Flatten(bytes.data(), (ssize_t)bytes.size()), B_OK);
	// The target still holds a path here, which unflattening must clear.
	ASSERT_EQ(found.Unflatten(B_REF_TYPE, bytes.data(), bytes.size()), B_OK);
	EXPECT_EQ(found.InitCheck(), B_NO_INIT);

	EXPECT_FALSE(path.AllowsTypeCode(B_STRING_TYPE));
	// The same bytes were accepted just above, so only the type code can be what is refused.
	EXPECT_EQ(found.Unflatten(B_STRING_TYPE, bytes.data(), bytes.size()),
		B_BAD_VALUE);
	// Four bytes are fewer than the 12 that even an empty path takes, so both directions must
	// refuse them.
	EXPECT_EQ(found.Unflatten(B_REF_TYPE, bytes.data(), 4), B_BAD_VALUE);
	EXPECT_EQ(path.Flatten(bytes.data(), 4), B_BAD_VALUE);
}
