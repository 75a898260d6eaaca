/*
 * BFile: the open modes and the stream calls.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include <Entry.h>
#include <File.h>

#include "StorageTestSupport.h"


// Opens BFile on real host files and checks the open modes, reads, writes, seeks and sizes. The
// fixture keeps an 11-byte file "existing" and a folder in the volume's home. Tests act through
// "/boot/home" and confirm the outcome by reading the host file under `home`, so a call that
// reports success without storing its bytes is noticed.
class FileTest : public testing::Test {
protected:
	void
	SetUp() override
	{
		// Called for its effect: the volume's folders must be there before the host writes into
		// them below.
		BEntry("/boot/home").Exists();
		home = volume.Host("/boot/home");
		kstest::WriteHostFile(home + "/existing", "old content");
		mkdir((home + "/folder").c_str(), 0755);
	}

	kstest::BootVolume volume;
	std::string home;
};


// Each row opens a file in one mode, writes "new" if that worked and compares what is left on the
// host.
TEST_F(FileTest, OpenModesBehaveAsTheirHostFlags)
{
	struct Case {
		const char* what;
		const char* path;
		// One access mode with flags OR-ed in. The row with 3 holds a number that is none of the
		// access modes.
		uint32 mode;
		status_t status;
		// Content after writing "new" (when open), nullptr for no file.
		const char* after;
	};
	// Starting from "old content", a plain write replaces the first three bytes and gives "new
	// content", erasing first leaves "new", and opening at the end gives "old contentnew".
	const Case cases[] = {
		{"read a missing file", "/boot/home/absent", B_READ_ONLY,
			B_ENTRY_NOT_FOUND, nullptr},
		{"create", "/boot/home/absent", B_WRITE_ONLY | B_CREATE_FILE, B_OK,
			"new"},
		{"write over the start", "/boot/home/existing", B_WRITE_ONLY, B_OK,
			"new content"},
		{"erase", "/boot/home/existing", B_WRITE_ONLY | B_ERASE_FILE, B_OK,
			"new"},
		{"append", "/boot/home/existing", B_WRITE_ONLY | B_OPEN_AT_END, B_OK,
			"old contentnew"},
		{"fail if it exists", "/boot/home/existing",
			B_WRITE_ONLY | B_CREATE_FILE | B_FAIL_IF_EXISTS, B_FILE_EXISTS,
			"old content"},
		{"no such access mode", "/boot/home/existing", 3, B_BAD_VALUE,
			"old content"},
		{"a folder", "/boot/home/folder", B_READ_ONLY, B_IS_A_DIRECTORY,
			nullptr},
		{"a missing folder", "/boot/home/none/file",
			B_WRITE_ONLY | B_CREATE_FILE, B_ENTRY_NOT_FOUND, nullptr},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		// Both files go back to their first state for each row, since earlier rows write to one
		// and create the other. Unlinking a file that is not there does no harm.
		kstest::WriteHostFile(home + "/existing", "old content");
		unlink((home + "/absent").c_str());

		BFile file(c.path, c.mode);
		EXPECT_EQ(file.InitCheck(), c.status);
		if (file.InitCheck() == B_OK) {
			EXPECT_EQ(file.Write("new", 3), 3);
		}
		// Let go of the file before the host reads it back.
		file.Unset();
		// With a null `after` the row checks the status alone.
		if (c.after != nullptr) {
			EXPECT_EQ(kstest::ReadHostFile(volume.Host(c.path)), c.after);
		}
	}
}


TEST_F(FileTest, ReadOnlyFilesRefuseWritesAndWriteOnlyRefuseReads)
{
	BFile reader("/boot/home/existing", B_READ_ONLY);
	ASSERT_EQ(reader.InitCheck(), B_OK);
	EXPECT_TRUE(reader.IsReadable());
	EXPECT_FALSE(reader.IsWritable());
	// Tests for a negative result, without fixing which error it is.
	EXPECT_LT(reader.Write("x", 1), 0);

	BFile writer("/boot/home/existing", B_WRITE_ONLY);
	EXPECT_FALSE(writer.IsReadable());
	char c;
	EXPECT_LT(writer.Read(&c, 1), 0);
	// Neither refused call may have touched the content.
	EXPECT_EQ(kstest::ReadHostFile(home + "/existing"), "old content");

	// Root opens files whatever their permission bits, so this holds for other users alone. It
	// comes last because nobody but root can read the file afterwards.
	if (geteuid() != 0) {
		chmod((home + "/existing").c_str(), 0);
		EXPECT_EQ(BFile("/boot/home/existing", B_READ_ONLY).InitCheck(),
			B_PERMISSION_DENIED);
	}
}


// ReadAt and WriteAt leave the position where Write put it, while Read and Seek move it.
TEST_F(FileTest, PositionedCallsKeepThePositionAndSizesChange)
{
	BFile file("/boot/home/data", B_READ_WRITE | B_CREATE_FILE);
	ASSERT_EQ(file.InitCheck(), B_OK);
	ASSERT_EQ(file.Write("0123456789", 10), 10);
	EXPECT_EQ(file.Position(), 10);

	char buffer[8] = {};
	// Bytes 2 to 4 of "0123456789" are "234"; the position stays at 10.
	EXPECT_EQ(file.ReadAt(2, buffer, 3), 3);
	EXPECT_EQ(std::string(buffer, 3), "234");
	EXPECT_EQ(file.WriteAt(0, "ab", 2), 2);
	EXPECT_EQ(file.Position(), 10);

	// Four before the end of 10 bytes is 6. Reading 8 from there gives the 4 that are left, and
	// the next read gives 0, which means the end and not an error.
	EXPECT_EQ(file.Seek(-4, SEEK_END), 6);
	EXPECT_EQ(file.Read(buffer, 8), 4);
	EXPECT_EQ(std::string(buffer, 4), "6789");
	EXPECT_EQ(file.Read(buffer, 8), 0);
	EXPECT_EQ(file.Seek(1, SEEK_SET), 1);
	EXPECT_EQ(file.Seek(2, SEEK_CUR), 3);
	// 7 is no seek mode, so the call must fail.
	EXPECT_LT(file.Seek(0, 7), 0);

	off_t size = 0;
	// Cutting to 4 leaves "ab23", the "ab" coming from WriteAt above. Growing to 100 adds 96
	// zeros; the digits cut off do not come back.
	ASSERT_EQ(file.SetSize(4), B_OK);
	ASSERT_EQ(file.GetSize(&size), B_OK);
	EXPECT_EQ(size, 4);
	ASSERT_EQ(file.SetSize(100), B_OK);
	ASSERT_EQ(file.GetSize(&size), B_OK);
	EXPECT_EQ(size, 100);
	EXPECT_EQ(kstest::ReadHostFile(home + "/data"),
		std::string("ab23") + std::string(96, '\0'));

	BFile none;
	EXPECT_EQ(none.InitCheck(), B_NO_INIT);
	EXPECT_LT(none.Read(buffer, 1), 0);
	EXPECT_LT(none.Write(buffer, 1), 0);
}


TEST_F(FileTest, AFileFollowsLinks)
{
	ASSERT_EQ(symlink("existing", (home + "/link").c_str()), 0);
	// Opening the link erases and writes the file it names, so the object is a file and "existing"
	// changes.
	BFile file("/boot/home/link", B_WRITE_ONLY | B_ERASE_FILE);
	ASSERT_EQ(file.InitCheck(), B_OK);
	EXPECT_TRUE(file.IsFile());
	ASSERT_EQ(file.Write("through", 7), 7);
	EXPECT_EQ(kstest::ReadHostFile(home + "/existing"), "through");

	entry_ref ref;
	ASSERT_EQ(get_ref_for_path("/boot/home/existing", &ref), B_OK);
	BFile byRef(&ref, B_READ_ONLY);
	char buffer[8] = {};
	// 7 bytes although 8 were asked for: "through" is the whole file now, with nothing left of the
	// longer old text.
	EXPECT_EQ(byRef.Read(buffer, sizeof(buffer)), 7);
}
