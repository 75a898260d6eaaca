/*
 * The settings record and its file: the 24 keys in their order and types,
 * the bytes the add-ons read, loading that replaces the record, and storing
 * that never leaves a torn file behind.
 */
#include "SettingsFile.h"

#include <signal.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <Message.h>
#include <Node.h>
#include <Path.h>
#include <SafeFile.h>

#include <gtest/gtest.h>

#include "FileSupport.h"
#include "MessageBytes.h"
#include "TestSupport.h"

namespace {

using kstest::Flattened;
using kstest::ReadBytes;
using kstest::WriteBytes;


// The record of a default-constructed SettingsValues, used both as input to Store and as the
// reference to compare a file with.
BMessage
Defaults()
{
	BMessage message;
	SettingsValues().AddTo(&message);
	return message;
}


// Reads a little-endian word by starting at its highest byte: 10 01 00 00 gives 0, 0, 1 and then
// 0x110. The cast to uint8 stops a byte of 0x80 or more from being sign-extended, and at() throws
// on a file that is too short instead of reading past its end.
uint32
Read32(const std::string& bytes, size_t offset)
{
	uint32 value = 0;
	for (int i = 3; i >= 0; i--)
		value = (value << 8) | (uint8)bytes.at(offset + i);
	return value;
}


// One field as found in the file; the data itself is skipped. count is 1 for a field flagged as
// single, which stores no count.
struct RawField {
	std::string name;
	uint32 type;
	uint32 count;
};

// The fields of a flattened message as the writer lays them out (the long
// form only), read straight from the bytes.
std::vector<RawField>
RawFields(const std::string& bytes)
{
	std::vector<RawField> fields;
	// The header takes 17 bytes: four words of 4 bytes and one flag byte at offset 16. The first
	// field follows directly.
	size_t offset = 17;
	// Bit 0x01 marks that a field follows, so the zero byte that ends the message also ends the
	// loop.
	while (offset < bytes.size() && (bytes[offset] & 0x01) != 0) {
		uint8 flags = bytes[offset++];
		EXPECT_EQ(flags & 0x02, 0) << "mini form written";
		RawField field;
		field.type = Read32(bytes, offset);
		offset += 4;
		field.count = 1;
		// Bit 0x08 marks a single item, and the count word is then left out. Reading it regardless
		// would shift everything after it by four bytes.
		if ((flags & 0x08) == 0) {
			field.count = Read32(bytes, offset);
			offset += 4;
		}
		// The size is that of the data, which comes after the name. For "ks_deskbardelay" this
		// makes 1 flag byte, 4 of type, 4 of size, 1 of name length, 15 of name and 4 of data: 29
		// bytes to the next field.
		uint32 size = Read32(bytes, offset);
		offset += 4;
		uint8 nameLength = bytes.at(offset++);
		field.name = bytes.substr(offset, nameLength);
		offset += nameLength + size;
		fields.push_back(field);
	}
	// The loop stops on the terminator without consuming it, so exactly one byte must remain.
	EXPECT_EQ(offset + 1, bytes.size()) << "no terminator at the end";
	return fields;
}


class SettingsFileTest : public ::testing::Test {
protected:
	// Members are initialised in the order of their declaration, so folder must stay ahead of
	// file, whose initialiser uses it.
	kstest::TempDir folder{"settings"};
	std::string file = folder / "KestraneSettings";
};


TEST_F(SettingsFileTest, DefaultsStoredTwiceGiveTheSameFileWithEveryKey)
{
	BMessage defaults = Defaults();
	ASSERT_TRUE(SettingsFile::Store(file.c_str(), defaults));
	const std::string first = ReadBytes(file);
	// The second save finds a file already in place, unlike the first, and must still give the
	// same bytes.
	ASSERT_TRUE(SettingsFile::Store(file.c_str(), defaults));
	EXPECT_EQ(ReadBytes(file), first);

	// The fields of the file, in order, are exactly the key table.
	std::vector<RawField> fields = RawFields(first);
	// This has to be an ASSERT: the loop below indexes fields by the length of the key table.
	ASSERT_EQ(fields.size(), (size_t)kSettingsKeyCount);
	for (int32 i = 0; i < kSettingsKeyCount; i++) {
		SCOPED_TRACE(kSettingsKeys[i].name);
		EXPECT_EQ(fields[i].name, kSettingsKeys[i].name);
		EXPECT_EQ(fields[i].type, kSettingsKeys[i].type);
		EXPECT_EQ(fields[i].count, (uint32)kSettingsKeys[i].count);
	}

	BMessage loaded;
	ASSERT_TRUE(SettingsFile::Load(file.c_str(), &loaded));
	for (int32 i = 0; i < kWorkspaceCount; i++) {
		const char* name = NULL;
		ASSERT_EQ(loaded.FindString(kSettingsNames, i, &name), B_OK);
		// Workspace names default to their number counted from 1, so index 0 holds "1".
		EXPECT_EQ(std::string(name), std::to_string(i + 1));
	}
	const char* extra;
	// One index past the last workspace must find nothing, which shows that no surplus name was
	// stored.
	EXPECT_NE(loaded.FindString(kSettingsNames, kWorkspaceCount, &extra), B_OK);

	struct Expected {
		const char* key;
		int32 value;
	} numbers[] = {{kSettingsDeskbarDelay, 0}, {kSettingsRowSize, 4},
		{kSettingsSwitchDelay, 10}, {kSettingsSwitchMode, 0},
		{kSettingsPrimaryButton, 0}, {kSettingsSecondaryButton, 1},
		{kSettingsTertiaryButton, 2}, {kSettingsNextModifiers, 0},
		{kSettingsPrevCode, 0}, {kSettingsDeskKey, 0}};
	for (const Expected& number : numbers) {
		// No expected value is -1, so a key that was not found cannot pass as a match.
		int32 value = -1;
		EXPECT_EQ(loaded.FindInt32(number.key, &value), B_OK) << number.key;
		EXPECT_EQ(value, number.value) << number.key;
	}
	const char* image = NULL;
	ASSERT_EQ(loaded.FindString(kSettingsImage, &image), B_OK);
	EXPECT_STREQ(image, "");
	// The flag starts as true, so the false checked below must come from the record.
	bool flag = true;
	EXPECT_EQ(loaded.FindBool(kSettingsMenuKey, &flag), B_OK);
	EXPECT_FALSE(flag);
	EXPECT_EQ(loaded.what, 0u);
}


TEST_F(SettingsFileTest, FileHasTheLittleEndianLayoutTheAddOnsRead)
{
	ASSERT_TRUE(SettingsFile::Store(file.c_str(), Defaults()));
	const std::string bytes = ReadBytes(file);
	ASSERT_GT(bytes.size(), 70u);

	// Read as a little-endian word, these bytes are the message format's signature 'FOB1'. The
	// type codes below are reversed in the same way: "RTSC" is 'CSTR' and "GNOL" is 'LONG'.
	EXPECT_EQ(bytes.substr(0, 4), "1BOF");
	// The size in the header counts the whole file, header included.
	EXPECT_EQ(Read32(bytes, 8), bytes.size());
	EXPECT_EQ(Read32(bytes, 12), 0u) << "what";
	EXPECT_EQ(bytes[16], 0x01) << "no target, no reply";

	// Checksum: big-endian words of bytes 8..16, plus the odd byte.
	uint32 sum = 0;
	// The loop takes two words, at 8 and at 12; at 16 only one byte is left, which is added by
	// itself afterwards. The words are summed as big-endian although the file is little-endian.
	// The fields are not part of the sum.
	for (size_t i = 8; i + 4 <= 17; i += 4)
		sum += ((uint32)(uint8)bytes[i] << 24) | ((uint8)bytes[i + 1] << 16)
			| ((uint8)bytes[i + 2] << 8) | (uint8)bytes[i + 3];
	sum += (uint8)bytes[16];
	EXPECT_EQ(Read32(bytes, 4), sum);

	// "ks_image": a single variable-size string "" (length 1, padded to 8).
	const unsigned char image[] = {0x09, 'R', 'T', 'S', 'C', 8, 0, 0, 0, 8, 'k',
		's', '_', 'i', 'm', 'a', 'g', 'e', 1, 0, 0, 0, 0, 0, 0, 0};
	// The expected bytes contain zeros, so the string is built with an explicit length; otherwise
	// it would end at the first zero.
	EXPECT_EQ(bytes.substr(17, sizeof(image)),
		std::string(reinterpret_cast<const char*>(image), sizeof(image)));
	// "ks_deskbardelay": a single fixed-size int32 0.
	const size_t next = 17 + sizeof(image);
	// The flags 0x0D are 0x01 for a field, 0x08 for a single item and 0x04 for a fixed size.
	// "ks_image" above has 0x09, without the fixed size, and so its data begins with a length
	// word.
	const unsigned char delay[] = {0x0D, 'G', 'N', 'O', 'L', 4, 0, 0, 0, 15,
		'k', 's', '_', 'd', 'e', 's', 'k', 'b', 'a', 'r', 'd', 'e', 'l', 'a',
		'y', 0, 0, 0, 0};
	EXPECT_EQ(bytes.substr(next, sizeof(delay)),
		std::string(reinterpret_cast<const char*>(delay), sizeof(delay)));
	EXPECT_EQ(bytes.back(), '\0');
}


TEST_F(SettingsFileTest, ValuesOutsideTheFieldRangesAreStoredAsGiven)
{
	// Neither AddTo, Store nor Load may clamp: 40 rows, for example, is more than the 32 the
	// window's field allows, and must come back as 40.
	SettingsValues values;
	values.rowSize = 40;
	values.deskbarDelay = -5;
	values.switchDelay = 100000;
	values.switchMode = 3;
	values.primaryButton = -1;
	values.titleOnly = true;
	// The first argument is the modifiers; it is read back below as 0x102 from its own key.
	values.nextHotKey.SetKey(0x102, 0x3c, 'a');
	values.names[31] = "";
	values.image = "/boot/home/a picture.png";
	BMessage message;
	values.AddTo(&message);
	ASSERT_TRUE(SettingsFile::Store(file.c_str(), message));

	BMessage loaded;
	ASSERT_TRUE(SettingsFile::Load(file.c_str(), &loaded));
	// Flattening the loaded record again must reproduce the file byte for byte, which covers the
	// keys not looked up singly below.
	EXPECT_EQ(Flattened(loaded), ReadBytes(file));
	int32 value;
	ASSERT_EQ(loaded.FindInt32(kSettingsRowSize, &value), B_OK);
	EXPECT_EQ(value, 40);
	ASSERT_EQ(loaded.FindInt32(kSettingsDeskbarDelay, &value), B_OK);
	EXPECT_EQ(value, -5);
	ASSERT_EQ(loaded.FindInt32(kSettingsSwitchDelay, &value), B_OK);
	EXPECT_EQ(value, 100000);
	ASSERT_EQ(loaded.FindInt32(kSettingsSwitchMode, &value), B_OK);
	EXPECT_EQ(value, 3);
	ASSERT_EQ(loaded.FindInt32(kSettingsPrimaryButton, &value), B_OK);
	EXPECT_EQ(value, -1);
	ASSERT_EQ(loaded.FindInt32(kSettingsNextModifiers, &value), B_OK);
	EXPECT_EQ(value, 0x102);
	bool flag = false;
	ASSERT_EQ(loaded.FindBool(kSettingsTitleOnly, &flag), B_OK);
	EXPECT_TRUE(flag);
	const char* text;
	ASSERT_EQ(loaded.FindString(kSettingsNames, 31, &text), B_OK);
	EXPECT_STREQ(text, "");
	ASSERT_EQ(loaded.FindString(kSettingsImage, &text), B_OK);
	EXPECT_STREQ(text, "/boot/home/a picture.png");
}


TEST_F(SettingsFileTest, LoadingReplacesTheRecordByExactlyTheFile)
{
	BMessage partialKeys;
	partialKeys.AddInt32(kSettingsRowSize, 8);
	partialKeys.AddBool(kSettingsAutoBack, true);

	BMessage partialNames;
	for (const char* name : {"Mail", "Web", "", "Code", "Music"})
		partialNames.AddString(kSettingsNames, name);

	// The third field of the hot key is absent and must stay so: loading does not complete a
	// half-stored key.
	BMessage halfHotKey;
	halfHotKey.AddInt32(kSettingsDeskModifiers, 0x4);
	halfHotKey.AddInt32(kSettingsDeskCode, 0x26);

	// Neither the message code nor an unknown key is a reason to reject a file or to drop
	// something from it.
	BMessage foreign('abcd');
	foreign.AddString("unknown_key", "kept as read");
	foreign.AddInt32(kSettingsRowSize, 40);

	struct Case {
		const char* what;
		const BMessage* file;
	} cases[] = {{"some keys", &partialKeys}, {"five names", &partialNames},
		{"two of three hot key fields", &halfHotKey},
		{"other code and keys", &foreign}};

	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		// The bytes are written directly rather than through Store, so the case depends on Load
		// alone.
		WriteBytes(file, Flattened(*c.file));
		BMessage record = Defaults();
		// A key that no case file has: if Load merged into the record instead of replacing it,
		// this would survive.
		record.AddString("ks_stale", "from before");
		ASSERT_TRUE(SettingsFile::Load(file.c_str(), &record));
		// Nothing of the previous record survives, nothing is added.
		EXPECT_EQ(Flattened(record), Flattened(*c.file));
		EXPECT_FALSE(record.HasString("ks_stale"));
	}
}


TEST_F(SettingsFileTest, MissingFileLeavesTheRecordAlone)
{
	BMessage record;
	// The new folder holds no file yet. Load then returns false and leaves the record as it was,
	// unlike a damaged file, which gives true and an empty record.
	EXPECT_FALSE(SettingsFile::Load(file.c_str(), &record));
	EXPECT_TRUE(record.IsEmpty());

	record.AddInt32(kSettingsRowSize, 7);
	// The same holds when the folder itself is missing, this time with a record that has something
	// to lose.
	EXPECT_FALSE(SettingsFile::Load(
		(folder / "missing/KestraneSettings").c_str(), &record));
	int32 value = 0;
	EXPECT_EQ(record.FindInt32(kSettingsRowSize, &value), B_OK);
	EXPECT_EQ(value, 7);
}


TEST_F(SettingsFileTest, DamagedFileLoadsAsAnEmptyRecord)
{
	const std::string whole = Flattened(Defaults());
	// The header announcing more bytes than the file holds.
	std::string overlong = whole;
	// Bytes 8 to 11 hold the size, lowest byte first, so adding 1 to byte 10 makes the header
	// claim 65536 bytes more than there are.
	overlong[10] = (char)(overlong[10] + 1);
	// In order: nothing at all, plain text, the bare header, a cut in the middle, the final
	// terminator missing, and the size that is too large.
	const std::string damaged[] = {"", "not a message", whole.substr(0, 17),
		whole.substr(0, whole.size() / 2), whole.substr(0, whole.size() - 1),
		overlong};
	for (const std::string& bytes : damaged) {
		SCOPED_TRACE(bytes.size());
		WriteBytes(file, bytes);
		BMessage record = Defaults();
		// True although the content is unusable: the defaults put into the record beforehand must
		// be gone, not left standing as if they had been loaded.
		EXPECT_TRUE(SettingsFile::Load(file.c_str(), &record));
		EXPECT_TRUE(record.IsEmpty());
	}
}


TEST_F(SettingsFileTest, WhatIsNoRecordSizedRegularFileIsNotRead)
{
	struct Case {
		const char* what;
		std::function<void(const std::string&)> make;
	};
	const std::string pipe = folder / "pipe";
	const Case cases[] = {
		{"a pipe", [](const std::string& at) { mkfifo(at.c_str(), 0644); }},
		{"a link to a pipe",
			[&](const std::string& at) {
				mkfifo(pipe.c_str(), 0644);
				symlink(pipe.c_str(), at.c_str());
			}},
		{"a folder", [](const std::string& at) { mkdir(at.c_str(), 0755); }},
		{"a file larger than any record",
			[](const std::string& at) {
				// The file starts with a whole valid record and is then extended to one byte over
				// the limit, so its size is the reason for the refusal.
				WriteBytes(at, Flattened(Defaults()));
				truncate(at.c_str(), SettingsFile::kMaxFileSize + 1);
			}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		// The case before may have left a folder here, which unlink would not remove. A link is
		// removed without its target, hence the separate removal of the pipe.
		std::filesystem::remove_all(file);
		std::filesystem::remove_all(pipe);
		c.make(file);
		// The code and the single field are marks: if Load cleared or filled the record before
		// refusing, one of the checks below would show it.
		BMessage record('keep');
		record.AddInt32("ks_rowsize", 7);
		// Neither waits for a writer of the pipe nor takes the file.
		EXPECT_FALSE(SettingsFile::Load(file.c_str(), &record));
		EXPECT_EQ(record.what, (uint32)'keep');
		EXPECT_EQ(record.CountNames(B_ANY_TYPE), 1);
	}
}


TEST_F(SettingsFileTest, UnwritableFolderKeepsTheOldFileAndFails)
{
	const std::string oldBytes = Flattened(Defaults());
	SettingsValues changed;
	changed.rowSize = 9;
	BMessage message;
	changed.AddTo(&message);

	// Whether the old file itself is writable or not: the new content
	// cannot be put beside it, so nothing changes.
	for (mode_t mode : {0644, 0666}) {
		SCOPED_TRACE(mode);
		WriteBytes(file, oldBytes);
		ASSERT_EQ(chmod(file.c_str(), mode), 0);
		// The helper passes on what Store returned, so the expectation is about Store's own
		// result.
		EXPECT_FALSE(kstest::WithoutWriteAccess(folder.Path(),
			[&] { return SettingsFile::Store(file.c_str(), message); }));
		EXPECT_EQ(ReadBytes(file), oldBytes);
		// The file must be the sole entry: a failed save may not leave a temporary file beside it
		// either.
		EXPECT_EQ(kstest::FolderEntries(folder.Path()),
			std::vector<std::string>{"KestraneSettings"});
	}

	// A folder that does not exist is not created.
	EXPECT_FALSE(SettingsFile::Store(
		(folder / "missing/KestraneSettings").c_str(), message));
	struct stat st;
	EXPECT_NE(stat((folder / "missing").c_str(), &st), 0);
}


TEST_F(SettingsFileTest, WriteFailingPartWayKeepsTheOldFile)
{
	const std::string oldBytes = Flattened(Defaults());
	WriteBytes(file, oldBytes);

	// A child whose files may not grow past 4 KiB, as on a disk that fills
	// up in the middle of the write.
	pid_t child = fork();
	if (child == 0) {
		// Growing a file past the limit raises SIGXFSZ, which would end the process. With the
		// signal ignored the write fails with an error instead, and Store has to handle it.
		signal(SIGXFSZ, SIG_IGN);
		struct rlimit limit = {4096, 4096};
		if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
			_exit(2);
		SettingsValues values;
		// The 100000 characters put the record far above the 4096 bytes allowed, so the write
		// cannot finish.
		values.image = std::string(100000, 'y').c_str();
		BMessage message;
		values.AddTo(&message);
		// The exit code carries the result to the parent: 0 when Store reported the failure, 1
		// when it claimed success, 2 when the limit could not be set. _exit leaves without running
		// destructors or exit handlers, which belong to the parent's test run.
		_exit(SettingsFile::Store(file.c_str(), message) ? 1 : 0);
	}
	int status = 0;
	ASSERT_EQ(waitpid(child, &status, 0), child);
	ASSERT_TRUE(WIFEXITED(status));
	ASSERT_NE(WEXITSTATUS(status), 2) << "could not limit the file size";
	EXPECT_EQ(WEXITSTATUS(status), 0) << "a failed write reported as stored";
	EXPECT_EQ(ReadBytes(file), oldBytes);
	EXPECT_EQ(kstest::FolderEntries(folder.Path()),
		std::vector<std::string>{"KestraneSettings"});
}


TEST_F(SettingsFileTest, StoringKeepsModeAndLinks)
{
	// This mask would cut 0644 down to 0600, so the mode expected below shows that Store does not
	// leave a new file's mode to the umask.
	mode_t oldMask = umask(077);
	ASSERT_TRUE(SettingsFile::Store(file.c_str(), Defaults()));
	umask(oldMask);
	struct stat st;
	ASSERT_EQ(stat(file.c_str(), &st), 0);
	EXPECT_EQ(st.st_mode & 0777, 0644u) << "a new file";

	ASSERT_EQ(chmod(file.c_str(), 0600), 0);
	ASSERT_TRUE(SettingsFile::Store(file.c_str(), Defaults()));
	ASSERT_EQ(stat(file.c_str(), &st), 0);
	EXPECT_EQ(st.st_mode & 0777, 0600u) << "the old file's mode";

	// A settings file that is a link: the file it names is replaced, the
	// link stays a link.
	std::string real = folder / "real-settings";
	std::string link = folder / "linked";
	WriteBytes(real, "old");
	ASSERT_EQ(symlink(real.c_str(), link.c_str()), 0);
	ASSERT_TRUE(SettingsFile::Store(link.c_str(), Defaults()));
	// lstat looks at the link itself; stat would follow it and report the regular file even if the
	// link were intact.
	ASSERT_EQ(lstat(link.c_str(), &st), 0);
	EXPECT_TRUE(S_ISLNK(st.st_mode));
	EXPECT_EQ(ReadBytes(real), Flattened(Defaults()));
}


TEST_F(SettingsFileTest, StoringKeepsTheOldFilesAttributes)
{
	WriteBytes(file, "old");
	const char type[] = "application/x-vnd.test-settings";
	{
		// The block closes this node before the save, so that nothing holds the old file open
		// meanwhile.
		BNode node(file.c_str());
		if (node.WriteAttr(
				"BEOS:TYPE", B_MIME_STRING_TYPE, 0, type, sizeof(type))
			!= (ssize_t)sizeof(type))
			GTEST_SKIP() << "no attributes on this file system";
	}
	ASSERT_TRUE(SettingsFile::Store(file.c_str(), Defaults()));
	EXPECT_EQ(ReadBytes(file), Flattened(Defaults()));

	// The node is opened anew because the save puts another file in place of the old one; the
	// attribute has to be found on the new file.
	BNode node(file.c_str());
	attr_info info;
	ASSERT_EQ(node.GetAttrInfo("BEOS:TYPE", &info), B_OK);
	EXPECT_EQ(info.type, B_MIME_STRING_TYPE);
	char read[sizeof(type)] = {};
	EXPECT_EQ(node.ReadAttr("BEOS:TYPE", 0, 0, read, sizeof(read)),
		(ssize_t)sizeof(type));
	EXPECT_STREQ(read, type);
}


TEST_F(SettingsFileTest, DefaultPathIsInTheUserSettingsFolder)
{
	// For the rest of this test, paths under /boot lead into the temporary folder. The path
	// reported below keeps its /boot form, while the file turns up under folder/home.
	kstest::ScopedEnv volume("BEOS_BOOT_VOLUME", folder.Path().c_str());
	BPath path;
	ASSERT_EQ(SettingsFile::GetPath(&path), B_OK);
	EXPECT_STREQ(path.Path(), "/boot/home/config/settings/KestraneSettings");

	ASSERT_TRUE(SettingsFile::Store(Defaults()));
	EXPECT_EQ(ReadBytes(folder / "home/config/settings/KestraneSettings"),
		Flattened(Defaults()));
	BMessage record;
	EXPECT_TRUE(SettingsFile::Load(&record));
	EXPECT_EQ(Flattened(record), Flattened(Defaults()));
}


// The two contents the writer alternates between: a small file and one
// large enough that a kill often lands in the middle of writing it.
BMessage
StoreLoopMessage(bool large)
{
	SettingsValues values;
	if (large)
		values.image = std::string(300000, 'x').c_str();
	BMessage message;
	values.AddTo(&message);
	return message;
}


// Run in a child process by the next test: stores the two contents in turn
// until it is killed.
TEST(SettingsFileChild, StoreLoop)
{
	// Without the variable, as in an ordinary run of all tests, the endless loop below must not
	// start.
	const char* path = getenv("KS_STORE_LOOP_FILE");
	if (path == NULL)
		GTEST_SKIP() << "only run as the writer of StoreSurvivesKills";
	BMessage small = StoreLoopMessage(false);
	BMessage large = StoreLoopMessage(true);
	// Ready once a save has run whole: it removed what the writers killed
	// before left behind.
	SettingsFile::Store(path, small);
	// The extra file tells the parent, which polls for it, that the first save is done.
	WriteBytes(std::string(path) + ".ready", "");
	// The loop has no end condition; the parent's kill ends it. It starts with the large content
	// because the small one was stored just before.
	for (bool useLarge = true;; useLarge = !useLarge)
		SettingsFile::Store(path, useLarge ? large : small);
}


TEST_F(SettingsFileTest, StoreSurvivesKillsAtRandomMoments)
{
	const std::string small = Flattened(StoreLoopMessage(false));
	const std::string large = Flattened(StoreLoopMessage(true));
	WriteBytes(file, small);

	// The fixed seed repeats the same delays from run to run, though where a kill lands still
	// depends on timing.
	std::mt19937 random(12345);
	std::uniform_int_distribution<int> delay(0, 20000);
	int sawLarge = 0;
	int sawLeftOver = 0;
	for (int round = 0; round < 50; round++) {
		SCOPED_TRACE(round);
		// The mark of the previous round has to go before the new writer starts, or the wait would
		// end before this writer's first save had cleaned up.
		unlink((file + ".ready").c_str());
		kstest::ChildTest writer(
			"SettingsFileChild.StoreLoop", "KS_STORE_LOOP_FILE=" + file);
		pid_t child = writer.Pid();
		ASSERT_GT(child, 0);
		bool ready = kstest::WaitFor(
			[&] { return access((file + ".ready").c_str(), F_OK) == 0; },
			std::chrono::seconds(30));
		if (ready)
			std::this_thread::sleep_for(
				std::chrono::microseconds(delay(random)));
		// The writer is killed before readiness is asserted, so it is stopped in a failing round
		// too, and the file no longer changes while it is read.
		writer.Kill();
		ASSERT_TRUE(ready) << "the writer did not start";

		std::string now = ReadBytes(file);
		// Only the two whole contents are allowed; a mixture or a part of one would mean that a
		// save wrote into the file in place.
		ASSERT_TRUE(now == small || now == large)
			<< "torn file of " << now.size() << " bytes";
		if (now == large)
			sawLarge++;

		// Each save removes what the saves killed before it left: at most
		// the temporary file of the writer killed just now remains.
		int leftByThisWriter = 0;
		for (const std::string& name : kstest::FolderEntries(folder.Path())) {
			if (name == "KestraneSettings" || name == "KestraneSettings.ready")
				continue;
			// The name of a temporary file yields the process id of its writer. Any id but this
			// round's means that the writer's first save missed a leftover of an earlier round.
			pid_t owner = -1;
			ASSERT_TRUE(BPrivate::IsTemporaryFileOf(
							name.c_str(), "KestraneSettings", &owner)
				&& owner == child)
				<< "left behind: " << name;
			leftByThisWriter++;
		}
		EXPECT_LE(leftByThisWriter, 1);
		if (leftByThisWriter > 0)
			sawLeftOver++;
	}
	// Some kills did land between the creation of a temporary file and its
	// rename, and the next save took it away.
	EXPECT_GT(sawLeftOver, 0);
	// The kills did land while the writer was at work.
	EXPECT_GT(sawLarge, 0);
}

} // namespace
