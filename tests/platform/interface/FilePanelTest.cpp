/*
 * The file panel: what the host's dialog is asked to show, the choice
 * delivered as "refs" to the target, and the B_CANCEL that follows every
 * hiding.
 */
#include <FilePanel.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <functional>
#include <iterator>
#include <thread>

#include <AppDefs.h>
#include <Directory.h>
#include <Entry.h>
#include <Messenger.h>
#include <Path.h>
#include <Window.h>

#include "ControlsTestSupport.h"
#include "host/FilePanelHost.h"

using BPrivate::FilePanelRequest;
using kstest::Recorder;

KSTEST_CONTROLS_APP();


namespace {

const uint32 kChosen = 'pc_d';

// A provider that only records what it was asked, as the GTK one would
// show a dialog.
struct RecordingProvider : BPrivate::FilePanelProvider {
	virtual void
	ShowPanel(const FilePanelRequest& request) override
	{
		shown.push_back(request);
	}

	virtual void
	HidePanel(int32 id) override
	{
		hidden.push_back(id);
	}

	std::vector<FilePanelRequest> shown;
	std::vector<int32> hidden;
};


class FilePanelTest : public ::testing::Test {
protected:
	void
	SetUp() override
	{
		recorder = new Recorder;
		folder = std::make_unique<kstest::TempDir>("panel");
		file = *folder / "picture.png";
		int fd = open(file.c_str(), O_CREAT | O_WRONLY, 0644);
		ASSERT_GE(fd, 0);
		close(fd);
	}

	void
	TearDown() override
	{
		recorder->Stop();
	}

	BFilePanel*
	MakePanel(uint32 flavors)
	{
		BMessenger target(recorder);
		BMessage message(kChosen);
		return new BFilePanel(B_OPEN_PANEL, &target, NULL, flavors, false,
			&message, NULL, false, true);
	}

	entry_ref
	RefOf(const std::string& path)
	{
		entry_ref ref;
		BEntry(path.c_str()).GetRef(&ref);
		return ref;
	}

	Recorder* recorder = nullptr;
	std::unique_ptr<kstest::TempDir> folder;
	std::string file;
};

} // namespace


TEST_F(FilePanelTest, ShowAsksForWhatThePanelWasGiven)
{
	RecordingProvider provider;
	BPrivate::set_file_panel_provider(&provider);
	BFilePanel* panel = MakePanel(B_DIRECTORY_NODE);
	panel->SetButtonLabel(B_DEFAULT_BUTTON, "Select");
	panel->SetButtonLabel(B_CANCEL_BUTTON, "Not this one");
	// The window's title is the dialog's; any thread may lock it to set it.
	panel->Window();
	std::thread([panel] {
		ASSERT_EQ(panel->Window()->LockWithTimeout(1000000), B_OK);
		panel->Window()->SetTitle("Select directory");
		panel->Window()->Unlock();
	}).join();
	panel->SetPanelDirectory(folder->Path().c_str());

	EXPECT_FALSE(panel->IsShowing());
	panel->Show();
	panel->Show();
	EXPECT_TRUE(panel->IsShowing());

	// Showing twice asks once.
	ASSERT_EQ(provider.shown.size(), 1u);
	const FilePanelRequest request = provider.shown[0];
	EXPECT_TRUE(request.chooseDirectory);
	EXPECT_EQ(request.title, "Select directory");
	EXPECT_EQ(request.buttonLabel, "Select");
	BPath expected(folder->Path().c_str());
	EXPECT_EQ(request.directory, expected.Path());

	// Folders of the boot volume reach the dialog as host folders.
	panel->Hide();
	recorder->WaitFor(B_CANCEL);
	panel->SetPanelDirectory("/boot/home");
	panel->Show();
	ASSERT_EQ(provider.shown.size(), 2u);
	EXPECT_EQ(provider.shown[1].directory,
		kstest::ControlsEnvironment::volume->Path() + "/home");
	EXPECT_NE(provider.shown[1].id, request.id);
	int32 second = provider.shown[1].id;

	panel->Hide();
	EXPECT_EQ(provider.hidden, (std::vector<int32>{request.id, second}));
	EXPECT_FALSE(panel->IsShowing());
	// Hiding tells the target, with the message's code as "old_what".
	ASSERT_TRUE(recorder->WaitFor(B_CANCEL, 2));
	BMessage cancel = recorder->Last(B_CANCEL);
	uint32 oldWhat = 0;
	EXPECT_EQ(cancel.FindUInt32("old_what", &oldWhat), B_OK);
	EXPECT_EQ(oldWhat, kChosen);
	void* source = nullptr;
	EXPECT_EQ(cancel.FindPointer("source", &source), B_OK);
	EXPECT_EQ(source, panel);

	BPrivate::set_file_panel_provider(nullptr);
	delete panel;
}


TEST_F(FilePanelTest, AnswerDeliversTheRefThenHides)
{
	BFilePanel* panel = MakePanel(B_FILE_NODE);
	panel->Show();
	FilePanelRequest request;
	ASSERT_TRUE(BPrivate::file_panel_wait_showing(&request, 1000000));
	EXPECT_FALSE(request.chooseDirectory);

	EXPECT_EQ(BPrivate::file_panel_answer(request.id, file.c_str()), B_OK);
	ASSERT_TRUE(recorder->WaitFor(kChosen));
	ASSERT_TRUE(recorder->WaitFor(B_CANCEL));
	// The choice comes first, then the hiding.
	std::vector<uint32> whats = recorder->Whats();
	ASSERT_EQ(whats.size(), 2u);
	EXPECT_EQ(whats[0], kChosen);
	EXPECT_EQ(whats[1], (uint32)B_CANCEL);

	entry_ref ref;
	ASSERT_EQ(recorder->Last(kChosen).FindRef("refs", &ref), B_OK);
	EXPECT_EQ(ref, RefOf(file));
	EXPECT_FALSE(panel->IsShowing());
	EXPECT_TRUE(BPrivate::file_panel_showing().empty());

	// An answer to a showing that ended is refused and sends nothing.
	EXPECT_EQ(
		BPrivate::file_panel_answer(request.id, file.c_str()), B_BAD_VALUE);
	delete panel;
	EXPECT_EQ(recorder->Count(kChosen), 1u);
}


TEST_F(FilePanelTest, LinksAreDeliveredAsLinks)
{
	std::string link = *folder / "shortcut";
	ASSERT_EQ(symlink(file.c_str(), link.c_str()), 0);
	BFilePanel* panel = MakePanel(B_FILE_NODE);
	panel->Show();
	FilePanelRequest request;
	ASSERT_TRUE(BPrivate::file_panel_wait_showing(&request, 1000000));
	EXPECT_EQ(BPrivate::file_panel_answer(request.id, link.c_str()), B_OK);
	ASSERT_TRUE(recorder->WaitFor(kChosen));
	entry_ref ref;
	ASSERT_EQ(recorder->Last(kChosen).FindRef("refs", &ref), B_OK);
	EXPECT_STREQ(ref.name, "shortcut");
	delete panel;
}


TEST_F(FilePanelTest, CancelOnlyHidesAndThePanelShowsAgain)
{
	BFilePanel* panel = MakePanel(B_FILE_NODE);
	panel->Show();
	FilePanelRequest first;
	ASSERT_TRUE(BPrivate::file_panel_wait_showing(&first, 1000000));
	EXPECT_EQ(BPrivate::file_panel_answer(first.id, NULL), B_OK);
	ASSERT_TRUE(recorder->WaitFor(B_CANCEL));
	EXPECT_EQ(recorder->Count(kChosen), 0u);
	EXPECT_FALSE(panel->IsShowing());

	// The same panel shows again under a new id; a path whose folder does
	// not exist leaves it open.
	panel->Show();
	FilePanelRequest second;
	ASSERT_TRUE(BPrivate::file_panel_wait_showing(&second, 1000000));
	EXPECT_NE(second.id, first.id);
	EXPECT_EQ(BPrivate::file_panel_answer(
				  second.id, (*folder / "missing/file").c_str()),
		B_ENTRY_NOT_FOUND);
	EXPECT_TRUE(panel->IsShowing());

	// Deleting a showing panel hides it.
	delete panel;
	EXPECT_TRUE(recorder->WaitFor(B_CANCEL, 2));
	EXPECT_TRUE(BPrivate::file_panel_showing().empty());
}


TEST_F(FilePanelTest, EveryWayOfNamingTheStartFolder)
{
	RecordingProvider provider;
	BPrivate::set_file_panel_provider(&provider);
	BFilePanel* panel = MakePanel(B_FILE_NODE);
	std::string expected = BPath(folder->Path().c_str()).Path();
	entry_ref ref = RefOf(folder->Path());
	BEntry entry(folder->Path().c_str());
	BDirectory directory(folder->Path().c_str());

	const std::function<void()> ways[] = {
		[&] { panel->SetPanelDirectory(folder->Path().c_str()); },
		[&] { panel->SetPanelDirectory(&ref); },
		[&] { panel->SetPanelDirectory(&entry); },
		[&] { panel->SetPanelDirectory(&directory); },
	};
	for (size_t i = 0; i < std::size(ways); i++) {
		SCOPED_TRACE(i);
		panel->SetPanelDirectory("/");
		ways[i]();
		panel->Show();
		ASSERT_EQ(provider.shown.size(), i + 1);
		EXPECT_EQ(provider.shown.back().directory, expected);
		entry_ref back;
		panel->GetPanelDirectory(&back);
		EXPECT_EQ(back, ref);
		panel->Hide();
	}
	BPrivate::set_file_panel_provider(nullptr);
	delete panel;
}


// The application's quit closes every window, the panel's own too; the
// panel deleted afterwards must not reach for it.
TEST_F(FilePanelTest, PanelOutlivesItsWindow)
{
	BFilePanel* panel = MakePanel(B_FILE_NODE);
	BWindow* window = panel->Window();
	BMessenger messenger(window);
	ASSERT_TRUE(window->Lock());
	window->Quit();
	EXPECT_TRUE(kstest::WaitFor([&] { return !messenger.IsValid(); }))
		<< "the panel's window did not go";
	panel->Show();
	FilePanelRequest request;
	ASSERT_TRUE(BPrivate::file_panel_wait_showing(&request, 1000000));
	EXPECT_EQ(request.title, "Open");
	delete panel;
	EXPECT_TRUE(BPrivate::file_panel_showing().empty());
}
