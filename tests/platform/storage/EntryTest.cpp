/*
 * BEntry and entry_ref: kinds of entries, abstract entries, refs of the
 * host's nodes, renaming and removing.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include <Directory.h>
#include <Entry.h>
#include <Path.h>

#include "StorageTestSupport.h"


// Drives BEntry and entry_ref against a real folder on the host. The fixture gives a test its own
// boot volume and fills its home by host calls: a file, a folder, a good link, a dangling one and
// two that name each other. Tests then reach the same nodes by "/boot/home/..." and compare the
// kit's answers with host calls on `home`. SetUp must run in its order, since the host can write
// into home just after the kit has made it.
class EntryTest : public testing::Test {
protected:
	void
	SetUp() override
	{
		// The same folder in the host's spelling: host calls take `home`, kit calls take
		// "/boot/home".
		home = volume.Host("/boot/home");
		// The first use of the volume makes its folders.
		BEntry("/boot/home").Exists();
		// A host call, which needs the folder to be there already, so the Exists() above has to
		// come first although its answer is dropped.
		kstest::WriteHostFile(home + "/file", "data");
		mkdir((home + "/folder").c_str(), 0755);
		// The link text is relative and so is resolved from the link's own folder: "file" means
		// the file written above.
		symlink("file", (home + "/link").c_str());
		// Nothing makes this target, so the link itself exists while following it leads to a name
		// without a node.
		symlink("nothing-here", (home + "/dangling").c_str());
		// Each of these two links names the other, so following either one never arrives anywhere.
		symlink("loop-b", (home + "/loop-a").c_str());
		symlink("loop-a", (home + "/loop-b").c_str());
	}

	kstest::BootVolume volume;
	std::string home;
};


// Runs one table over InitCheck and the four questions about kind. A missing leaf in an existing
// folder is a valid entry that does not exist; a missing folder on the way is an error.
TEST_F(EntryTest, TellsTheKindOfEachEntry)
{
	// In each row at most one of file, folder and link is true, and where exists is false the
	// three are false as well.
	struct Case {
		const char* path;
		// Handed to BEntry's constructor: true follows a link at the end of the path, false stays
		// on the link itself.
		bool traverse;
		// B_OK does not promise a node: "/boot/home/absent" has B_OK with exists false.
		status_t status;
		bool exists;
		bool file;
		bool folder;
		bool link;
	};
	// "/boot/home/link" is here twice: untraversed it is a link, traversed it is the file it
	// names. In the same way loop-a is a plain link until it is followed, which ends in
	// B_LINK_LIMIT.
	const Case cases[] = {
		{"/boot/home/file", false, B_OK, true, true, false, false},
		{"/boot/home/folder", false, B_OK, true, false, true, false},
		{"/boot/home/link", false, B_OK, true, false, false, true},
		{"/boot/home/link", true, B_OK, true, true, false, false},
		{"/boot/home/dangling", false, B_OK, true, false, false, true},
		// The end of a dangling link is an abstract entry.
		{"/boot/home/dangling", true, B_OK, false, false, false, false},
		{"/boot/home/absent", false, B_OK, false, false, false, false},
		{"/boot/home/missing/leaf", false, B_ENTRY_NOT_FOUND, false, false,
			false, false},
		{"/boot/home/file/leaf", false, B_NOT_A_DIRECTORY, false, false, false,
			false},
		{"/boot/home/loop-a", false, B_OK, true, false, false, true},
		{"/boot/home/loop-a", true, B_LINK_LIMIT, false, false, false, false},
	};
	for (const Case& c : cases) {
		// The suffix tells apart the two rows that share one path.
		SCOPED_TRACE(std::string(c.path) + (c.traverse ? " traversed" : ""));
		BEntry entry(c.path, c.traverse);
		EXPECT_EQ(entry.InitCheck(), c.status);
		// Asked after a failed InitCheck too: an entry in error has to answer false here, not an
		// error code that would count as true.
		EXPECT_EQ(entry.Exists(), c.exists);
		EXPECT_EQ(entry.IsFile(), c.file);
		EXPECT_EQ(entry.IsDirectory(), c.folder);
		EXPECT_EQ(entry.IsSymLink(), c.link);
	}
}


// Answers must come back in the platform's spelling and name the node reached, not the way to it.
TEST_F(EntryTest, PathsAndNamesAreThePlatformsEvenThroughLinks)
{
	// Traversing goes from link to "file", so the path and name below are the file's and "link"
	// appears in neither.
	BEntry traversed("/boot/home/link", true);
	BPath path;
	ASSERT_EQ(traversed.GetPath(&path), B_OK);
	EXPECT_STREQ(path.Path(), "/boot/home/file");
	// GetName is given no length, so the buffer must have room for the longest name.
	char name[B_FILE_NAME_LENGTH];
	ASSERT_EQ(traversed.GetName(name), B_OK);
	EXPECT_STREQ(name, "file");

	// The ".." takes back "folder", so this spelling and the traversed link end at one place and
	// compare equal.
	BEntry spelled("/boot/home/folder/../file");
	EXPECT_TRUE(spelled == traversed);

	// A path outside the volume keeps its host spelling, with no "/boot" put in front.
	BEntry host("/etc/hosts");
	ASSERT_EQ(host.GetPath(&path), B_OK);
	EXPECT_STREQ(path.Path(), "/etc/hosts");

	BEntry parent;
	ASSERT_EQ(traversed.GetParent(&parent), B_OK);
	ASSERT_EQ(parent.GetPath(&path), B_OK);
	EXPECT_STREQ(path.Path(), "/boot/home");

	// An entry never set equals another such entry but no set one, and asking for its path gives
	// B_NO_INIT.
	BEntry none;
	EXPECT_EQ(none.InitCheck(), B_NO_INIT);
	EXPECT_EQ(none.GetPath(&path), B_NO_INIT);
	EXPECT_TRUE(none == BEntry());
	EXPECT_FALSE(none == traversed);
}


TEST_F(EntryTest, RelativeToAFolder)
{
	BDirectory dir("/boot/home");
	// The path starts at dir: /boot/home plus folder/../file comes to /boot/home/file.
	BEntry entry(&dir, "folder/../file");
	BPath path;
	ASSERT_EQ(entry.GetPath(&path), B_OK);
	EXPECT_STREQ(path.Path(), "/boot/home/file");

	// With a folder, the path must be relative to it.
	BEntry absolute(&dir, "/boot/beos");
	EXPECT_EQ(absolute.InitCheck(), B_BAD_VALUE);
}


// The volume is reached by a link here, yet the path handed out must be "/boot/home/file", neither
// the link's host path nor the real root's.
TEST_F(EntryTest, VolumeReachedThroughALinkMapsBack)
{
	kstest::TempDir other;
	std::string link = other.Path() + "/linked";
	ASSERT_EQ(symlink(volume.Root().c_str(), link.c_str()), 0);
	// Must be set before the entry is made, so that its path is looked up through the link. SetUp
	// has already filled the folders behind it.
	kstest::ScopedEnv env("BEOS_BOOT_VOLUME", link.c_str());

	BEntry entry("/boot/home/file");
	BPath path;
	ASSERT_EQ(entry.GetPath(&path), B_OK);
	EXPECT_STREQ(path.Path(), "/boot/home/file");
}


// A ref is the folder's device and node number plus the leaf name. The test compares it with the
// host's stat, then turns it back into an entry and a path.
TEST_F(EntryTest, RefsNameTheHostFolderAndLeaf)
{
	struct stat folder;
	ASSERT_EQ(stat(home.c_str(), &folder), 0);

	// "absent" has no node of its own, yet its ref is complete, because the numbers belong to the
	// folder.
	for (const char* leaf : {"file", "absent"}) {
		SCOPED_TRACE(leaf);
		entry_ref ref;
		ASSERT_EQ(
			get_ref_for_path((std::string("/boot/home/") + leaf).c_str(), &ref),
			B_OK);
		EXPECT_EQ(ref.device, folder.st_dev);
		EXPECT_EQ(ref.directory, folder.st_ino);
		EXPECT_STREQ(ref.name, leaf);

		BEntry back(&ref);
		EXPECT_EQ(back.InitCheck(), B_OK);
		EXPECT_TRUE(
			back == BEntry((std::string("/boot/home/") + leaf).c_str()));
		BPath path(&ref);
		EXPECT_STREQ(path.Path(), (std::string("/boot/home/") + leaf).c_str());
	}

	// Without an existing folder there is no number to store, so the call fails. An empty path
	// counts as not found, a null one as a bad value.
	entry_ref ref;
	EXPECT_EQ(
		get_ref_for_path("/boot/home/missing/leaf", &ref), B_ENTRY_NOT_FOUND);
	EXPECT_EQ(get_ref_for_path("", &ref), B_ENTRY_NOT_FOUND);
	EXPECT_EQ(get_ref_for_path(nullptr, &ref), B_BAD_VALUE);
}


TEST_F(EntryTest, RefsMadeElsewhereResolveInTheUsualFolders)
{
	// As another program would send it: numbers only, never seen here.
	struct stat folder;
	ASSERT_EQ(stat(home.c_str(), &folder), 0);
	// Built straight from stat's numbers, with no get_ref_for_path in this test, so the way back
	// to a path has to start from the numbers alone.
	entry_ref ref(folder.st_dev, folder.st_ino, "file");
	BPath path(&ref);
	EXPECT_STREQ(path.Path(), "/boot/home/file");

	// A file's node number names no folder anywhere.
	struct stat file;
	// This number is in use on the device, but by a file, so looking for a folder with it must
	// fail.
	ASSERT_EQ(stat((home + "/file").c_str(), &file), 0);
	entry_ref unknown(file.st_dev, file.st_ino, "x");
	EXPECT_EQ(BEntry(&unknown).InitCheck(), B_ENTRY_NOT_FOUND);
	// The ref can be built without a name; it is BEntry that refuses it.
	entry_ref nameless(folder.st_dev, folder.st_ino, nullptr);
	EXPECT_EQ(BEntry(&nameless).InitCheck(), B_BAD_VALUE);
	// A leaf holding a slash would be a path, so it is refused as a bad value and not looked up.
	entry_ref slashed(folder.st_dev, folder.st_ino, "a/b");
	EXPECT_EQ(BEntry(&slashed).InitCheck(), B_BAD_VALUE);
}


// Needs no volume: 3 and 42 are plain numbers that are compared and never resolved.
TEST(EntryRef, CopiesOwnTheirNameAndCompareAllThree)
{
	entry_ref a(3, 42, "name");
	entry_ref b(a);
	entry_ref c;
	c = a;
	// Renaming the source after both copies were made shows whether they share its string: b and c
	// must still say "name".
	a.set_name("other");
	EXPECT_STREQ(b.name, "name");
	EXPECT_TRUE(b == c);
	EXPECT_TRUE(a != b);
	// This line and the next differ from b in one number each, so a comparison that skipped a
	// field would fail.
	EXPECT_TRUE(entry_ref(3, 43, "name") != b);
	EXPECT_TRUE(entry_ref(4, 42, "name") != b);
	EXPECT_TRUE(entry_ref() == entry_ref());
	EXPECT_TRUE(entry_ref(3, 42, nullptr) != b);
	// Self-assignment must keep the name; freeing the old string before copying would lose it.
	c = c;
	EXPECT_STREQ(c.name, "name");
}


TEST_F(EntryTest, RenameKeepsAnExistingTargetUnlessClobbered)
{
	// The two files differ in content, so what each name holds later tells which file survived.
	kstest::WriteHostFile(home + "/other", "other data");
	BEntry entry("/boot/home/file");

	// Refused without the second argument, and both files must come out of the attempt unchanged.
	EXPECT_EQ(entry.Rename("other"), B_FILE_EXISTS);
	EXPECT_EQ(kstest::ReadHostFile(home + "/other"), "other data");
	EXPECT_EQ(kstest::ReadHostFile(home + "/file"), "data");

	// The entry goes along with the rename: its path is now the new one, and the next Rename
	// starts from there.
	ASSERT_EQ(entry.Rename("renamed"), B_OK);
	BPath path;
	entry.GetPath(&path);
	EXPECT_STREQ(path.Path(), "/boot/home/renamed");
	EXPECT_EQ(kstest::ReadHostFile(home + "/renamed"), "data");

	// The target may also be a full path. With true, "other data" gives way to "data" and the old
	// name is gone.
	ASSERT_EQ(entry.Rename("/boot/home/other", true), B_OK);
	EXPECT_EQ(kstest::ReadHostFile(home + "/other"), "data");
	EXPECT_FALSE(BEntry("/boot/home/renamed").Exists());
}


TEST_F(EntryTest, RemoveTakesFilesLinksAndEmptyFoldersOnly)
{
	// Not traversed, so the entry stands for the link and Remove takes just that.
	BEntry link("/boot/home/link");
	ASSERT_EQ(link.Remove(), B_OK);
	EXPECT_FALSE(link.Exists());
	// The link went, not what it named.
	EXPECT_TRUE(BEntry("/boot/home/file").Exists());

	// One child is enough to make Remove refuse: it does not empty a folder by itself.
	kstest::WriteHostFile(home + "/folder/child", "");
	BEntry folder("/boot/home/folder");
	EXPECT_EQ(folder.Remove(), B_DIRECTORY_NOT_EMPTY);
	ASSERT_EQ(BEntry("/boot/home/folder/child").Remove(), B_OK);
	EXPECT_EQ(folder.Remove(), B_OK);
	EXPECT_FALSE(folder.Exists());
	// The entry still names the place after its node is gone, so a second Remove reports a missing
	// entry.
	EXPECT_EQ(folder.Remove(), B_ENTRY_NOT_FOUND);
}
