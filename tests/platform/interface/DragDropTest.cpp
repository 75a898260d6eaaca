/*
 * Drag and drop on the headless host: the drag takes its image, the view
 * under the pointer hears of the drag and receives the drop, replies reach
 * the source, and a file manager accepts a negotiated drag into a folder.
 */
#include <gtest/gtest.h>

#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <vector>

#include <AppDefs.h>
#include <Bitmap.h>
#include <Entry.h>
#include <Message.h>
#include <View.h>
#include <Window.h>

#include "ScreenTestSupport.h"
#include "TestSupport.h"

using namespace screentest;

namespace {

// Runs whole drags through the headless host's pointer and checks both ends. A press makes
// SourceView start the drag, moving over TargetView makes it note the drag, and a release or a
// file manager's drop ends it, after which a reply travels back to the source. The views run in
// their windows' threads and leave copies of what they receive in an Inbox, which the test thread
// reads. The test lets a window settle after a press before it relies on the drag, because the
// drag begins only once MouseDown has run.
const uint32 kReplyCode = 'rply';


// Shared between the window threads that add messages and the test thread that looks for them, so
// the list is touched only under the lock. Messages are never removed: a search returns the oldest
// match, and the same one again next time.
class Inbox {
public:
	void
	Add(const BMessage& message)
	{
		std::lock_guard<std::mutex> guard(lock);
		messages.push_back(message);
	}

	bool
	Find(uint32 what, BMessage* out)
	{
		std::lock_guard<std::mutex> guard(lock);
		for (const BMessage& message : messages) {
			if (message.what == what) {
				*out = message;
				return true;
			}
		}
		return false;
	}

	bool
	WaitFor(uint32 what, BMessage* out)
	{
		// Find takes the lock anew for each try, so a window thread can add the awaited message in
		// between. When the time runs out, out is left as it was.
		return kstest::WaitFor([&] { return Find(what, out); });
	}

private:
	std::mutex lock;
	std::vector<BMessage> messages;
};


// Starts a drag of a half-transparent 20 × 10 image on a press.
class SourceView : public BView {
public:
	SourceView(Inbox* messages, bool offerCopy)
		: BView(BRect(0, 0, 99, 99), "source", B_FOLLOW_NONE, B_WILL_DRAW),
		  inbox(messages),
		  copy(offerCopy)
	{
	}

	virtual void
	MouseDown(BPoint) override
	{
		// As a link does: the release comes here wherever it happens.
		SetMouseEventMask(B_POINTER_EVENTS, 0);
		BMessage drag(B_MIME_DATA);
		// These fields offer the data as a file to be copied. Without them the drag carries only
		// its text, and the file manager's drop is refused with B_NOT_ALLOWED.
		if (copy) {
			drag.AddInt32("be:actions", B_COPY_TARGET);
			drag.AddString("be:types", "application/octet-stream");
			drag.AddString("be:filetypes", "application/x-vnd.Be-bookmark");
			drag.AddString("be:clip_name", "Link");
		}
		// The length is 19 characters and the closing zero byte; the drop test checks for the same
		// 20.
		drag.AddData("text/plain", B_MIME_TYPE, "http://example.com/", 20);
		// The edges of a BRect are inclusive, so 0 to 19 and 0 to 9 make 20 by 10 pixels.
		BBitmap* image = new BBitmap(BRect(0, 0, 19, 9), B_RGBA32);
		uint8* bits = (uint8*)image->Bits();
		for (int32 i = 0; i < image->BitsLength(); i += 4) {
			// B_RGBA32 stores blue, green, red, alpha in memory, so this is full red at about half
			// opacity.
			bits[i] = 0;
			bits[i + 1] = 0;
			bits[i + 2] = 255;
			bits[i + 3] = 128;
		}
		// The image is the drag's now; the message stays the caller's.
		DragMessage(&drag, image, B_OP_ALPHA, BPoint(5, 5), this);
	}

	virtual void
	MouseUp(BPoint) override
	{
		inbox->Add(BMessage('mup '));
	}

	virtual void
	MessageReceived(BMessage* message) override
	{
		// DragMessage named this view as the one to reply to, so the answers to the drag arrive
		// here.
		inbox->Add(*message);
	}

	// Not owned: the test's Inbox has to outlive the view.
	Inbox* inbox;
	bool copy;
};


class TargetView : public BView {
public:
	TargetView(Inbox* messages)
		: BView(BRect(0, 0, 99, 99), "target", B_FOLLOW_NONE, B_WILL_DRAW),
		  inbox(messages)
	{
	}

	virtual void
	MouseMoved(BPoint, uint32, const BMessage* dragged) override
	{
		if (dragged != NULL) {
			// The drag's code is wrapped in a message of its own, so that a search for B_MIME_DATA
			// finds the drop and not the hovering before it.
			BMessage seen('seen');
			seen.AddInt32("what", (int32)dragged->what);
			inbox->Add(seen);
		}
	}

	virtual void
	MessageReceived(BMessage* message) override
	{
		if (!message->WasDropped()) {
			BView::MessageReceived(message);
			return;
		}
		BPoint offset;
		BPoint point = message->DropPoint(&offset);
		// The points are added to a copy; the message as delivered is still needed to send the
		// reply.
		BMessage dropped(*message);
		dropped.AddPoint("test:point", point);
		dropped.AddPoint("test:offset", offset);
		// Stored before replying, so once the source has the reply the drop is already in the
		// Inbox.
		inbox->Add(dropped);
		message->SendReply(kReplyCode);
	}

	Inbox* inbox;
};

} // namespace


TEST(DragDropTest, DropReachesTheViewUnderThePointerAndRepliesTheSource)
{
	// Declared before the windows and so destroyed after them, because the views keep plain
	// pointers to these.
	Inbox sourceInbox;
	Inbox targetInbox;
	ShownWindow source(BRect(100, 100, 199, 199), [&](BWindow* window) {
		window->AddChild(new SourceView(&sourceInbox, true));
	});
	ShownWindow target(BRect(400, 100, 499, 199), [&](BWindow* window) {
		window->AddChild(new TargetView(&targetInbox));
	});

	// The window starts at (100, 100), so this is the middle of the source view, at (50, 50)
	// inside it.
	Host()->MovePointer(BPoint(150, 150));
	Host()->PressButtons(B_PRIMARY_MOUSE_BUTTON);
	source.Settle();
	ASSERT_TRUE(Host()->IsDragging());
	BMessage dragged;
	ASSERT_TRUE(Host()->GetDragMessage(&dragged));
	EXPECT_EQ(dragged.what, (uint32)B_MIME_DATA);
	// The system adds the buttons that hold the drag.
	int32 buttons = 0;
	EXPECT_EQ(dragged.FindInt32("buttons", &buttons), B_OK);
	EXPECT_EQ(buttons, B_PRIMARY_MOUSE_BUTTON);
	EXPECT_EQ(Host()->DragHotSpot(), BPoint(5, 5));
	EXPECT_EQ(Host()->DragMode(), B_OP_ALPHA);
	EXPECT_EQ(Host()->DragImageBounds(), BRect(0, 0, 19, 9));
	rgb_color pixel = Host()->DragImagePixel(3, 3);
	// The image was filled with red 255 and alpha 128; the tolerances leave room for rounding.
	EXPECT_NEAR(pixel.alpha, 128, 1);
	EXPECT_NEAR(pixel.red, 255, 2);

	Host()->MovePointer(BPoint(420, 130));
	target.Settle();
	BMessage seen;
	// Find is enough here, as the target has settled and must have seen the move by now.
	ASSERT_TRUE(targetInbox.Find('seen', &seen));
	int32 seenWhat = 0;
	seen.FindInt32("what", &seenWhat);
	EXPECT_EQ(seenWhat, (int32)B_MIME_DATA);

	Host()->ReleaseButtons(B_PRIMARY_MOUSE_BUTTON);
	target.Settle();
	EXPECT_FALSE(Host()->IsDragging());
	BMessage dropped;
	ASSERT_TRUE(targetInbox.WaitFor(B_MIME_DATA, &dropped));
	BPoint point;
	BPoint offset;
	dropped.FindPoint("test:point", &point);
	dropped.FindPoint("test:offset", &offset);
	// The drop point is in screen coordinates: inside the view the same spot would be (20, 30).
	EXPECT_EQ(point, BPoint(420, 130));
	EXPECT_EQ(offset, BPoint(5, 5));
	const void* text = NULL;
	ssize_t size = 0;
	EXPECT_EQ(dropped.FindData("text/plain", B_MIME_TYPE, &text, &size), B_OK);
	EXPECT_EQ(size, 20);

	// The receiver's reply reaches the source's replyTo; the source also
	// sees its button go up.
	BMessage reply;
	ASSERT_TRUE(sourceInbox.WaitFor(kReplyCode, &reply));
	BMessage up;
	EXPECT_TRUE(sourceInbox.WaitFor('mup ', &up));
}


TEST(DragDropTest, FileManagerAcceptsANegotiatedDragIntoAFolder)
{
	kstest::TempDir folder("drop");
	Inbox inbox;
	ShownWindow source(BRect(100, 100, 199, 199), [&](BWindow* window) {
		window->AddChild(new SourceView(&inbox, true));
	});
	Host()->MovePointer(BPoint(150, 150));
	Host()->PressButtons(B_PRIMARY_MOUSE_BUTTON);
	source.Settle();
	ASSERT_TRUE(Host()->IsDragging());

	// Names that are not one plain entry of the folder write nothing.
	const char* refused[] = {"..", ".", "a/b", "../escape", ""};
	// One drag serves all the names, so a refusal must not end it; the accepted name further down
	// still needs it.
	for (const char* name : refused) {
		EXPECT_EQ(
			Host()->DropIntoFolder(folder.Path().c_str(), name), B_BAD_VALUE)
			<< name;
	}
	struct stat info;
	// The folder's parent is checked too, since that is where "../escape" would have ended up.
	EXPECT_NE(stat((folder.Path() + "/../escape").c_str(), &info), 0);
	EXPECT_TRUE(Host()->IsDragging());

	ASSERT_EQ(Host()->DropIntoFolder(folder.Path().c_str(), "Link"), B_OK);
	std::string path = folder.Path() + "/Link";
	ASSERT_EQ(stat(path.c_str(), &info), 0);
	// The drop only creates the file. The source is told where it is, but SourceView just records
	// that reply and writes nothing.
	EXPECT_EQ(info.st_size, 0);
	EXPECT_FALSE(Host()->IsDragging());

	BMessage reply;
	// The reply's code is the action agreed on, and its "directory" and "name" say where the file
	// was made.
	ASSERT_TRUE(inbox.WaitFor(B_COPY_TARGET, &reply));
	entry_ref directory;
	entry_ref expected;
	ASSERT_EQ(reply.FindRef("directory", &directory), B_OK);
	ASSERT_EQ(get_ref_for_path(folder.Path().c_str(), &expected), B_OK);
	EXPECT_TRUE(directory == expected);
	const char* name = NULL;
	EXPECT_EQ(reply.FindString("name", &name), B_OK);
	EXPECT_STREQ(name, "Link");
	BMessage up;
	// The test never releases the button itself; the accepted drop alone must bring the source its
	// MouseUp.
	EXPECT_TRUE(inbox.WaitFor('mup ', &up));
}


TEST(DragDropTest, FileManagerRefusesADragWithoutCopy)
{
	kstest::TempDir folder("drop");
	Inbox inbox;
	ShownWindow source(BRect(100, 100, 199, 199), [&](BWindow* window) {
		window->AddChild(new SourceView(&inbox, false));
	});
	Host()->MovePointer(BPoint(150, 150));
	Host()->PressButtons(B_PRIMARY_MOUSE_BUTTON);
	source.Settle();
	EXPECT_EQ(
		Host()->DropIntoFolder(folder.Path().c_str(), "Link"), B_NOT_ALLOWED);
	struct stat info;
	EXPECT_NE(stat((folder.Path() + "/Link").c_str(), &info), 0);
	// The refusal did not come from a finished drag, so the button is let go here to end it before
	// the last check.
	Host()->ReleaseButtons(B_PRIMARY_MOUSE_BUTTON);
	source.Settle();
	EXPECT_FALSE(Host()->IsDragging());
	// With no drag under way the same call fails with B_ERROR, which sets it apart from a drag
	// that does not offer a copy.
	EXPECT_EQ(Host()->DropIntoFolder(folder.Path().c_str(), "Link"), B_ERROR);
}


TEST(DragDropTest, FilesFromAFileManagerArriveAsRefs)
{
	kstest::TempDir folder("files");
	std::string path = folder.Path() + "/dropped.txt";
	// An empty file will do, as only its entry_ref is compared.
	FILE* file = fopen(path.c_str(), "w");
	ASSERT_NE(file, nullptr);
	fclose(file);

	Inbox inbox;
	ShownWindow target(BRect(400, 100, 499, 199),
		[&](BWindow* window) { window->AddChild(new TargetView(&inbox)); });
	// No press or move comes first: the files come from outside and land at (10, 10) inside the
	// target view.
	ASSERT_EQ(Host()->DropFiles({path}, BPoint(410, 110)), B_OK);
	BMessage dropped;
	ASSERT_TRUE(inbox.WaitFor(B_SIMPLE_DATA, &dropped));
	entry_ref ref;
	entry_ref expected;
	ASSERT_EQ(dropped.FindRef("refs", &ref), B_OK);
	ASSERT_EQ(get_ref_for_path(path.c_str(), &expected), B_OK);
	EXPECT_TRUE(ref == expected);
	BPoint point;
	dropped.FindPoint("test:point", &point);
	EXPECT_EQ(point, BPoint(410, 110));
	// Nowhere to drop: refused.
	EXPECT_EQ(Host()->DropFiles({path}, BPoint(1200, 1000)), B_BAD_VALUE);
}
