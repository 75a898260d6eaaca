/*
 * Path fields: the file panel in its three modes, the folder it starts in,
 * the chosen entry's path, dropped entries, and one panel per field.
 */
#include "IPathControl.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <Autolock.h>
#include <Button.h>
#include <Entry.h>
#include <FilePanel.h>
#include <Message.h>

#include "host/FilePanelHost.h"
#include "host/HeadlessHost.h"
#include "IVGroup.h"
#include "LayoutTestSupport.h"

using BPrivate::FilePanelRequest;

// Every test shows an IPathControl in a real window and drives it from outside: it presses the
// button, answers the file panel by its request id, or delivers a drop. Open builds the window and
// must run first, since the other helpers use the window and the control it stores. The window
// handles its messages in its own thread, so the tests lock it around each direct access to the
// control and poll with WaitFor for results that arrive later. TearDown answers leftover panels
// before it closes the window.
KSTEST_VIEW_APP();


namespace {

class IPathControlTest : public testing::Test {
protected:
	void
	Open(int32 mode, const std::string& text = "")
	{
		IVGroup* root = new IVGroup(0, 1);
		control = new IPathControl("Image path", text.c_str(), mode);
		root->AddChild(control);
		window = kstest::ShowInWindow(root);
	}

	virtual void
	TearDown() override
	{
		// Answer whatever is still open, so that no panel outlives its test.
		for (const FilePanelRequest& request : BPrivate::file_panel_showing())
			BPrivate::file_panel_answer(request.id, NULL);
		// Still NULL when a test never called Open, and NULL again when a test closed its window
		// itself.
		if (window != NULL)
			kstest::CloseWindow(window);
	}

	// Presses "Select" as a click would.
	void
	PressSelect()
	{
		BAutolock lock(window);
		// The button is expected as the second child, after the text field. If the order changes,
		// the cast yields NULL and the assertion ends only this helper, not the test that called
		// it.
		BButton* select = dynamic_cast<BButton*>(control->ChildAt(1));
		ASSERT_NE(select, nullptr);
		select->Invoke();
	}

	std::string
	Text()
	{
		// The text is copied into the returned string while the lock is held, so callers can
		// compare it after the window has gone on working.
		BAutolock lock(window);
		return control->Text();
	}

	std::string
	Folder()
	{
		return folder.Path();
	}

	kstest::TempDir folder{"pathcontrol"};
	BWindow* window = NULL;
	IPathControl* control = NULL;
};

} // namespace


TEST_F(IPathControlTest, PanelChoosesAFileWithMode0)
{
	std::string picture = folder / "picture.png";
	std::ofstream(picture) << "png";
	Open(0);

	PressSelect();
	FilePanelRequest request;
	ASSERT_TRUE(BPrivate::file_panel_wait_showing(&request, 5000000));
	EXPECT_FALSE(request.chooseDirectory);
	EXPECT_EQ(request.title, "Select file");
	EXPECT_EQ(request.buttonLabel, "Select");
	EXPECT_EQ(request.directory, "");

	ASSERT_EQ(BPrivate::file_panel_answer(request.id, picture.c_str()), B_OK);
	// The answer reaches the field through messages, so the text is polled rather than read once.
	EXPECT_TRUE(kstest::WaitFor([&] { return Text() == picture; }));
}


TEST_F(IPathControlTest, AnyOtherModeChoosesAFolder)
{
	// 2 stands for every mode other than 0 and 1, which have tests of their own.
	Open(2);
	PressSelect();
	FilePanelRequest request;
	ASSERT_TRUE(BPrivate::file_panel_wait_showing(&request, 5000000));
	EXPECT_TRUE(request.chooseDirectory);
	EXPECT_EQ(request.title, "Select directory");

	ASSERT_EQ(BPrivate::file_panel_answer(request.id, Folder().c_str()), B_OK);
	EXPECT_TRUE(kstest::WaitFor([&] { return Text() == Folder(); }));
}


TEST_F(IPathControlTest, Mode1MakesSelectDoNothing)
{
	Open(1);
	PressSelect();
	FilePanelRequest request;
	// This wait is meant to run out, and a passing test spends all of it, hence a limit far below
	// the 5000000 used where a panel is expected.
	EXPECT_FALSE(BPrivate::file_panel_wait_showing(&request, 300000));
	BAutolock lock(window);
	EXPECT_EQ(control->Panel(), nullptr);
}


TEST_F(IPathControlTest, PanelStartsWhereTheTextPoints)
{
	std::filesystem::create_directories(folder / "sub");
	std::ofstream(folder / "sub/file") << "x";
	struct Case {
		const char* what;
		std::string text;
		std::string expected;
	};
	const Case cases[] = {
		{"a file: its folder", folder / "sub/file", folder / "sub"},
		{"a folder: that folder", folder / "sub", folder / "sub"},
		{"nothing there: the parent", folder / "sub/missing.png",
			folder / "sub"},
		{"empty: no start folder", "", ""},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		Open(0, c.text);
		PressSelect();
		FilePanelRequest request;
		ASSERT_TRUE(BPrivate::file_panel_wait_showing(&request, 5000000));
		EXPECT_EQ(request.directory, c.expected);
		// Each round leaves neither a panel nor a window behind, because the next Open overwrites
		// both pointers. Clearing window also keeps TearDown from closing the last one a second
		// time.
		BPrivate::file_panel_answer(request.id, NULL);
		kstest::CloseWindow(window);
		window = NULL;
	}
}


TEST_F(IPathControlTest, SelectTwiceKeepsOnePanel)
{
	Open(0);
	PressSelect();
	FilePanelRequest first;
	ASSERT_TRUE(BPrivate::file_panel_wait_showing(&first, 5000000));
	BFilePanel* panel;
	{
		BAutolock lock(window);
		panel = control->Panel();
	}
	// The first request has to be finished before the second press, so that a new showing can be
	// told from the old one by its id.
	ASSERT_EQ(BPrivate::file_panel_answer(first.id, NULL), B_OK);

	PressSelect();
	EXPECT_TRUE(kstest::WaitFor([&] {
		// The size is tested first, as an empty list has no element 0. A new id shows that the
		// panel was opened again, while the pointer compared below shows that the field reused its
		// BFilePanel object.
		return BPrivate::file_panel_showing().size() == 1
			&& BPrivate::file_panel_showing()[0].id != first.id;
	}));
	BAutolock lock(window);
	EXPECT_EQ(control->Panel(), panel);
}


TEST_F(IPathControlTest, SetEnabledReachesTheFieldAndTheButton)
{
	Open(0);
	BAutolock lock(window);
	control->SetEnabled(false);
	EXPECT_FALSE(control->TextControl()->IsEnabled());
	BButton* select = dynamic_cast<BButton*>(control->ChildAt(1));
	ASSERT_NE(select, nullptr);
	EXPECT_FALSE(select->IsEnabled());
}


TEST_F(IPathControlTest, DroppedLinkGivesTheLinksOwnPath)
{
	std::string target = folder / "target.png";
	std::string link = folder / "link.png";
	std::ofstream(target) << "png";
	// Link and target have different names in the same folder, so a path resolved through the link
	// would end in target.png and fail the comparison.
	ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
	Open(0, "typed");
	host::HeadlessHost* headless = host::HeadlessHost::Current();

	// Onto the label and onto the text box of the field.
	BPoint onLabel;
	BPoint onText;
	{
		BAutolock lock(window);
		RefTextControl* field = control->TextControl();
		BRect bounds = field->Bounds();
		float middle = (bounds.top + bounds.bottom) / 2;
		// Drops are aimed in screen coordinates. 2 from the left edge hits the label, 5 short of
		// the right edge hits the text box.
		onLabel = field->ConvertToScreen(BPoint(2, middle));
		onText = field->ConvertToScreen(BPoint(bounds.right - 5, middle));
	}
	for (BPoint where : {onLabel, onText}) {
		SCOPED_TRACE(where.x);
		{
			BAutolock lock(window);
			// Without this reset the second round would find the link's path left by the first and
			// pass even if its drop did nothing.
			control->TextControl()->SetText("typed");
		}
		ASSERT_EQ(headless->DropFiles({link}, where), B_OK);
		EXPECT_TRUE(kstest::WaitFor([&] { return Text() == link; }));
	}
}


TEST_F(IPathControlTest, OnlyADroppedEntryReplacesTheText)
{
	std::string picture = folder / "picture.png";
	std::ofstream(picture) << "png";
	Open(0, "typed");
	entry_ref ref;
	ASSERT_EQ(get_ref_for_path(picture.c_str(), &ref), B_OK);

	// Sent, not dropped: ignored.
	BMessage sent(B_SIMPLE_DATA);
	sent.AddRef("refs", &ref);
	// The entry is valid, so only the missing drop can be the reason for ignoring it.
	window->PostMessage(&sent, control->TextControl());

	// Dropped without an entry (a text clipping): the typed path stays.
	BMessage drop(host::kMsgHostDrop);
	BMessage clipping(B_SIMPLE_DATA);
	clipping.AddString("text/plain", "some text");
	drop.AddMessage("message", &clipping);
	BPoint where;
	{
		BAutolock lock(window);
		where = control->TextControl()->ConvertToScreen(BPoint(2, 5));
	}
	drop.AddPoint("screen_where", where);
	drop.AddPoint("offset", BPoint(0, 0));
	window->PostMessage(&drop);

	// An unchanged text gives nothing to poll for, so both messages have to be handled before the
	// check.
	ASSERT_TRUE(host::HeadlessHost::Current()->Settle());
	EXPECT_EQ(Text(), "typed");
}
