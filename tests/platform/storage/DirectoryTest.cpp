/*
 * BDirectory, BSymLink and create_directory.
 */
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <string>

#include <gtest/gtest.h>

#include <Directory.h>
#include <Entry.h>
#include <File.h>
#include <Path.h>
#include <SymLink.h>

#include "StorageTestSupport.h"


// Tests making, listing, searching and opening folders through BDirectory, along with links and
// create_directory. The fixture makes the volume's skeleton first and keeps the host path of
// "/boot/home" in home. Tests usually act through the platform's classes on one side and prepare
// or check with host calls on the other, so a mistake in path mapping cannot hide itself. HostLink
// gives the text a link really holds on the host, which may differ from what BSymLink reports.
class DirectoryTest : public testing::Test {
protected:
	void
	SetUp() override
	{
		BEntry("/boot/home").Exists();
		home = volume.Host("/boot/home");
	}

	// readlink adds no terminator, so the string is built from the returned length. A failure
	// returns -1 and gives an empty string, which then fails the comparison in the caller.
	std::string
	HostLink(const std::string& path)
	{
		char text[PATH_MAX];
		ssize_t length = readlink(path.c_str(), text, sizeof(text) - 1);
		return std::string(text, length > 0 ? length : 0);
	}

	kstest::BootVolume volume;
	std::string home;
};


TEST_F(DirectoryTest, CreatesFilesFoldersAndLinks)
{
	BDirectory dir("/boot/home");
	ASSERT_EQ(dir.InitCheck(), B_OK);

	BFile file;
	ASSERT_EQ(dir.CreateFile("made", &file), B_OK);
	EXPECT_EQ(file.Write("x", 1), 1);
	// The last argument asks for failure when the file exists; the "x" read back next shows that
	// the file was not emptied.
	EXPECT_EQ(dir.CreateFile("made", nullptr, true), B_FILE_EXISTS);
	EXPECT_EQ(kstest::ReadHostFile(home + "/made"), "x");

	BDirectory sub;
	ASSERT_EQ(dir.CreateDirectory("sub", &sub), B_OK);
	EXPECT_EQ(sub.InitCheck(), B_OK);
	EXPECT_EQ(dir.CreateDirectory("sub", nullptr), B_FILE_EXISTS);
	ASSERT_EQ(sub.CreateFile("inner", nullptr), B_OK);
	EXPECT_TRUE(BEntry("/boot/home/sub/inner").IsFile());

	BSymLink link;
	ASSERT_EQ(dir.CreateSymLink("relative", "sub/inner", &link), B_OK);
	EXPECT_TRUE(link.IsSymLink());
	EXPECT_EQ(dir.CreateSymLink("relative", "other", nullptr), B_FILE_EXISTS);
	// The refused second link has not changed the first one's target.
	EXPECT_EQ(HostLink(home + "/relative"), "sub/inner");

	// An absolute link into the volume works for host programs too, and
	// reads back as it was given.
	BDirectory elsewhere("/tmp");
	// An absolute path overrides the folder of the object: the link lands in "/boot/home" although
	// elsewhere is "/tmp".
	ASSERT_EQ(elsewhere.CreateSymLink(
				  "/boot/home/absolute", "/boot/home/sub/inner", nullptr),
		B_OK);
	EXPECT_EQ(HostLink(home + "/absolute"), home + "/sub/inner");
	char text[B_PATH_NAME_LENGTH];
	BSymLink absolute("/boot/home/absolute");
	// The link holds the host's path, and ReadLink maps it back to the "/boot" form. The length
	// returned is that of the mapped text.
	EXPECT_EQ(absolute.ReadLink(text, sizeof(text)),
		(ssize_t)strlen("/boot/home/sub/inner"));
	EXPECT_STREQ(text, "/boot/home/sub/inner");
	EXPECT_TRUE(absolute.IsAbsolute());

	BSymLink relative("/boot/home/relative");
	EXPECT_EQ(relative.ReadLink(text, sizeof(text)), 9);
	EXPECT_STREQ(text, "sub/inner");
	EXPECT_FALSE(relative.IsAbsolute());
	// Cut to the buffer, but the length tells.
	EXPECT_EQ(relative.ReadLink(text, 4), 9);
	// Four bytes hold three characters and the terminator, while the 9 returned is the full length
	// of "sub/inner".
	EXPECT_STREQ(text, "sub");

	BSymLink notALink("/boot/home/made");
	EXPECT_EQ(notALink.ReadLink(text, sizeof(text)), B_BAD_VALUE);
}


TEST_F(DirectoryTest, ListsEveryEntryOnceWithoutDots)
{
	for (const char* name : {"a", "b", "c"})
		kstest::WriteHostFile(home + "/" + name, "");
	mkdir((home + "/d").c_str(), 0755);
	symlink("a", (home + "/e").c_str());

	BDirectory dir("/boot/home");
	std::set<std::string> names;
	BEntry entry;
	while (dir.GetNextEntry(&entry) == B_OK) {
		char name[B_FILE_NAME_LENGTH];
		entry.GetName(name);
		// insert reports false for a name already in the set, which catches an entry listed twice.
		EXPECT_TRUE(names.insert(name).second) << name << " twice";
	}
	// The test made five of these; "config" comes with the volume's skeleton. The link "e" is
	// listed under its own name.
	EXPECT_EQ(
		names, (std::set<std::string>{"a", "b", "c", "config", "d", "e"}));
	EXPECT_EQ(dir.GetNextEntry(&entry), B_ENTRY_NOT_FOUND);

	EXPECT_EQ(dir.CountEntries(), 6);
	// The loop above has used up the entries, so without this the next one would find none.
	ASSERT_EQ(dir.Rewind(), B_OK);
	entry_ref ref;
	int refs = 0;
	while (dir.GetNextRef(&ref) == B_OK) {
		refs++;
		EXPECT_TRUE(BEntry(&ref).Exists()) << ref.name;
	}
	EXPECT_EQ(refs, 6);
}


TEST_F(DirectoryTest, ContainsLooksBelowTheFolderOnly)
{
	mkdir((home + "/d").c_str(), 0755);
	kstest::WriteHostFile(home + "/d/file", "");
	symlink("d", (home + "/link").c_str());

	BDirectory dir("/boot/home");
	EXPECT_TRUE(dir.Contains("d"));
	EXPECT_TRUE(dir.Contains("d/file"));
	// An absolute path is judged by whether it lies below the folder, not joined to it.
	EXPECT_TRUE(dir.Contains("/boot/home/d/file"));
	EXPECT_FALSE(dir.Contains("absent"));
	EXPECT_FALSE(dir.Contains("/boot/beos"));
	// The folder counts as containing itself, and so does no path at all.
	EXPECT_TRUE(dir.Contains("/boot/home"));
	EXPECT_TRUE(dir.Contains((const char*)NULL));
	EXPECT_TRUE(dir.Contains("link", B_SYMLINK_NODE));
	// The type asked for is compared with the link itself, not with the folder it leads to.
	EXPECT_FALSE(dir.Contains("link", B_DIRECTORY_NODE));
	EXPECT_TRUE(dir.Contains("d", B_DIRECTORY_NODE));
	EXPECT_FALSE(dir.Contains("d/file", B_DIRECTORY_NODE));

	BDirectory sibling("/boot/home/d");
	// The link points to this very folder but sits beside it; its place counts, not its target.
	EXPECT_FALSE(sibling.Contains("/boot/home/link"));
}


TEST_F(DirectoryTest, OpensFoldersOnlyAndFollowsLinksToThem)
{
	kstest::WriteHostFile(home + "/file", "");
	symlink("config", (home + "/link").c_str());
	EXPECT_EQ(BDirectory("/boot/home/file").InitCheck(), B_NOT_A_DIRECTORY);
	EXPECT_EQ(BDirectory("/boot/home/absent").InitCheck(), B_ENTRY_NOT_FOUND);
	BDirectory linked("/boot/home/link");
	ASSERT_EQ(linked.InitCheck(), B_OK);
	BEntry entry;
	ASSERT_EQ(linked.GetEntry(&entry), B_OK);
	BPath path(&entry);
	// The entry names the folder the link led to, not the link used to open it.
	EXPECT_STREQ(path.Path(), "/boot/home/config");
	EXPECT_TRUE(BDirectory("/").IsRootDirectory());
}


TEST_F(DirectoryTest, CreateDirectoryMakesEveryMissingFolder)
{
	kstest::WriteHostFile(home + "/file", "");
	struct Case {
		const char* path;
		status_t status;
	};
	// The order matters: the first case makes the folders, so the next two meet existing ones and
	// must still succeed. A ".." is refused even where it would resolve, as in "a/../escape".
	const Case cases[] = {
		{"/boot/home/a/b/c", B_OK},
		{"/boot/home/a/b/c", B_OK},
		{"/boot/home/a/b/c/", B_OK},
		{"/boot/home/file/x", B_NOT_A_DIRECTORY},
		{"/boot/home/a/../escape", B_BAD_VALUE},
		{"..", B_BAD_VALUE},
		{"", B_BAD_VALUE},
		{nullptr, B_BAD_VALUE},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.path != nullptr ? c.path : "(null)");
		EXPECT_EQ(create_directory(c.path, 0755), c.status);
	}
	struct stat st;
	ASSERT_EQ(stat((home + "/a/b/c").c_str(), &st), 0);
	EXPECT_TRUE(S_ISDIR(st.st_mode));
	// The refused path must leave nothing behind.
	EXPECT_NE(stat((home + "/escape").c_str(), &st), 0);
}


TEST_F(DirectoryTest, AnUnsetDirectoryStillWorksWithAbsolutePaths)
{
	kstest::WriteHostFile(home + "/there", "x");
	BDirectory unset;
	// The object stays unset throughout; the calls below work because an absolute path needs no
	// starting folder.
	ASSERT_EQ(unset.InitCheck(), B_NO_INIT);

	BEntry entry;
	EXPECT_EQ(unset.FindEntry("/boot/home/there", &entry), B_OK);
	EXPECT_TRUE(entry.IsFile());
	EXPECT_EQ(unset.FindEntry("/boot/home/absent", &entry), B_ENTRY_NOT_FOUND);

	BDirectory made;
	EXPECT_EQ(unset.CreateDirectory("/boot/home/madeDir", &made), B_OK);
	EXPECT_EQ(made.InitCheck(), B_OK);
	BFile file;
	EXPECT_EQ(unset.CreateFile("/boot/home/madeFile", &file), B_OK);
	EXPECT_EQ(file.Write("ab", 2), 2);
	EXPECT_EQ(kstest::ReadHostFile(home + "/madeFile"), "ab");
	BSymLink link;
	EXPECT_EQ(unset.CreateSymLink("/boot/home/madeLink", "there", &link), B_OK);
	EXPECT_EQ(HostLink(home + "/madeLink"), "there");

	// Relative paths need a folder.
	EXPECT_EQ(unset.CreateDirectory("rel", nullptr), B_FILE_ERROR);
	EXPECT_EQ(unset.CreateSymLink("rel", "there"), B_FILE_ERROR);
	EXPECT_FALSE(BEntry("/boot/home/rel").Exists());
}


TEST_F(DirectoryTest, StatForAndRootDirectories)
{
	BDirectory dir("/boot/home");
	struct stat st;
	// Null and empty differ: null means the folder itself, while an empty name is looked up and
	// not found.
	EXPECT_EQ(dir.GetStatFor("", &st), B_ENTRY_NOT_FOUND);
	EXPECT_EQ(dir.GetStatFor(nullptr, &st), B_OK);
	EXPECT_TRUE(S_ISDIR(st.st_mode));
	EXPECT_EQ(dir.GetStatFor("absent", &st), B_ENTRY_NOT_FOUND);

	struct Case {
		const char* path;
		bool root;
	};
	// "/boot" counts as a root because it is the top of the volume, although on the host it is an
	// ordinary folder.
	const Case cases[] = {
		{"/", true},
		{"/boot", true},
		{"/boot/home", false},
		{"/boot/home/config", false},
	};
	for (const Case& c : cases) {
		BDirectory folder(c.path);
		ASSERT_EQ(folder.InitCheck(), B_OK) << c.path;
		EXPECT_EQ(folder.IsRootDirectory(), c.root) << c.path;
	}
	EXPECT_FALSE(BDirectory().IsRootDirectory());
}


TEST_F(DirectoryTest, FoldersByNodeRef)
{
	mkdir((home + "/byref").c_str(), 0755);
	BDirectory dir("/boot/home/byref");
	node_ref ref;
	ASSERT_EQ(dir.GetNodeRef(&ref), B_OK);
	// A node_ref carries a device and a node number but no path, so the folder has to be found
	// again from those two.
	BDirectory again(&ref);
	ASSERT_EQ(again.InitCheck(), B_OK);
	EXPECT_TRUE(again == dir);
	BDirectory set;
	EXPECT_EQ(set.SetTo(&ref), B_OK);
	EXPECT_TRUE(set == dir);

	// Same device, but a node number assumed to be unused, so the lookup has to come back empty.
	node_ref unknown(ref.device, 0x7ffffffffffLL);
	EXPECT_EQ(BDirectory(&unknown).InitCheck(), B_ENTRY_NOT_FOUND);
	// The cast selects the node_ref overload for the null pointer.
	EXPECT_EQ(set.SetTo((const node_ref*)nullptr), B_BAD_VALUE);
}


TEST_F(DirectoryTest, DirentsListEveryEntryWithTheDots)
{
	mkdir((home + "/listed").c_str(), 0755);
	for (const char* name : {"a", "bb", "a name of some length"})
		kstest::WriteHostFile(home + "/listed/" + name, "");
	BDirectory dir("/boot/home/listed");

	// Room for about two records at a time.
	alignas(struct dirent) char buffer[2 * (sizeof(struct dirent) / 2 + 40)];
	std::set<std::string> names;
	int32 calls = 0;
	// A count of 0 marks the end of the folder and a negative one an error.
	for (;;) {
		int32 count =
			dir.GetNextDirents((struct dirent*)buffer, sizeof(buffer), 2);
		ASSERT_GE(count, 0);
		if (count == 0)
			break;
		EXPECT_LE(count, 2);
		char* record = buffer;
		for (int32 i = 0; i < count; i++) {
			struct dirent* entry = (struct dirent*)record;
			names.insert(entry->d_name);
			// Records differ in length with their names, so stepping by sizeof(struct dirent)
			// would miss the next one.
			record += entry->d_reclen;
		}
		// Five entries need at most five filled calls; the limit stops a listing that never
		// reaches its end.
		ASSERT_LT(++calls, 20);
	}
	EXPECT_EQ(names,
		(std::set<std::string>{".", "..", "a", "bb", "a name of some length"}));

	// A buffer too small for the next record keeps it for the next call.
	dir.Rewind();
	alignas(struct dirent) char tiny[8];
	EXPECT_EQ(
		dir.GetNextDirents((struct dirent*)tiny, sizeof(tiny)), B_BAD_VALUE);
	alignas(struct dirent) char all[8 * sizeof(struct dirent)];
	// All five entries, the dots included, still come out, so the failed call before did not use
	// up a record.
	EXPECT_EQ(dir.GetNextDirents((struct dirent*)all, sizeof(all), 100), 5);
	EXPECT_EQ(
		BDirectory().GetNextDirents((struct dirent*)buffer, 100), B_FILE_ERROR);
}
