/*
 * Shows file panels one after another on the real host and prints what
 * comes back, one line each: "chosen <path>" for a choice, "hidden" when a
 * panel hides, "done" at the end.
 *
 *   file_panel_probe FOLDER WORKING-FOLDER
 *
 * First a folder panel titled "Pick folder" with the button "Use", starting
 * in FOLDER; after it hides, a file panel titled "Pick file" with the button
 * "Take", given no folder, so that it starts in the current directory,
 * WORKING-FOLDER; after that hides, the folder panel once more, which the
 * program hides by itself 3 seconds later.
 */
#include <stdio.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <Application.h>
#include <Entry.h>
#include <FilePanel.h>
#include <Message.h>
#include <Messenger.h>
#include <Path.h>
#include <Window.h>

namespace {

const uint32 kChosen = 'chos';
const uint32 kHideNow = 'hide';


class Probe : public BApplication {
public:
	explicit Probe(const char* folder)
		: BApplication("application/x-vnd.ks-file-panel-probe"),
		  folder(folder)
	{
	}

	// The panels go before the application quits its windows: a panel's
	// own window is among them, and a panel deleted after it was quit
	// would lock a window that is gone.
	bool
	QuitRequested() override
	{
		delete folderPanel;
		folderPanel = nullptr;
		delete filePanel;
		filePanel = nullptr;
		return BApplication::QuitRequested();
	}

	void
	ReadyToRun() override
	{
		// A window of its own brings up the host, as in any program.
		window = new BWindow(BRect(40, 40, 239, 139), "Panel probe",
			B_TITLED_WINDOW, B_QUIT_ON_WINDOW_CLOSE);
		window->Show();

		folderPanel = Make(B_DIRECTORY_NODE, "Pick folder", "Use");
		filePanel = Make(B_FILE_NODE, "Pick file", "Take");
		folderPanel->SetPanelDirectory(folder);
		folderPanel->Show();
	}

	void
	MessageReceived(BMessage* message) override
	{
		switch (message->what) {
			case kChosen:
			{
				entry_ref ref;
				BPath path;
				if (message->FindRef("refs", &ref) == B_OK
					&& path.SetTo(&ref) == B_OK)
					Print("chosen", path.Path());
				else
					Print("chosen", "(no refs)");
				break;
			}
			case B_CANCEL:
				Print("hidden", nullptr);
				Next();
				break;
			case kHideNow:
				if (folderPanel != nullptr)
					folderPanel->Hide();
				break;
			default:
				BApplication::MessageReceived(message);
		}
	}

private:
	BFilePanel*
	Make(uint32 flavors, const char* title, const char* label)
	{
		BMessenger self(this);
		BMessage chosen(kChosen);
		BFilePanel* panel =
			new BFilePanel(B_OPEN_PANEL, &self, NULL, flavors, false, &chosen);
		panel->SetButtonLabel(B_DEFAULT_BUTTON, label);
		if (panel->Window()->Lock()) {
			panel->Window()->SetTitle(title);
			panel->Window()->Unlock();
		}
		return panel;
	}

	void
	Next()
	{
		step++;
		if (step == 1)
			filePanel->Show();
		else if (step == 2) {
			folderPanel->Show();
			std::thread([] {
				std::this_thread::sleep_for(std::chrono::seconds(3));
				be_app->PostMessage(kHideNow);
			}).detach();
		} else {
			Print("done", nullptr);
			PostMessage(B_QUIT_REQUESTED);
		}
	}

	static void
	Print(const char* what, const char* path)
	{
		if (path != nullptr)
			printf("%s %s\n", what, path);
		else
			printf("%s\n", what);
		fflush(stdout);
	}

	const char* folder;
	BWindow* window = nullptr;
	BFilePanel* folderPanel = nullptr;
	BFilePanel* filePanel = nullptr;
	int step = 0;
};

} // namespace


int
main(int argc, char** argv)
{
	if (argc != 3) {
		fprintf(stderr, "usage: file_panel_probe FOLDER WORKING-FOLDER\n");
		return 2;
	}
	if (chdir(argv[2]) != 0) {
		perror(argv[2]);
		return 2;
	}
	Probe* probe = new Probe(argv[1]);
	probe->Run();
	delete probe;
	return 0;
}
