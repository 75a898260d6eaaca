/*
 * What BNode and its subclasses answer before and after they are set: the
 * arguments of the (directory, path) forms and the codes of calls on an
 * object that names nothing.
 */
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

#include "StorageTestSupport.h"


namespace {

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
	std::function<status_t(const BDirectory*, const char*)> open;
};

} // namespace


TEST_F(NodeTest, DirectoryAndPathFormsTakeOnlyRelativePaths)
{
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
	BDirectory home("/boot/home");
	ASSERT_EQ(home.InitCheck(), B_OK);
	BDirectory unset;

	struct Case {
		const char* what;
		const BDirectory* dir;
		const char* path;
		status_t expected;
	};
	// A folder works for each class; the link for each but BDirectory.
	const Case cases[] = {
		{"no folder", nullptr, "sub", B_BAD_VALUE},
		{"unset folder", &unset, "sub", B_BAD_VALUE},
		{"no path", &home, nullptr, B_BAD_VALUE},
		{"absolute path", &home, "/boot/home/sub", B_BAD_VALUE},
		{"empty path", &home, "", B_ENTRY_NOT_FOUND},
		{"relative path", &home, "sub", B_OK},
	};
	for (const DirPathForm& form : forms) {
		for (const Case& c : cases) {
			SCOPED_TRACE(std::string(form.what) + ", " + c.what);
			EXPECT_EQ(form.open(c.dir, c.path), c.expected);
		}
	}
}


TEST_F(NodeTest, CallsOnAnUnsetNodeAreFileErrors)
{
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
	EXPECT_EQ(node.InitCheck(), B_NO_INIT);
	EXPECT_EQ(file.InitCheck(), B_NO_INIT);

	struct Case {
		const char* what;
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
	for (const Case& c : cases)
		EXPECT_EQ(c.call(), (ssize_t)B_FILE_ERROR) << c.what;
}


TEST_F(NodeTest, UnsetSourcesAreBadValues)
{
	BEntry unsetEntry;
	EXPECT_EQ(BNode(&unsetEntry).InitCheck(), B_BAD_VALUE);
	EXPECT_EQ(BDirectory(&unsetEntry).InitCheck(), B_BAD_VALUE);

	BDirectory unsetDir;
	EXPECT_EQ(BPath(&unsetDir).InitCheck(), B_BAD_VALUE);
	EXPECT_EQ(BPath(&unsetDir, "leaf").InitCheck(), B_BAD_VALUE);

	BPath empty;
	EXPECT_EQ(empty.Append("leaf"), B_BAD_VALUE);
	EXPECT_EQ(empty.InitCheck(), B_NO_INIT);

	// A missing folder is still reported as such.
	EXPECT_EQ(BNode("/boot/home/absent/file").InitCheck(), B_ENTRY_NOT_FOUND);
	EXPECT_EQ(BNode("/boot/home/absent").InitCheck(), B_ENTRY_NOT_FOUND);
}
