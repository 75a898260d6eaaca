/*
 * The frame store: frames survive a restart through the frames file, a key
 * holds one rectangle, and a file that is missing, damaged or of the wrong
 * shape leaves the defaults in place.
 */
#include "IWindowPrefs.h"

#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <File.h>
#include <Message.h>
#include <Path.h>

#include <gtest/gtest.h>

#include "FileSupport.h"
#include "MessageBytes.h"
#include "TestSupport.h"

namespace {

// The two frames differ, so a result shows whether it came from the default or from the store.
const BRect kDefault(100, 100, 500, 300);
const BRect kSettingsFrame(200, 100, 599, 399);


using kstest::Flattened;
using kstest::ReadBytes;
using kstest::WriteBytes;


// The members are initialised in the order declared, and each is built from the one before, so
// folder, file and path must stay in this order. The store is no member: each test makes its own,
// because its destructor writes the file and a test has to choose when that happens.
class IWindowPrefsTest : public ::testing::Test {
protected:
	kstest::TempDir folder{"frames"};
	std::string file = folder / "KestraneWindows";
	BPath path{file.c_str()};
};


TEST_F(IWindowPrefsTest, FirstRunGivesDefaultsAndWritesTheFileAtTheEnd)
{
	{
		// The inner scope ends the store, which stands for the end of a run.
		IWindowPrefs store(path);
		EXPECT_EQ(store.GetRect("Settings", kDefault), kDefault);
		store.StoreRect("Settings", kSettingsFrame);
		// Within the run the new frame is handed out at once.
		EXPECT_EQ(store.GetRect("Settings", kDefault), kSettingsFrame);
		struct stat st;
		EXPECT_NE(stat(file.c_str(), &st), 0) << "written before the end";
	}

	// The bytes of the platform's own layout for what 'iwpm' and one
	// rectangle "Settings".
	const unsigned char expected[] = {0x31, 0x42, 0x4F, 0x46, 0x6A, 0x77, 0x70,
		0xA1, 0x34, 0x00, 0x00, 0x00, 0x6D, 0x70, 0x77, 0x69, 0x01, 0x0D, 0x54,
		0x43, 0x45, 0x52, 0x10, 0x00, 0x00, 0x00, 0x08, 'S', 'e', 't', 't', 'i',
		'n', 'g', 's', 0x00, 0x00, 0x48, 0x43, 0x00, 0x00, 0xC8, 0x42, 0x00,
		0xC0, 0x15, 0x44, 0x00, 0x80, 0xC7, 0x43, 0x00};
	// The length is passed explicitly because the bytes contain zeros, at which a plain C string
	// would end.
	EXPECT_EQ(ReadBytes(file),
		std::string(reinterpret_cast<const char*>(expected), sizeof(expected)));

	struct stat st;
	ASSERT_EQ(stat(file.c_str(), &st), 0);
	// The mask drops the file type bits and leaves the permissions.
	EXPECT_EQ(st.st_mode & 0777, 0644u);

	IWindowPrefs again(path);
	// A second store on the same path can know the frame only from the file.
	EXPECT_EQ(again.GetRect("Settings", kDefault), kSettingsFrame);
	EXPECT_EQ(again.GetRect("About", kDefault), kDefault);
}


TEST_F(IWindowPrefsTest, StoringAKeyTwiceKeepsOnlyTheLaterFrame)
{
	const BRect later(-300, 2000, 100, 2400);
	{
		IWindowPrefs store(path);
		store.StoreRect("About", BRect(1, 2, 3, 4));
		store.StoreRect("About", later);
		EXPECT_EQ(store.GetRect("About", kDefault), later);
	}
	BMessage written;
	BFile input(file.c_str(), B_READ_ONLY);
	ASSERT_EQ(written.Unflatten(&input), B_OK);
	EXPECT_EQ(written.what, IWindowPrefs::kFramesWhat);
	type_code type;
	int32 count = 0;
	// BMessage can hold several values under one name, and adding a rectangle twice would give a
	// count of 2. A count of 1 shows that the second call replaced the first.
	ASSERT_EQ(written.GetInfo("About", &type, &count), B_OK);
	EXPECT_EQ(type, B_RECT_TYPE);
	EXPECT_EQ(count, 1);

	// An off-screen frame comes back unchanged after a restart.
	IWindowPrefs again(path);
	EXPECT_EQ(again.GetRect("About", kDefault), later);
}


TEST_F(IWindowPrefsTest, NullKeyGivesTheDefaultAndStoresNothing)
{
	{
		IWindowPrefs store(path);
		store.StoreRect(NULL, kSettingsFrame);
		EXPECT_EQ(store.GetRect(NULL, kDefault), kDefault);
	}
	BMessage written;
	BFile input(file.c_str(), B_READ_ONLY);
	ASSERT_EQ(written.Unflatten(&input), B_OK);
	// The file is written even with no frame to keep, as a valid message without fields.
	EXPECT_EQ(written.CountNames(B_ANY_TYPE), 0);
}


TEST_F(IWindowPrefsTest, FileCodeIsKeptAndOtherFieldsSurvive)
{
	// A code other than kFramesWhat and a field that is no rectangle: the store has to carry both
	// through its rewrite of the file.
	BMessage old('abcd');
	old.AddRect("Settings", kSettingsFrame);
	old.AddString("note", "kept");
	WriteBytes(file, Flattened(old));
	{
		IWindowPrefs store(path);
		store.StoreRect("About", kDefault);
	}
	BMessage written;
	BFile input(file.c_str(), B_READ_ONLY);
	ASSERT_EQ(written.Unflatten(&input), B_OK);
	EXPECT_EQ(written.what, (uint32)'abcd');
	EXPECT_TRUE(written.HasString("note"));
	EXPECT_TRUE(written.HasRect("Settings"));
	EXPECT_TRUE(written.HasRect("About"));
}


TEST_F(IWindowPrefsTest, FieldOfAnotherTypeGivesTheDefault)
{
	BMessage old(IWindowPrefs::kFramesWhat);
	// Text that spells out a frame is not parsed: the field's type decides, not its content.
	old.AddString("Settings", "200 100 599 399");
	old.AddPoint("About", BPoint(1, 2));
	WriteBytes(file, Flattened(old));

	IWindowPrefs store(path);
	EXPECT_EQ(store.GetRect("Settings", kDefault), kDefault);
	EXPECT_EQ(store.GetRect("About", kDefault), kDefault);
	// Storing replaces whatever the name held.
	store.StoreRect("About", kSettingsFrame);
	EXPECT_EQ(store.GetRect("About", kDefault), kSettingsFrame);
}


TEST_F(IWindowPrefsTest, TruncatedFileAtEveryLengthGivesDefaults)
{
	BMessage old(IWindowPrefs::kFramesWhat);
	old.AddRect("Settings", kSettingsFrame);
	old.AddRect("About", BRect(5, 6, 7, 8));
	const std::string whole = Flattened(old);

	// Length 0 is the empty file and the last round lacks one byte. Some of the prefixes already
	// hold the whole "Settings" field, yet it must not be used: a message counts completely or not
	// at all. Each round writes its prefix afresh, so nothing an earlier store left behind carries
	// over.
	for (size_t length = 0; length < whole.size(); length++) {
		SCOPED_TRACE(length);
		WriteBytes(file, whole.substr(0, length));
		IWindowPrefs store(path);
		EXPECT_EQ(store.GetRect("Settings", kDefault), kDefault);
		EXPECT_EQ(store.GetRect("About", kDefault), kDefault);
	}

	// The same bytes uncut are accepted, so the defaults above come from the cut and not from the
	// message.
	WriteBytes(file, whole);
	IWindowPrefs store(path);
	EXPECT_EQ(store.GetRect("Settings", kDefault), kSettingsFrame);
}


TEST_F(IWindowPrefsTest, GarbageFileIsReplacedByAValidOneAtTheEnd)
{
	const char* garbage = "this is no message at all";
	WriteBytes(file, garbage);
	{
		IWindowPrefs store(path);
		EXPECT_EQ(store.GetRect("Settings", kDefault), kDefault);
		store.StoreRect("Settings", kSettingsFrame);
	}
	IWindowPrefs again(path);
	EXPECT_EQ(again.GetRect("Settings", kDefault), kSettingsFrame);

	// The store went on with the message as the failed unflatten left it,
	// its code included.
	BMessage failed(IWindowPrefs::kFramesWhat);
	EXPECT_NE(failed.Unflatten(garbage, strlen(garbage)), B_OK);
	BMessage written;
	BFile stored(file.c_str(), B_READ_ONLY);
	ASSERT_EQ(written.Unflatten(&stored), B_OK);
	EXPECT_EQ(written.what, failed.what);
	// Just "Settings" is there; the garbage left no fields behind.
	EXPECT_EQ(written.CountNames(B_ANY_TYPE), 1);
}


TEST_F(IWindowPrefsTest, APipeInPlaceOfTheFileIsNeitherReadNorWritten)
{
	ASSERT_EQ(mkfifo(file.c_str(), 0644), 0);
	{
		// Neither the start waits for a writer nor the end for a reader.
		IWindowPrefs prefs(path);
		EXPECT_EQ(prefs.GetRect("Settings", kDefault), kDefault);
		prefs.StoreRect("Settings", kSettingsFrame);
	}
	struct stat st;
	// The pipe must still be there afterwards, not replaced by a regular file.
	ASSERT_EQ(lstat(file.c_str(), &st), 0);
	EXPECT_TRUE(S_ISFIFO(st.st_mode));
}


TEST_F(IWindowPrefsTest, UnwritableFolderKeepsTheOldFile)
{
	BMessage old(IWindowPrefs::kFramesWhat);
	old.AddRect("Settings", kSettingsFrame);
	const std::string oldBytes = Flattened(old);
	WriteBytes(file, oldBytes);
	// The file itself is writable by everyone, so only the folder's permissions stand in the way.
	// A store that wrote straight over the old file would succeed here and change its bytes.
	ASSERT_EQ(chmod(file.c_str(), 0666), 0);

	// A store's whole life.
	kstest::WithoutWriteAccess(folder.Path(), [&] {
		// The store is made and destroyed inside the call, so its write at the end also happens
		// without access.
		IWindowPrefs store(path);
		store.StoreRect("Settings", kDefault);
		return true;
	});
	EXPECT_EQ(ReadBytes(file), oldBytes);

	// A folder that does not exist at all: nothing written, nothing broken.
	BPath nowhere((folder / "missing/KestraneWindows").c_str());
	{
		IWindowPrefs store(nowhere);
		store.StoreRect("Settings", kDefault);
	}
	struct stat st;
	// The store does not create the missing folder either.
	EXPECT_NE(stat((folder / "missing").c_str(), &st), 0);
}


TEST_F(IWindowPrefsTest, WindowsOfSeveralThreadsStoreAndReadAtOnce)
{
	IWindowPrefs store(path);
	const int kThreads = 4;
	const int kRounds = 500;
	std::vector<std::thread> threads;
	for (int t = 0; t < kThreads; t++) {
		// t is captured by value because the loop goes on changing it. The store is shared by
		// reference and must outlive the threads, which the joins below ensure.
		threads.emplace_back([&store, t] {
			std::string name = "Window " + std::to_string(t);
			for (int i = 0; i < kRounds; i++) {
				// The frame is made of thread and round, so a stale value or another thread's
				// value shows up as a difference.
				store.StoreRect(name.c_str(), BRect(t, i, t + 10, i + 10));
				BRect got = store.GetRect(name.c_str(), kDefault);
				// Only this thread writes this key.
				if (got != BRect(t, i, t + 10, i + 10))
					ADD_FAILURE() << name << " lost round " << i;
				// The result is ignored: the call is there to read a key that thread 0 may be
				// writing at that moment.
				store.GetRect("Window 0", kDefault);
			}
		});
	}
	for (std::thread& thread : threads)
		thread.join();
	for (int t = 0; t < kThreads; t++) {
		std::string name = "Window " + std::to_string(t);
		// The last round is i = 499, which stored top 499 and bottom 499 + 10 = 509, that is
		// kRounds + 9.
		EXPECT_EQ(store.GetRect(name.c_str(), kDefault),
			BRect(t, kRounds - 1, t + 10, kRounds + 9));
	}
}

} // namespace
