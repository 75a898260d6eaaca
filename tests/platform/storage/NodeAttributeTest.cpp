/*
 * Attributes of nodes as the host's user xattrs: the naming and value
 * convention seen by the host's own tools, listing, replacing, links, the
 * fs_* calls and BNodeInfo's file type.
 */
#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <string.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <fs_attr.h>
#include <Node.h>
#include <NodeInfo.h>
#include <TypeConstants.h>

#include "StorageTestSupport.h"

// Checks attributes from both sides: written through BNode, the fs_* calls or BNodeInfo and read
// by the host, or planted by the host and read through the kit. The helpers below run a host tool
// and build the hex text it should print for a value. Each test works on one scratch file and
// first skips itself where the file system has no user xattrs. This declaration hands the
// environment on to the tool.
extern char** environ;

namespace {

// Runs a host tool from an argument vector and returns what it printed.
std::string
RunTool(std::vector<std::string> words, int* exitCode)
{
	// The child writes into [1] and the output is read here from [0].
	int pipeFds[2];
	if (pipe(pipeFds) != 0)
		return "";
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	// In the child, the write end becomes standard output and the unused read end is closed.
	posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
	posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
	std::vector<char*> argv;
	// These pointers reach into `words`, which is a copy of its own and lives until the function
	// returns. The list must end with a null pointer.
	for (std::string& word : words)
		argv.push_back(word.data());
	argv.push_back(nullptr);
	pid_t child;
	// Finds the tool through PATH. The error comes back as the result, and `child` is set just
	// when that is 0.
	int error =
		posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
	posix_spawn_file_actions_destroy(&actions);
	// Must come before reading: while this process holds the write end open, the pipe has no end
	// and ReadAll would wait for ever.
	close(pipeFds[1]);
	// Read before waiting for the child, because a child with much to print would block on a full
	// pipe and never exit.
	std::string output = kstest::ReadAll(pipeFds[0]);
	close(pipeFds[0]);
	int status = 0;
	// There is a child to wait for only if the start worked. A tool that did not start or was
	// ended by a signal counts as -1.
	if (error == 0)
		waitpid(child, &status, 0);
	*exitCode = error == 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
	return output;
}


// Writes two lower-case digits for each byte, high half first: the byte 0x2f becomes "2f".
std::string
Hex(const void* bytes, size_t length)
{
	static const char kDigits[] = "0123456789abcdef";
	std::string text;
	for (size_t i = 0; i < length; i++) {
		unsigned char c = static_cast<const unsigned char*>(bytes)[i];
		text += kDigits[c >> 4];
		text += kDigits[c & 15];
	}
	return text;
}


// The value as the convention stores it: type code in host order, data.
std::string
StoredHex(uint32 type, const std::string& data)
{
	// The type's four bytes are taken as they lie in memory, so on a little-endian host the type 1
	// gives "01000000". The prefix matches what getfattr prints in hex.
	return "0x" + Hex(&type, 4) + Hex(data.data(), data.size());
}


// Rewinds first, so it can be called again on the same node. A set hides a name that is listed
// twice, so duplicates need a count of their own.
std::set<std::string>
Names(BNode& node)
{
	std::set<std::string> names;
	// GetNextAttrName is told no length, so the buffer has to hold the longest name.
	char name[B_ATTR_NAME_LENGTH];
	node.RewindAttrs();
	while (node.GetNextAttrName(name) == B_OK)
		names.insert(name);
	return names;
}

} // namespace


class NodeAttributeTest : public testing::Test {
protected:
	void
	SetUp() override
	{
		// One spelling serves both sides: BNode and the host's xattr calls take this same path.
		path = volume.Scratch() + "/node";
		kstest::WriteHostFile(path, "content");
	}

	kstest::BootVolume volume;
	std::string path;
};


// Writes a few attributes through BNode, dumps them with getfattr and looks for each expected
// line, then reads them back through the kit.
TEST_F(NodeAttributeTest, HostToolsSeeTheNamingAndValueConvention)
{
	SKIP_WITHOUT_USER_XATTRS(volume.Scratch());
	BNode node(path.c_str());
	ASSERT_EQ(node.InitCheck(), B_OK);

	struct Case {
		const char* name;
		uint32 type;
		std::string data;
		// getfattr prints a backslash in a name as \134.
		const char* shownName;
	};
	// In a host name "%" is doubled and "/" becomes "%" and a backslash. So "a/b" is stored as
	// a%\b, and "%/" as %% followed by %\.
	const Case cases[] = {
		{"META:url", B_STRING_TYPE, std::string("http://x/\0", 10),
			"user.haiku.META:url"},
		{"a/b", B_INT32_TYPE, std::string("\x01\x02\x03\x04", 4),
			"user.haiku.a%\\134b"},
		{"100%", B_RAW_TYPE, "raw", "user.haiku.100%%"},
		{"%/", B_MIME_STRING_TYPE, std::string("t/x\0", 4),
			"user.haiku.%%%\\134"},
	};
	// Everything is written before the dump, so one run of the tool shows all rows.
	for (const Case& c : cases) {
		ASSERT_EQ(
			node.WriteAttr(c.name, c.type, 0, c.data.data(), c.data.size()),
			(ssize_t)c.data.size())
			<< c.name;
	}

	// A negative code means the tool did not run, which skips the test instead of failing it.
	int exitCode = 0;
	std::string dump =
		RunTool({"getfattr", "-d", "-m", "^user\\.haiku\\.", "-e", "hex", path},
			&exitCode);
	if (exitCode < 0)
		GTEST_SKIP() << "getfattr (package attr) cannot be run";
	ASSERT_EQ(exitCode, 0);
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		// The newline is part of the search, so a longer value that merely begins like the
		// expected one does not match.
		std::string line =
			std::string(c.shownName) + "=" + StoredHex(c.type, c.data) + "\n";
		EXPECT_NE(dump.find(line), std::string::npos)
			<< "expected " << line << "in\n"
			<< dump;

		// And the kit reads back what it wrote.
		attr_info info;
		ASSERT_EQ(node.GetAttrInfo(c.name, &info), B_OK);
		EXPECT_EQ(info.type, c.type);
		EXPECT_EQ(info.size, (off_t)c.data.size());
		// The buffer has 8 bytes to spare, so a read that returned too much would show in its
		// length. The type passed to ReadAttr is 0, and values of each type are still found.
		std::vector<char> back(c.data.size() + 8);
		ASSERT_EQ(node.ReadAttr(c.name, 0, 0, back.data(), back.size()),
			(ssize_t)c.data.size());
		EXPECT_EQ(std::string(back.data(), c.data.size()), c.data);
	}
	EXPECT_EQ(
		Names(node), (std::set<std::string>{"META:url", "a/b", "100%", "%/"}));
}


// The host plants names in several spellings, and the listing must show just those that follow the
// convention.
TEST_F(NodeAttributeTest, ListingSkipsXattrsThatAreNotAttributes)
{
	SKIP_WITHOUT_USER_XATTRS(volume.Scratch());
	uint32 type = B_STRING_TYPE;
	// A value in stored form: four bytes of type, then one byte of data.
	std::string value = std::string((char*)&type, 4) + "v";
	// Five names come out of these. The coded slash, the bare slash and the two twins are read; a
	// name mixing both slash forms, a "%" with no valid follower and names without the
	// "user.haiku." prefix are passed over.
	const char* hostNames[] = {
		"user.haiku.good",
		"user.haiku.slash%\\ok",
		"user.haiku.bare/slash",
		"user.haiku.100%%/bare",
		"user.haiku.mixed/and%\\slash",
		"user.haiku.twin%\\name",
		"user.haiku.twin/name",
		"user.other",
		"user.haiku.stray%x",
		"user.haiku.end%",
		"user.haikuish",
	};
	for (const char* hostName : hostNames) {
		ASSERT_EQ(
			setxattr(path.c_str(), hostName, value.data(), value.size(), 0), 0)
			<< hostName << ": " << strerror(errno);
	}

	BNode node(path.c_str());
	EXPECT_EQ(Names(node),
		(std::set<std::string>{
			"good", "slash/ok", "bare/slash", "100%/bare", "twin/name"}));
	char name[B_ATTR_NAME_LENGTH];
	// Counted apart from the set above, which would hide the twin if it were listed twice.
	int listed = 0;
	node.RewindAttrs();
	while (node.GetNextAttrName(name) == B_OK)
		listed++;
	// The two spellings of one name are one attribute.
	EXPECT_EQ(listed, 5);
	// Once the end is reached, asking again still gives the end.
	EXPECT_EQ(node.GetNextAttrName(name), B_ENTRY_NOT_FOUND);

	// What is listed reads by its name, and goes by it.
	char buffer[8] = {};
	// The result is 1: the four type bytes belong to the stored value but not to the attribute's
	// data.
	EXPECT_EQ(node.ReadAttr("bare/slash", B_STRING_TYPE, 0, buffer, 8), 1);
	EXPECT_STREQ(buffer, "v");
	EXPECT_EQ(node.ReadAttr("100%/bare", B_STRING_TYPE, 0, buffer, 8), 1);
	// The name must lead to the xattr with the bare slash, the spelling the host used, and not
	// just to the coded one.
	EXPECT_EQ(node.RemoveAttr("bare/slash"), B_OK);
	// With size 0 getxattr only asks for the length, so -1 shows that the xattr is gone.
	EXPECT_EQ(getxattr(path.c_str(), "user.haiku.bare/slash", nullptr, 0), -1);
	EXPECT_EQ(node.RemoveAttr("bare/slash"), B_ENTRY_NOT_FOUND);
}


TEST_F(NodeAttributeTest, WritesReplaceOrExtendAndMissingOnesAreNotFound)
{
	SKIP_WITHOUT_USER_XATTRS(volume.Scratch());
	BNode node(path.c_str());
	ASSERT_EQ(node.WriteAttr("a", B_RAW_TYPE, 0, "0123456789", 10), 10);
	// A write at offset 0 replaces the whole value: 10 bytes become 3 and the type changes too.
	ASSERT_EQ(node.WriteAttr("a", B_STRING_TYPE, 0, "xyz", 3), 3);
	attr_info info;
	ASSERT_EQ(node.GetAttrInfo("a", &info), B_OK);
	EXPECT_EQ(info.size, 3);
	EXPECT_EQ(info.type, (uint32)B_STRING_TYPE);

	// Further in, the bytes before stay and a gap reads as zeros.
	ASSERT_EQ(node.WriteAttr("a", B_STRING_TYPE, 5, "ZZ", 2), 2);
	char buffer[16];
	// Two bytes at offset 5 after a 3-byte value make 7: "xyz", zeros at 3 and 4, then "ZZ".
	ASSERT_EQ(node.ReadAttr("a", 0, 0, buffer, sizeof(buffer)), 7);
	EXPECT_EQ(std::string(buffer, 7), std::string("xyz\0\0ZZ", 7));
	// Offset 4 is the second zero, so two bytes from there are the zero and the first "Z".
	ASSERT_EQ(node.ReadAttr("a", 0, 4, buffer, 2), 2);
	EXPECT_EQ(std::string(buffer, 2), std::string("\0Z", 2));
	// Reading right at the end gives 0 bytes and no error.
	EXPECT_EQ(node.ReadAttr("a", 0, 7, buffer, 2), 0);

	// Reading, asking for info and removing all report a missing attribute by the same code.
	EXPECT_EQ(node.ReadAttr("missing", 0, 0, buffer, 1), B_ENTRY_NOT_FOUND);
	EXPECT_EQ(node.GetAttrInfo("missing", &info), B_ENTRY_NOT_FOUND);
	EXPECT_EQ(node.RemoveAttr("missing"), B_ENTRY_NOT_FOUND);
	ASSERT_EQ(node.RemoveAttr("a"), B_OK);
	EXPECT_EQ(node.GetAttrInfo("a", &info), B_ENTRY_NOT_FOUND);

	// A wild offset is refused, not allocated.
	EXPECT_EQ(
		node.WriteAttr("a", B_RAW_TYPE, (off_t)1 << 40, "x", 1), B_DEVICE_FULL);

	// An empty value is an attribute of size 0.
	ASSERT_EQ(node.WriteAttr("empty", B_RAW_TYPE, 0, nullptr, 0), 0);
	// An empty attribute is still found, unlike a missing one, and its type bytes are not counted
	// in the size.
	ASSERT_EQ(node.GetAttrInfo("empty", &info), B_OK);
	EXPECT_EQ(info.size, 0);
}


TEST_F(NodeAttributeTest, ANodeOnALinkIsTheLinkItself)
{
	SKIP_WITHOUT_USER_XATTRS(volume.Scratch());
	std::string link = volume.Scratch() + "/link";
	ASSERT_EQ(symlink(path.c_str(), link.c_str()), 0);
	BNode target(path.c_str());
	// Gives the target an attribute that would turn up below if the node followed the link.
	ASSERT_EQ(target.WriteAttr("on-target", B_RAW_TYPE, 0, "t", 1), 1);

	// BNode takes the path as it is, so it stands for the link.
	BNode node(link.c_str());
	ASSERT_EQ(node.InitCheck(), B_OK);
	EXPECT_TRUE(node.IsSymLink());
	EXPECT_TRUE(Names(node).empty());
	// The host keeps no user attributes on links: the write fails and the
	// file behind the link is untouched.
	EXPECT_LT(node.WriteAttr("x", B_RAW_TYPE, 0, "1", 1), 0);
	// The target's list is unchanged: the write did not pass through the link.
	EXPECT_EQ(Names(target), (std::set<std::string>{"on-target"}));
}


TEST_F(NodeAttributeTest, CFunctionsWorkOnDescriptorsAndSetErrno)
{
	SKIP_WITHOUT_USER_XATTRS(volume.Scratch());
	std::string link = volume.Scratch() + "/link";
	ASSERT_EQ(symlink(path.c_str(), link.c_str()), 0);

	// Open for writing only, yet attributes must also be readable through this descriptor.
	int fd = open(path.c_str(), O_WRONLY);
	ASSERT_GE(fd, 0);
	// The length counts the ending zero, so "T" is 2 bytes, and the read further down gets a
	// complete string.
	EXPECT_EQ(fs_write_attr(fd, "META:title", B_STRING_TYPE, 0, "T", 2), 2);
	EXPECT_EQ(fs_write_attr(fd, "META:url", B_STRING_TYPE, 0, "u", 2), 2);
	attr_info info;
	ASSERT_EQ(fs_stat_attr(fd, "META:title", &info), 0);
	EXPECT_EQ(info.type, (uint32)B_STRING_TYPE);
	EXPECT_EQ(info.size, 2);
	char buffer[4];
	EXPECT_EQ(fs_read_attr(fd, "META:url", B_STRING_TYPE, 0, buffer, 4), 2);
	EXPECT_STREQ(buffer, "u");

	// Cleared first, so the code checked afterwards comes from this call. The C functions return
	// -1 and leave the platform's code in errno.
	errno = 0;
	EXPECT_EQ(fs_read_attr(fd, "missing", B_STRING_TYPE, 0, buffer, 4), -1);
	EXPECT_EQ(errno, B_ENTRY_NOT_FOUND);
	errno = 0;
	EXPECT_EQ(fs_remove_attr(fd, "missing"), -1);
	EXPECT_EQ(errno, B_ENTRY_NOT_FOUND);
	// Leaves META:title as the one attribute for the listings that follow.
	EXPECT_EQ(fs_remove_attr(fd, "META:url"), 0);

	// By path the directory follows the link; the l-variant does not.
	DIR* dir = fs_open_attr_dir(link.c_str());
	ASSERT_NE(dir, nullptr);
	std::set<std::string> names;
	while (struct dirent* item = fs_read_attr_dir(dir))
		names.insert(item->d_name);
	EXPECT_EQ(names, (std::set<std::string>{"META:title"}));
	// After the rewind the same directory starts over and gives its one name again.
	fs_rewind_attr_dir(dir);
	struct dirent* again = fs_read_attr_dir(dir);
	ASSERT_NE(again, nullptr);
	EXPECT_STREQ(again->d_name, "META:title");
	EXPECT_EQ(fs_close_attr_dir(dir), 0);

	// The link's own directory opens without error and is empty.
	DIR* linkDir = fs_lopen_attr_dir(link.c_str());
	ASSERT_NE(linkDir, nullptr);
	EXPECT_EQ(fs_read_attr_dir(linkDir), nullptr);
	fs_close_attr_dir(linkDir);

	DIR* fdDir = fs_fopen_attr_dir(fd);
	ASSERT_NE(fdDir, nullptr);
	ASSERT_NE(fs_read_attr_dir(fdDir), nullptr);
	fs_close_attr_dir(fdDir);
	close(fd);

	errno = 0;
	EXPECT_EQ(
		fs_open_attr_dir((volume.Scratch() + "/absent").c_str()), nullptr);
	EXPECT_EQ(errno, B_ENTRY_NOT_FOUND);
	errno = 0;
	// A bad descriptor gives B_FILE_ERROR, the same code that an unset BNode gives.
	EXPECT_EQ(fs_write_attr(-1, "x", B_RAW_TYPE, 0, "1", 1), -1);
	EXPECT_EQ(errno, B_FILE_ERROR);
}


// Follows the file type from SetType to the raw xattr and back through GetType.
TEST_F(NodeAttributeTest, NodeInfoKeepsTheTypeAsAMimeStringWithItsZero)
{
	SKIP_WITHOUT_USER_XATTRS(volume.Scratch());
	BNode node(path.c_str());
	BNodeInfo info(&node);
	ASSERT_EQ(info.InitCheck(), B_OK);
	ASSERT_EQ(info.SetType("application/x-vnd.Be-bookmark"), B_OK);

	char raw[64];
	// The stored value is 4 bytes of type plus 30 of text, the name's 29 characters and its zero,
	// so 64 bytes are enough.
	ssize_t length =
		getxattr(path.c_str(), "user.haiku.BEOS:TYPE", raw, sizeof(raw));
	std::string expected = StoredHex(
		B_MIME_STRING_TYPE, std::string("application/x-vnd.Be-bookmark\0", 30));
	// A failed getxattr gives -1, which as a size_t would be huge; it is turned into 0 and the
	// comparison fails cleanly.
	EXPECT_EQ("0x" + Hex(raw, length > 0 ? length : 0), expected);

	char type[B_MIME_TYPE_LENGTH];
	ASSERT_EQ(info.GetType(type), B_OK);
	EXPECT_STREQ(type, "application/x-vnd.Be-bookmark");

	// As many letters as the limit, which leaves no room for the ending zero.
	std::string tooLong(B_MIME_TYPE_LENGTH, 'a');
	EXPECT_EQ(info.SetType(tooLong.c_str()), B_BAD_VALUE);
	// Null takes the type away, so the next GetType finds no entry.
	ASSERT_EQ(info.SetType(nullptr), B_OK);
	EXPECT_EQ(info.GetType(type), B_ENTRY_NOT_FOUND);

	BNodeInfo unset;
	EXPECT_EQ(unset.InitCheck(), B_NO_INIT);
	BNode absent((volume.Scratch() + "/absent").c_str());
	EXPECT_EQ(absent.InitCheck(), B_ENTRY_NOT_FOUND);
	// On a node that failed to open, the info object passes on the node's own code.
	EXPECT_EQ(BNodeInfo(&absent).InitCheck(), B_ENTRY_NOT_FOUND);
}
