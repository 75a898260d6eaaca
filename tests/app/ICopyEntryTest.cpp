/*
 * Copying entries with their attributes: files in blocks, folders without
 * contents, links as links, attributes replaced or removed, copies onto the
 * same node, and the statuses of missing paths.
 */
#include "ICopyEntry.h"

#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <new>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <Entry.h>
#include <Node.h>
#include <SymLink.h>
#include <TypeConstants.h>

#include "StorageTestSupport.h"

namespace {

// Set by a test to make every copy buffer allocation fail, so that the
// copy runs on its 1 KiB fallback.
bool gFailCopyBuffers = false;
// Counts the requests that operator new[] below turned down. A test zeroes it before a copy and
// reads it afterwards, which proves that the copy really asked for large buffers and had to go on
// without them.
int gRefusedBuffers = 0;

// The smallest request that is refused, and the unit for the data sizes in the tests. If the copy
// code asked for smaller buffers than this, nothing would be refused and the check on
// gRefusedBuffers would fail.
const size_t kCopyBufferSize = 262144;


// One attribute's type and raw bytes. Equality covers both, so a value copied under the wrong type
// counts as a difference, and the string keeps embedded and trailing zero bytes.
struct Attribute {
	uint32 type;
	std::string data;

	bool
	operator==(const Attribute& other) const
	{
		return type == other.type && data == other.data;
	}
};

typedef std::map<std::string, Attribute> Attributes;


// Collects the node's attributes by name, so that comparing two results does not depend on the
// order in which the file system lists them. Each value's length comes from its attr_info.
Attributes
ReadAttributes(const std::string& bePath)
{
	Attributes result;
	BNode node(bePath.c_str());
	char name[B_ATTR_NAME_LENGTH];
	while (node.GetNextAttrName(name) == B_OK) {
		attr_info info;
		if (node.GetAttrInfo(name, &info) != B_OK)
			continue;
		std::string data(info.size, '\0');
		node.ReadAttr(name, info.type, 0, data.data(), data.size());
		result[name] = Attribute{info.type, data};
	}
	return result;
}


// A failed ASSERT_EQ returns from this helper only: the calling test is marked as failed but runs
// on. The assertion also requires the function to return void.
void
WriteAttributes(const std::string& bePath, const Attributes& attributes)
{
	BNode node(bePath.c_str());
	for (const auto& [name, attribute] : attributes) {
		ASSERT_EQ(node.WriteAttr(name.c_str(), attribute.type, 0,
					  attribute.data.data(), attribute.data.size()),
			(ssize_t)attribute.data.size())
			<< name;
	}
}


// The same size and seed give the same bytes on every run, so a failure can be repeated. Different
// seeds keep the file data and the attribute values of a test apart.
std::string
RandomBytes(size_t size, unsigned seed)
{
	std::mt19937 generator(seed);
	std::string bytes(size, '\0');
	for (char& c : bytes)
		c = (char)(generator() & 0xff);
	return bytes;
}

} // namespace


// The copy functions take their buffers with the nothrow form of new[];
// this replacement lets a test refuse the large ones.
void*
operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
	// Requests below the limit still succeed while the flag is set, so the small fallback and
	// unrelated nothrow allocations keep working.
	if (gFailCopyBuffers && size >= kCopyBufferSize) {
		gRefusedBuffers++;
		return nullptr;
	}
	// The ordinary form reports a lack of memory by throwing, which would end the program if it
	// left this noexcept function. The catch turns it into the null that nothrow callers test for.
	try {
		return ::operator new[](size);
	} catch (...) {
		return nullptr;
	}
}


class ICopyEntryTest : public testing::Test {
protected:
	void
	SetUp() override
	{
		BEntry("/boot/home").Exists();
		home = volume.Host("/boot/home");
		// Where the host file system keeps no user attributes, the tests either check only the
		// data or skip themselves.
		attributes = kstest::SupportsUserXattrs(home);
	}

	void
	TearDown() override
	{
		// The flag is global, so it is cleared here too: a test that ended early with it set would
		// otherwise starve the ones after it.
		gFailCopyBuffers = false;
	}

	kstest::BootVolume volume;
	std::string home;
	bool attributes = false;
};


TEST_F(ICopyEntryTest, CopiesALargeFileByteForByteWithItsAttributes)
{
	// Several buffers' worth, and not a multiple of the buffer.
	std::string data = RandomBytes(3 * kCopyBufferSize + 12345, 1);
	// The source has 3 * 262144 + 12345 = 798777 bytes and the old target 1048576. Without
	// truncation the target would keep 249799 trailing x bytes and the comparison would fail.
	kstest::WriteHostFile(home + "/source", data);
	// An existing, longer target is emptied first.
	kstest::WriteHostFile(
		home + "/target", std::string(4 * kCopyBufferSize, 'x'));

	// The explicit lengths keep the zero bytes: a string built from the bare literal would end at
	// the first one, leaving "count" with one byte instead of four.
	Attributes source{
		{"BEOS:TYPE", {B_MIME_STRING_TYPE, std::string("text/plain\0", 11)}},
		{"count", {B_INT32_TYPE, std::string("\x2a\0\0\0", 4)}},
		{"blob", {B_RAW_TYPE, RandomBytes(3000, 2)}},
		{"shared", {B_STRING_TYPE, std::string("new\0", 4)}},
	};
	if (attributes) {
		WriteAttributes("/boot/home/source", source);
		// "shared" has another type and 24 bytes here against 4 in the source, so neither the old
		// type nor the old tail may survive. "target-only" has no counterpart in the source and
		// must stay.
		WriteAttributes("/boot/home/target",
			{{"shared", {B_RAW_TYPE, "old value that is longer"}},
				{"target-only", {B_STRING_TYPE, std::string("kept\0", 5)}}});
	}

	ASSERT_EQ(i_copy_entry("/boot/home/source", "/boot/home/target"), B_OK);
	// Comparing inside EXPECT_TRUE keeps a failure from printing both files' random bytes.
	EXPECT_TRUE(kstest::ReadHostFile(home + "/target") == data)
		<< "the copy differs from the source";
	if (!attributes)
		GTEST_SKIP() << "no user xattrs on " << home << ": data checked only";

	Attributes expected = source;
	expected["target-only"] = {B_STRING_TYPE, std::string("kept\0", 5)};
	EXPECT_TRUE(ReadAttributes("/boot/home/target") == expected);
	EXPECT_TRUE(ReadAttributes("/boot/home/source") == source);
}


TEST_F(ICopyEntryTest, AnEmptySourceAttributeRemovesTheTargets)
{
	SKIP_WITHOUT_USER_XATTRS(home);
	kstest::WriteHostFile(home + "/source", "");
	kstest::WriteHostFile(home + "/target", "old");
	WriteAttributes("/boot/home/source",
		{{"empty", {B_STRING_TYPE, ""}}, {"full", {B_STRING_TYPE, "f"}}});
	WriteAttributes("/boot/home/target", {{"empty", {B_RAW_TYPE, "was here"}}});

	ASSERT_EQ(i_copy_entry("/boot/home/source", "/boot/home/target"), B_OK);
	EXPECT_EQ(kstest::ReadHostFile(home + "/target"), "");
	Attributes copied = ReadAttributes("/boot/home/target");
	// count() looks without inserting, whereas operator[] on the next line would create a missing
	// entry.
	EXPECT_EQ(copied.count("empty"), 0u);
	EXPECT_TRUE(copied["full"] == (Attribute{B_STRING_TYPE, "f"}));
}


TEST_F(ICopyEntryTest, WithoutMemoryForBuffersItCopiesInSmallBlocks)
{
	// In 1 KiB blocks these 262921 bytes take 256 full blocks and a last one of 777. The
	// attribute's 3500 bytes take three full blocks and one of 428, so its pieces must land at the
	// right offsets.
	std::string data = RandomBytes(kCopyBufferSize + 777, 3);
	kstest::WriteHostFile(home + "/source", data);
	Attributes source{{"blob", {B_RAW_TYPE, RandomBytes(3500, 4)}}};
	if (attributes)
		WriteAttributes("/boot/home/source", source);

	gFailCopyBuffers = true;
	gRefusedBuffers = 0;
	status_t status = i_copy_entry("/boot/home/source", "/boot/home/target");
	// Cleared before the first assertion, which may leave the test, and before the helpers below
	// allocate again.
	gFailCopyBuffers = false;

	ASSERT_EQ(status, B_OK);
	// The data buffer, and the attribute buffer when there are attributes.
	EXPECT_GE(gRefusedBuffers, attributes ? 2 : 1);
	EXPECT_TRUE(kstest::ReadHostFile(home + "/target") == data);
	if (attributes) {
		EXPECT_TRUE(ReadAttributes("/boot/home/target") == source);
	}
}


TEST_F(ICopyEntryTest, AttributesLargerThanTheBufferCopyWhole)
{
	kstest::WriteHostFile(home + "/source", "s");
	// 262244 bytes: one full buffer and 100 bytes more, so a copy that stops after the first
	// buffer is noticed.
	std::string big = RandomBytes(kCopyBufferSize + 100, 5);
	BNode node("/boot/home/source");
	if (node.WriteAttr("big", B_RAW_TYPE, 0, big.data(), big.size())
		!= (ssize_t)big.size())
		GTEST_SKIP() << "the file system of " << home
					 << " keeps no attribute of " << big.size() << " bytes";

	ASSERT_EQ(i_copy_entry("/boot/home/source", "/boot/home/target"), B_OK);
	EXPECT_TRUE(ReadAttributes("/boot/home/target")["big"]
		== (Attribute{B_RAW_TYPE, big}));
}


TEST_F(ICopyEntryTest, AFailedAttributeIsReportedAndTheOthersStillCopy)
{
	SKIP_WITHOUT_USER_XATTRS(home);
	kstest::WriteHostFile(home + "/source", "s");
	kstest::WriteHostFile(home + "/target", "t");
	// Fill the target's attribute space so that only a small value fits.
	std::string filler = RandomBytes(3500, 7);
	BNode target("/boot/home/target");
	ASSERT_EQ(
		target.WriteAttr("filler", B_RAW_TYPE, 0, filler.data(), filler.size()),
		(ssize_t)filler.size());
	std::string large = RandomBytes(1000, 8);
	// The probe has the size of the "large" value to come. If it still fits, the copy below would
	// not run out of room and the test would prove nothing.
	if (target.WriteAttr("probe", B_RAW_TYPE, 0, large.data(), large.size())
		>= 0) {
		GTEST_SKIP() << "the file system of " << home
					 << " has room for more attributes than this test fills";
	}
	WriteAttributes("/boot/home/source",
		{{"large", {B_RAW_TYPE, large}}, {"small", {B_STRING_TYPE, "ok"}}});

	BEntry sourceEntry("/boot/home/source");
	BEntry targetEntry("/boot/home/target");
	// Called directly, without the file data. The error of "large" must come back even though
	// "small" is copied.
	EXPECT_EQ(i_copy_attrs(&sourceEntry, &targetEntry), B_DEVICE_FULL);
	Attributes copied = ReadAttributes("/boot/home/target");
	EXPECT_TRUE(copied["small"] == (Attribute{B_STRING_TYPE, "ok"}));
	// The failed attribute must not remain as an empty or partial one.
	EXPECT_EQ(copied.count("large"), 0u);
	EXPECT_TRUE(copied["filler"] == (Attribute{B_RAW_TYPE, filler}));
}


TEST_F(ICopyEntryTest, AFolderBecomesAnEmptyFolderWithItsAttributes)
{
	mkdir((home + "/folder").c_str(), 0755);
	kstest::WriteHostFile(home + "/folder/child", "not copied");
	Attributes source{{"icon", {B_RAW_TYPE, "pixels"}}};
	if (attributes)
		WriteAttributes("/boot/home/folder", source);

	ASSERT_EQ(i_copy_entry("/boot/home/folder", "/boot/home/copy"), B_OK);
	BEntry copy("/boot/home/copy");
	EXPECT_TRUE(copy.IsDirectory());
	EXPECT_FALSE(BEntry("/boot/home/copy/child").Exists());
	if (attributes) {
		EXPECT_TRUE(ReadAttributes("/boot/home/copy") == source);
	}
}


TEST_F(ICopyEntryTest, ALinkIsCopiedAsALinkWithTheSameText)
{
	kstest::WriteHostFile(home + "/file", "data");
	ASSERT_EQ(symlink("file", (home + "/relative").c_str()), 0);
	// The link is made with the host's path, yet ReadLink is expected to give the /boot form of
	// it.
	ASSERT_EQ(
		symlink((home + "/file").c_str(), (home + "/absolute").c_str()), 0);
	mkdir((home + "/elsewhere").c_str(), 0755);

	struct Case {
		const char* source;
		const char* target;
		const char* text;
	};
	const Case cases[] = {
		// A relative text stays relative, so the copy may point elsewhere.
		{"/boot/home/relative", "/boot/home/elsewhere/relative", "file"},
		{"/boot/home/absolute", "/boot/home/elsewhere/absolute",
			"/boot/home/file"},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.source);
		ASSERT_EQ(i_copy_entry(c.source, c.target), B_OK);
		BEntry copy(c.target);
		EXPECT_TRUE(copy.IsSymLink());
		char text[B_PATH_NAME_LENGTH];
		BSymLink link(c.target);
		// Stops here on an error, since text would then hold nothing to compare.
		ASSERT_GE(link.ReadLink(text, sizeof(text)), 0);
		EXPECT_STREQ(text, c.text);
	}
	EXPECT_EQ(kstest::ReadHostFile(home + "/file"), "data");
	// With true the entry follows the link. "file" now resolves to /boot/home/elsewhere/file,
	// which does not exist, while the absolute link still reaches the original.
	EXPECT_FALSE(BEntry("/boot/home/elsewhere/relative", true).Exists());
	EXPECT_TRUE(BEntry("/boot/home/elsewhere/absolute", true).IsFile());

	// A link is never copied over an existing entry.
	EXPECT_EQ(
		i_copy_entry("/boot/home/relative", "/boot/home/file"), B_FILE_EXISTS);
}


TEST_F(ICopyEntryTest, ACopyOntoTheSameNodeCopiesNothing)
{
	std::string data = RandomBytes(5000, 6);
	kstest::WriteHostFile(home + "/file", data);
	Attributes source{{"a", {B_STRING_TYPE, "value"}}};
	if (attributes)
		WriteAttributes("/boot/home/file", source);
	ASSERT_EQ(link((home + "/file").c_str(), (home + "/hard").c_str()), 0);
	ASSERT_EQ(symlink("file", (home + "/soft").c_str()), 0);

	// Four ways to name one node: the same path, a path through "..", a hard link and a symbolic
	// link. Comparing path texts would miss the last three, and emptying the target would then
	// destroy the source.
	for (const char* target : {"/boot/home/file", "/boot/home/../home/file",
			 "/boot/home/hard", "/boot/home/soft"}) {
		SCOPED_TRACE(target);
		EXPECT_EQ(i_copy_entry("/boot/home/file", target), B_OK);
		EXPECT_TRUE(kstest::ReadHostFile(home + "/file") == data);
		if (attributes) {
			EXPECT_TRUE(ReadAttributes("/boot/home/file") == source);
		}
	}
	BEntry file("/boot/home/file");
	BEntry hard("/boot/home/hard");
	EXPECT_EQ(i_copy_attrs(&file, &hard), B_OK);
	if (attributes) {
		EXPECT_TRUE(ReadAttributes("/boot/home/file") == source);
	}
}


TEST_F(ICopyEntryTest, MissingAndUnopenablePathsGiveTheirStatus)
{
	kstest::WriteHostFile(home + "/file", "data");
	kstest::WriteHostFile(home + "/target", "keep me");
	mkdir((home + "/folder").c_str(), 0755);

	struct Case {
		const char* source;
		const char* target;
		status_t status;
	};
	// In the first row the parent folder is missing too; in the second only the last name is,
	// which gives a different status.
	const Case cases[] = {
		{"/boot/home/none/file", "/boot/home/x", B_ENTRY_NOT_FOUND},
		// A valid entry that is neither a file, a folder nor a link.
		{"/boot/home/absent", "/boot/home/x", B_ERROR},
		{"/boot/home/file", "/boot/home/none/x", B_ENTRY_NOT_FOUND},
		{"/boot/home/file", "/boot/home/folder", B_IS_A_DIRECTORY},
		{nullptr, "/boot/home/x", B_BAD_VALUE},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.source != nullptr ? c.source : "(null)");
		EXPECT_EQ(i_copy_entry(c.source, c.target), c.status);
	}
	// The rows that name x as target all fail, and none may leave an empty file behind.
	EXPECT_FALSE(BEntry("/boot/home/x").Exists());

	// A source that cannot be opened leaves the target as it was.
	BEntry folder("/boot/home/folder");
	BEntry target("/boot/home/target");
	// The order matters: the source has to be opened before the target is emptied, or "keep me"
	// would be lost.
	EXPECT_EQ(i_copy_file(&folder, &target), B_IS_A_DIRECTORY);
	EXPECT_EQ(kstest::ReadHostFile(home + "/target"), "keep me");
}
