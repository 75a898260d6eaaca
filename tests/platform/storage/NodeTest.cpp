/*
 * What BNode and its subclasses answer before and after they are set: the
 * arguments of the (directory, path) forms and the codes of calls on an
 * object that names nothing.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include <Directory.h>
#include <Entry.h>
#include <File.h>
#include <Node.h>
#include <Path.h>
#include <SymLink.h>
#include <Volume.h>

#include "StorageTestSupport.h"


namespace {

// Pins down which code BNode, its subclasses, BEntry and BPath give in each state. An object never
// set says B_NO_INIT from InitCheck, gives B_FILE_ERROR from calls that need a node, and is a
// B_BAD_VALUE when another object is built from it. The remaining tests cover copies, locks,
// attribute renaming, stat setters and link paths. They share a home with a file, a folder and a
// link, made by host calls once the kit has created the volume's folders.
class NodeTest : public testing::Test {
protected:
	void
	SetUp() override
	{
		BEntry("/boot/home").Exists();
		home = volume.Host("/boot/home");
		kstest::WriteHostFile(home + "/file", "data");
		mkdir((home + "/sub").c_str(), 0755);
		symlink("file", (home + "/link").c_str());
	}

	kstest::BootVolume volume;
	std::string home;
};


// Sets an object of one class up from a folder and a path, by its
// constructor or by SetTo, and gives its InitCheck.
struct DirPathForm {
	const char* what;
	// Gives constructors and SetTo calls one signature, so one table of arguments can run through
	// them all. The folder may be null.
	std::function<status_t(const BDirectory*, const char*)> open;
};

} // namespace


TEST_F(NodeTest, DirectoryAndPathFormsTakeOnlyRelativePaths)
{
	// The SetTo forms begin with an object already set to "/boot/home", so a status left over from
	// before would show as a wrong B_OK.
	const DirPathForm forms[] = {
		{"BNode()",
			[](const BDirectory* d, const char* p) {
				return BNode(d, p).InitCheck();
			}},
		{"BNode::SetTo",
			[](const BDirectory* d, const char* p) {
				BNode n("/boot/home");
				return n.SetTo(d, p);
			}},
		{"BDirectory()",
			[](const BDirectory* d, const char* p) {
				return BDirectory(d, p).InitCheck();
			}},
		{"BDirectory::SetTo",
			[](const BDirectory* d, const char* p) {
				BDirectory n("/boot/home");
				return n.SetTo(d, p);
			}},
		{"BSymLink()",
			[](const BDirectory* d, const char* p) {
				return BSymLink(d, p).InitCheck();
			}},
		{"BEntry()",
			[](const BDirectory* d, const char* p) {
				return BEntry(d, p).InitCheck();
			}},
		{"BEntry::SetTo",
			[](const BDirectory* d, const char* p) {
				BEntry n("/boot/home");
				return n.SetTo(d, p);
			}},
	};
	// Checked first, so that a failing row below is due to its own arguments.
	BDirectory homeDir("/boot/home");
	ASSERT_EQ(homeDir.InitCheck(), B_OK);
	BDirectory unset;

	struct Case {
		const char* what;
		// Null and a folder that was never set are both refused as bad values.
		const BDirectory* dir;
		const char* path;
		status_t expected;
	};
	// A folder works for each class; the link for each but BDirectory.
	const Case cases[] = {
		{"no folder", nullptr, "sub", B_BAD_VALUE},
		{"unset folder", &unset, "sub", B_BAD_VALUE},
		{"no path", &homeDir, nullptr, B_BAD_VALUE},
		{"absolute path", &homeDir, "/boot/home/sub", B_BAD_VALUE},
		{"empty path", &homeDir, "", B_ENTRY_NOT_FOUND},
		{"relative path", &homeDir, "sub", B_OK},
	};
	// Seven forms with six cases each give 42 checks, so the trace has to name both.
	for (const DirPathForm& form : forms) {
		for (const Case& c : cases) {
			SCOPED_TRACE(std::string(form.what) + ", " + c.what);
			EXPECT_EQ(form.open(c.dir, c.path), c.expected);
		}
	}
}


// The objects below are never set. Each call gets usable arguments, which leaves the missing node
// as the reason for the error.
TEST_F(NodeTest, CallsOnAnUnsetNodeAreFileErrors)
{
	// Also serves GetNextAttrName, which is told no length and so needs a roomy buffer.
	char buffer[B_PATH_NAME_LENGTH];
	struct stat st;
	attr_info info;
	BEntry entry;
	entry_ref ref;
	off_t size;

	BNode node;
	BFile file;
	BDirectory dir;
	BSymLink link;
	// InitCheck has a code of its own for this state, different from the one the calls give.
	EXPECT_EQ(node.InitCheck(), B_NO_INIT);
	EXPECT_EQ(file.InitCheck(), B_NO_INIT);

	struct Case {
		const char* what;
		// The calls return several integer types. ssize_t takes them all into one table and keeps
		// negative codes negative.
		std::function<ssize_t()> call;
	};
	const Case cases[] = {
		{"BNode::GetStat", [&] { return node.GetStat(&st); }},
		{"BNode::ReadAttr",
			[&] { return node.ReadAttr("a", 0, 0, buffer, 4); }},
		{"BNode::WriteAttr",
			[&] { return node.WriteAttr("a", 0, 0, buffer, 4); }},
		{"BNode::RemoveAttr", [&] { return node.RemoveAttr("a"); }},
		{"BNode::GetAttrInfo", [&] { return node.GetAttrInfo("a", &info); }},
		{"BNode::GetNextAttrName",
			[&] { return node.GetNextAttrName(buffer); }},
		{"BNode::RewindAttrs", [&] { return node.RewindAttrs(); }},
		{"BFile::Read", [&] { return file.Read(buffer, 4); }},
		{"BFile::Write", [&] { return file.Write(buffer, 4); }},
		{"BFile::ReadAt", [&] { return file.ReadAt(0, buffer, 4); }},
		{"BFile::WriteAt", [&] { return file.WriteAt(0, buffer, 4); }},
		{"BFile::Seek", [&] { return (ssize_t)file.Seek(0, SEEK_SET); }},
		{"BFile::GetSize", [&] { return file.GetSize(&size); }},
		{"BFile::SetSize", [&] { return file.SetSize(0); }},
		{"BDirectory::GetEntry", [&] { return dir.GetEntry(&entry); }},
		{"BDirectory::GetNextEntry", [&] { return dir.GetNextEntry(&entry); }},
		{"BDirectory::GetNextRef", [&] { return dir.GetNextRef(&ref); }},
		{"BDirectory::Rewind", [&] { return dir.Rewind(); }},
		{"BDirectory::CountEntries", [&] { return dir.CountEntries(); }},
		{"BDirectory::GetStatFor(NULL)",
			[&] { return dir.GetStatFor(nullptr, &st); }},
		{"BDirectory::CreateFile, relative",
			[&] { return dir.CreateFile("x", nullptr); }},
		{"BDirectory::FindEntry, relative",
			[&] { return dir.FindEntry("file", &entry); }},
		{"BSymLink::ReadLink", [&] { return link.ReadLink(buffer, 10); }},
	};
	// The lambdas hold references to the objects above, so they must run while this function's
	// variables are alive.
	for (const Case& c : cases)
		EXPECT_EQ(c.call(), (ssize_t)B_FILE_ERROR) << c.what;
}


// The fault here is in the argument and not in the object itself, so the code is B_BAD_VALUE, not
// B_FILE_ERROR.
TEST_F(NodeTest, UnsetSourcesAreBadValues)
{
	BEntry unsetEntry;
	EXPECT_EQ(BNode(&unsetEntry).InitCheck(), B_BAD_VALUE);
	EXPECT_EQ(BDirectory(&unsetEntry).InitCheck(), B_BAD_VALUE);

	BDirectory unsetDir;
	EXPECT_EQ(BPath(&unsetDir).InitCheck(), B_BAD_VALUE);
	EXPECT_EQ(BPath(&unsetDir, "leaf").InitCheck(), B_BAD_VALUE);

	BPath empty;
	// Appending to an empty path is refused and leaves the path as unset as it was.
	EXPECT_EQ(empty.Append("leaf"), B_BAD_VALUE);
	EXPECT_EQ(empty.InitCheck(), B_NO_INIT);

	// A missing folder is still reported as such.
	EXPECT_EQ(BNode("/boot/home/absent/file").InitCheck(), B_ENTRY_NOT_FOUND);
	// A node must exist to be opened, so a missing leaf is an error here, while a BEntry for one
	// has B_OK.
	EXPECT_EQ(BNode("/boot/home/absent").InitCheck(), B_ENTRY_NOT_FOUND);
}


TEST_F(NodeTest, CopiesNameTheSameNode)
{
	BNode node("/boot/home/file");
	BNode nodeCopy(node);
	EXPECT_EQ(nodeCopy.InitCheck(), B_OK);
	EXPECT_TRUE(nodeCopy == node);
	BNode assigned;
	assigned = node;
	EXPECT_TRUE(assigned == node);
	BNode unset;
	// Assigning an unset node makes the target unset as well; it does not keep its old file.
	assigned = unset;
	EXPECT_EQ(assigned.InitCheck(), B_NO_INIT);

	BSymLink link("/boot/home/link");
	BSymLink linkCopy(link);
	char text[16];
	// The result is the length of the link text. `text` starts out unfilled, so ReadLink has to
	// add the ending zero itself for the comparison to work.
	EXPECT_EQ(linkCopy.ReadLink(text, sizeof(text)), 4);
	EXPECT_STREQ(text, "file");

	BDirectory dir("/boot/home");
	BDirectory dirCopy;
	dirCopy = dir;
	EXPECT_TRUE(dirCopy.Contains("file"));

	// A copied file has the same access and a position of its own.
	BFile file("/boot/home/file", B_READ_WRITE);
	ASSERT_EQ(file.InitCheck(), B_OK);
	char buffer[8] = {};
	// Moves the original to 2, so the copy's position of 0 shows that the two do not share one.
	EXPECT_EQ(file.Read(buffer, 2), 2);
	BFile fileCopy(file);
	ASSERT_EQ(fileCopy.InitCheck(), B_OK);
	EXPECT_TRUE(fileCopy.IsReadable());
	EXPECT_TRUE(fileCopy.IsWritable());
	EXPECT_EQ(fileCopy.Position(), 0);
	EXPECT_EQ(fileCopy.Read(buffer, 4), 4);
	EXPECT_STREQ(buffer, "data");
	BFile readOnly("/boot/home/file", B_READ_ONLY);
	// Assignment brings the access along too: the copy could write before and now cannot.
	fileCopy = readOnly;
	EXPECT_FALSE(fileCopy.IsWritable());
	EXPECT_LT(fileCopy.Write("x", 1), 0);
	EXPECT_EQ(kstest::ReadHostFile(home + "/file"), "data");
}


// Two objects on one file show that a lock shuts out the other object.
TEST_F(NodeTest, LockSyncAndDup)
{
	BNode node("/boot/home/file");
	BNode other("/boot/home/file");
	EXPECT_EQ(node.Lock(), B_OK);
	// A lock does not nest: the holder is refused a second one just like anybody else.
	EXPECT_EQ(node.Lock(), B_BUSY);
	EXPECT_EQ(other.Lock(), B_BUSY);
	EXPECT_EQ(node.Unlock(), B_OK);
	// The first Unlock gave the lock up, so there is nothing left to release.
	EXPECT_EQ(node.Unlock(), B_BAD_VALUE);
	EXPECT_EQ(other.Lock(), B_OK);
	// Unsetting the node gives its lock up.
	other.Unset();
	// This would be B_BUSY if `other` still held the lock it took above.
	EXPECT_EQ(node.Lock(), B_OK);
	node.Unlock();

	EXPECT_EQ(node.Sync(), B_OK);
	BDirectory dir("/boot/home");
	EXPECT_EQ(dir.Sync(), B_OK);

	// The descriptor belongs to the caller, who must close it. Equal node numbers show that it is
	// open on the same file.
	int fd = node.Dup();
	ASSERT_GE(fd, 0);
	struct stat byFd;
	struct stat byPath;
	ASSERT_EQ(fstat(fd, &byFd), 0);
	ASSERT_EQ(stat((home + "/file").c_str(), &byPath), 0);
	EXPECT_EQ(byFd.st_ino, byPath.st_ino);
	close(fd);

	BNode unset;
	EXPECT_EQ(unset.Lock(), B_FILE_ERROR);
	EXPECT_EQ(unset.Unlock(), B_FILE_ERROR);
	EXPECT_EQ(unset.Sync(), B_FILE_ERROR);
	EXPECT_EQ(unset.Dup(), B_FILE_ERROR);
	EXPECT_EQ(unset.RenameAttr("a", "b"), B_FILE_ERROR);
}


// Renaming onto a name in use replaces that attribute, with no flag asked for.
TEST_F(NodeTest, RenameAttrMovesTypeAndData)
{
	// Asks about home, since the file used here lies there and not in the scratch folder.
	if (!kstest::SupportsUserXattrs(home))
		GTEST_SKIP() << "no user xattrs here";
	BNode node("/boot/home/file");
	// A type code made up on the spot, so the rename has to carry the type over as it is. "value"
	// and its zero make 6 bytes.
	ASSERT_EQ(node.WriteAttr("old", 'TYPE', 0, "value", 6), 6);
	// Differs in type and size, so anything left of the old "taken" would show in the checks
	// below.
	ASSERT_EQ(node.WriteAttr("taken", B_INT32_TYPE, 0, "xx", 2), 2);
	EXPECT_EQ(node.RenameAttr("old", "taken"), B_OK);
	attr_info info;
	EXPECT_EQ(node.GetAttrInfo("old", &info), B_ENTRY_NOT_FOUND);
	ASSERT_EQ(node.GetAttrInfo("taken", &info), B_OK);
	EXPECT_EQ(info.type, (uint32)'TYPE');
	EXPECT_EQ(info.size, 6);
	char buffer[8];
	EXPECT_EQ(node.ReadAttr("taken", 0, 0, buffer, sizeof(buffer)), 6);
	EXPECT_STREQ(buffer, "value");
	EXPECT_EQ(node.RenameAttr("absent", "other"), B_ENTRY_NOT_FOUND);
	EXPECT_EQ(node.RenameAttr(nullptr, "other"), B_BAD_VALUE);
}


// Runs the same setters through BStatable on a BNode and on a BEntry, then on a link that must not
// pass the change on to its file.
TEST_F(NodeTest, StatableSettersChangeTheNodeItself)
{
	struct Target {
		const char* what;
		BStatable* statable;
	};
	BNode node("/boot/home/file");
	BEntry entry("/boot/home/sub");
	const Target targets[] = {{"a node", &node}, {"an entry", &entry}};
	for (const Target& t : targets) {
		SCOPED_TRACE(t.what);
		BStatable* s = t.statable;
		mode_t permissions = 0;
		EXPECT_EQ(s->SetPermissions(0640), B_OK);
		EXPECT_EQ(s->GetPermissions(&permissions), B_OK);
		EXPECT_EQ(permissions, (mode_t)0640);
		// Both targets are left at 0755; the check of the link's target further down counts on it.
		s->SetPermissions(0755);

		time_t when = 0;
		// Each time is a value of its own, and the modification time is read again after the
		// access time is set: changing one must keep the other.
		EXPECT_EQ(s->SetModificationTime(1000000000), B_OK);
		EXPECT_EQ(s->GetModificationTime(&when), B_OK);
		EXPECT_EQ(when, 1000000000);
		EXPECT_EQ(s->SetAccessTime(1100000000), B_OK);
		EXPECT_EQ(s->GetAccessTime(&when), B_OK);
		EXPECT_EQ(when, 1100000000);
		EXPECT_EQ(s->GetModificationTime(&when), B_OK);
		EXPECT_EQ(when, 1000000000);
		// There is no way to set the creation time, which is reported and not passed over.
		EXPECT_EQ(s->SetCreationTime(1000000000), B_UNSUPPORTED);

		// Giving it to oneself is always allowed.
		EXPECT_EQ(s->SetOwner(getuid()), B_OK);
		EXPECT_EQ(s->SetGroup(getgid()), B_OK);

		BVolume nodeVolume;
		struct stat st;
		ASSERT_EQ(s->GetStat(&st), B_OK);
		EXPECT_EQ(s->GetVolume(&nodeVolume), B_OK);
		// The volume must be the one that the node's own stat names.
		EXPECT_EQ(nodeVolume.Device(), st.st_dev);
	}

	// A link's own permissions cannot be set, and its target stays as it
	// was; its times can.
	BEntry link("/boot/home/link");
	// The host's stat then looks at the file behind the link, which must still have the
	// permissions left by the loop above.
	EXPECT_EQ(link.SetPermissions(0600), B_NOT_ALLOWED);
	struct stat target;
	ASSERT_EQ(stat((home + "/file").c_str(), &target), 0);
	// The mask drops the bits for the kind of file and leaves the permissions.
	EXPECT_EQ(target.st_mode & 07777, (mode_t)0755);
	EXPECT_EQ(link.SetModificationTime(900000000), B_OK);
	ASSERT_EQ(stat((home + "/file").c_str(), &target), 0);
	// Still the time from the loop: 900000000 went to the link alone.
	EXPECT_EQ(target.st_mtime, 1000000000);

	BNode unset;
	EXPECT_EQ(unset.SetPermissions(0600), B_FILE_ERROR);
	BVolume nodeVolume;
	EXPECT_EQ(unset.GetVolume(&nodeVolume), B_FILE_ERROR);
}


// MakeLinkedPath joins the link's text to a given folder, tidies the result and returns its
// length.
TEST_F(NodeTest, LinkedPathsAreTakenFromTheLinksFolder)
{
	// From /boot/home, "../home/sub" goes up to /boot and down again, so the result is
	// "/boot/home/sub", 14 characters.
	symlink("../home/sub", (home + "/up").c_str());
	BSymLink relative("/boot/home/up");
	BPath path;
	EXPECT_EQ(relative.MakeLinkedPath("/boot/home", &path),
		(ssize_t)strlen("/boot/home/sub"));
	EXPECT_STREQ(path.Path(), "/boot/home/sub");
	BDirectory dir("/boot/home");
	// The folder may also be given as an object, with the same result.
	EXPECT_EQ(relative.MakeLinkedPath(&dir, &path),
		(ssize_t)strlen("/boot/home/sub"));
	EXPECT_STREQ(path.Path(), "/boot/home/sub");

	BSymLink absolute;
	ASSERT_EQ(dir.CreateSymLink("abs", "/boot/home/file", &absolute), B_OK);
	// The link's text is a full path, so the folder given plays no part, and "/anywhere" need not
	// exist.
	EXPECT_EQ(absolute.MakeLinkedPath("/anywhere", &path),
		(ssize_t)strlen("/boot/home/file"));
	EXPECT_STREQ(path.Path(), "/boot/home/file");

	BSymLink notALink;
	EXPECT_EQ(notALink.MakeLinkedPath("/boot/home", &path), B_FILE_ERROR);
	// The cast picks the overload for a path; a bare nullptr would fit the one for a BDirectory
	// just as well and not compile.
	EXPECT_EQ(
		relative.MakeLinkedPath((const char*)nullptr, &path), B_BAD_VALUE);
}
