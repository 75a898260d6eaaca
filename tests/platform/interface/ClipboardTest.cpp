/*
 * The system clipboard against the host's: text comes in with its zero
 * byte and goes out without it; Revert, the counts and the lock.
 */
#include <gtest/gtest.h>

#include <string.h>

#include <atomic>
#include <thread>

#include <Application.h>
#include <Clipboard.h>
#include <Cursor.h>
#include <InterfaceDefs.h>
#include <Message.h>

#include "EnvSupport.h"
#include "ScreenTestSupport.h"
#include "TestSupport.h"

using namespace screentest;

namespace {

std::string
TextOf(BMessage* data)
{
	const void* bytes = NULL;
	ssize_t size = 0;
	if (data->FindData("text/plain", B_MIME_TYPE, &bytes, &size) != B_OK)
		return "<none>";
	return std::string((const char*)bytes, size);
}

} // namespace


TEST(ClipboardTest, LockLoadsTheHostTextWithItsZeroByte)
{
	Host()->SetClipboardTextFromOutside("from elsewhere");
	BClipboard clipboard("system");
	EXPECT_EQ(clipboard.Data(), nullptr);
	ASSERT_TRUE(clipboard.Lock());
	ASSERT_NE(clipboard.Data(), nullptr);
	// "from elsewhere" has 14 characters; the length 15 takes in the literal's own terminator as
	// well.
	EXPECT_EQ(TextOf(clipboard.Data()), std::string("from elsewhere", 15));
	clipboard.Unlock();
	EXPECT_EQ(clipboard.Data(), nullptr);
	// Not locked: nothing may change.
	EXPECT_NE(clipboard.Clear(), B_OK);
	EXPECT_NE(clipboard.Commit(), B_OK);
}


TEST(ClipboardTest, CommitExportsTheTextWithoutItsZeroByte)
{
	ASSERT_TRUE(be_clipboard->Lock());
	uint32 before = be_clipboard->SystemCount();
	be_clipboard->Clear();
	BMessage* data = be_clipboard->Data();
	const char* url = "mailto:someone@example.com";
	// The extra byte stores the terminator with the text. The host is later expected to hold the
	// address alone, while the next Lock must give back all strlen(url) + 1 bytes.
	data->AddData("text/plain", B_MIME_TYPE, url, strlen(url) + 1);
	EXPECT_EQ(be_clipboard->Commit(), B_OK);
	EXPECT_GT(be_clipboard->SystemCount(), before);
	// Right after our own commit the two counts agree.
	EXPECT_EQ(be_clipboard->LocalCount(), be_clipboard->SystemCount());
	be_clipboard->Unlock();
	EXPECT_EQ(Host()->ClipboardText(), url);

	// What we committed comes back as it was, other fields included, while
	// nobody else changed the host clipboard.
	ASSERT_TRUE(be_clipboard->Lock());
	EXPECT_EQ(TextOf(be_clipboard->Data()), std::string(url, strlen(url) + 1));
	// Revert drops what was not committed.
	be_clipboard->Data()->AddInt32("scratch", 1);
	EXPECT_EQ(be_clipboard->Revert(), B_OK);
	EXPECT_FALSE(be_clipboard->Data()->HasInt32("scratch"));
	be_clipboard->Unlock();

	// Another program's copy replaces ours at the next Lock.
	Host()->SetClipboardTextFromOutside("newer");
	BClipboard other("system");
	ASSERT_TRUE(other.Lock());
	// Five characters and the zero byte make 6. A second BClipboard object reads this, so the new
	// text is not tied to be_clipboard.
	EXPECT_EQ(TextOf(other.Data()), std::string("newer", 6));
	other.Unlock();
}


TEST(ClipboardTest, LockKeepsOtherThreadsWaiting)
{
	BClipboard clipboard("system");
	ASSERT_TRUE(clipboard.Lock());
	std::atomic<bool> locked{false};
	// The thread makes its own object, so what keeps it out has to be the clipboard's name and not
	// the object.
	std::thread other([&] {
		BClipboard mine("system");
		mine.Lock();
		locked = true;
		mine.Unlock();
	});
	std::this_thread::sleep_for(std::chrono::milliseconds(50));
	EXPECT_FALSE(locked);
	// Nested locks balance.
	ASSERT_TRUE(clipboard.Lock());
	clipboard.Unlock();
	// The inner Unlock undoes only the second Lock. The other thread gets in after the outer one,
	// so join has to come after that or both threads would wait forever.
	EXPECT_TRUE(clipboard.IsLocked());
	clipboard.Unlock();
	other.join();
	EXPECT_TRUE(locked);
}


TEST(ClipboardTest, CursorDataAndTheBell)
{
	BCursor standard(B_HAND_CURSOR);
	EXPECT_TRUE(standard.IsSystemDefault());
	EXPECT_TRUE(*B_CURSOR_SYSTEM_DEFAULT == standard);
	EXPECT_TRUE(B_CURSOR_I_BEAM->IsIBeam());
	// The shape data: edge 16, depth 1.
	EXPECT_EQ(B_HAND_CURSOR[0], 16);
	EXPECT_EQ(B_HAND_CURSOR[1], 1);

	// A cursor of edge 16 and depth 1 takes 4 header bytes, 32 bytes of image and 32 of mask: 68.
	uint8 custom[68];
	memcpy(custom, B_HAND_CURSOR, sizeof(custom));
	custom[2] = 1;
	custom[3] = 2;
	BCursor link(custom);
	EXPECT_FALSE(link.IsSystemDefault());
	// Only header bytes 2 and 3, the hot spot, were set, and that alone must make the cursors
	// differ.
	EXPECT_TRUE(link != standard);

	// Compared as a difference, because the host may have counted beeps before this test.
	int32 beeps = Host()->BeepCount();
	beep();
	beep();
	EXPECT_EQ(Host()->BeepCount(), beeps + 2);
}


TEST(ClipboardTest, ApplicationCursorReachesTheHost)
{
	kstest::TempDir volume("screen");
	kstest::ScopedEnvAfterFonts boot("BEOS_BOOT_VOLUME", volume.Path().c_str());
	Host();
	BApplication* app = new BApplication("application/x-vnd.test-screen");
	uint8 custom[68];
	memcpy(custom, B_HAND_CURSOR, sizeof(custom));
	custom[4] = 0xff;

	// One of the two pointers is set in each step and picks the SetCursor overload. The order
	// makes every step change the kind, 2, 0, 1, 0, so a call that did nothing would show.
	struct Step {
		const void* data;
		const BCursor* cursor;
		int32 kind;
	} steps[] = {
		{custom, NULL, 2},
		{B_HAND_CURSOR, NULL, 0},
		{NULL, B_CURSOR_I_BEAM, 1},
		{NULL, B_CURSOR_SYSTEM_DEFAULT, 0},
	};
	for (const Step& step : steps) {
		if (step.cursor != NULL)
			app->SetCursor(step.cursor);
		else
			app->SetCursor(step.data);
		EXPECT_EQ(Host()->CursorKind(), step.kind);
	}
	// The last step left the system default in place, so the custom shape is set again before its
	// bytes are compared.
	app->SetCursor(custom);
	std::vector<uint8> shown = Host()->CursorData();
	ASSERT_EQ(shown.size(), 68u);
	EXPECT_EQ(memcmp(shown.data(), custom, 68), 0);
	delete app;
}
