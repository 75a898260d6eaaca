/*
 * IPathControl and RefTextControl: a path field with a file panel.
 */
#include "IPathControl.h"

#include <sys/stat.h>

#include <Entry.h>
#include <FilePanel.h>
#include <Message.h>
#include <Messenger.h>
#include <Path.h>
#include <Window.h>

#include "IButton.h"


// The full path of the first entry under "refs", links not followed.
static bool
FirstRefPath(BMessage* message, BPath* path)
{
	entry_ref ref;
	if (message->FindRef("refs", &ref) != B_OK)
		return false;
	BEntry entry(&ref, false);
	return entry.GetPath(path) == B_OK;
}


RefTextControl::RefTextControl(const char* labelText, const char* text)
	: ITextControl(labelText, text, NULL, NULL, 1.0)
{
}


RefTextControl::~RefTextControl()
{
}


void
RefTextControl::MessageReceived(BMessage* message)
{
	if (message->what != B_SIMPLE_DATA) {
		ITextControl::MessageReceived(message);
		return;
	}

	// Only a drop counts; a drop without an entry (a text clipping, say)
	// leaves the typed path alone.
	BPath path;
	if (message->WasDropped() && FirstRefPath(message, &path))
		SetText(path.Path());
}


IPathControl::IPathControl(const char* label, const char* text, int32 which)
	: IHGroup(2.0, 1.0, 0),
	  textControl(new RefTextControl(label, text)),
	  selectButton(new IButton("Select", new BMessage(kPathSelect), this, 0)),
	  panel(NULL),
	  mode(which)
{
	// With weight 0 the button keeps its width and the field takes the rest.
	AddChild(textControl);
	AddChild(selectButton);
}


IPathControl::~IPathControl()
{
	delete panel;
}


const char*
IPathControl::Text() const
{
	return textControl->Text();
}


void
IPathControl::SetEnabled(bool enabled)
{
	textControl->SetEnabled(enabled);
	selectButton->SetEnabled(enabled);
}


void
IPathControl::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case kPathChosen:
		{
			BPath path;
			if (FirstRefPath(message, &path))
				textControl->SetText(path.Path());
			break;
		}
		case kPathSelect:
			if (mode != 1)
				ShowPanel();
			break;
		default:
			IHGroup::MessageReceived(message);
	}
}


void
IPathControl::ShowPanel()
{
	if (panel == NULL) {
		BMessenger target(this);
		BMessage chosen(kPathChosen);
		panel = new BFilePanel(B_OPEN_PANEL, &target, NULL,
			mode != 0 ? B_DIRECTORY_NODE : B_FILE_NODE, false, &chosen, NULL,
			false, true);
		panel->SetButtonLabel(B_DEFAULT_BUTTON, "Select");
		if (BWindow* window = panel->Window()) {
			if (window->Lock()) {
				window->SetTitle(
					mode != 0 ? "Select directory" : "Select file");
				window->Unlock();
			}
		}
	}

	// Start where the text points: a folder itself, the parent of a file or
	// of a path that names nothing. An empty text gives no folder, and a
	// folder that cannot be told leaves the panel where it was.
	const char* text = Text();
	if (text != NULL && text[0] != '\0') {
		BEntry entry(text, false);
		struct stat status;
		if (!entry.Exists()) {
			BPath parent;
			if (BPath(text).GetParent(&parent) == B_OK)
				panel->SetPanelDirectory(parent.Path());
		} else if (entry.GetStat(&status) == B_OK) {
			if (S_ISDIR(status.st_mode))
				panel->SetPanelDirectory(text);
			else {
				BEntry parent;
				if (entry.GetParent(&parent) == B_OK)
					panel->SetPanelDirectory(&parent);
			}
		}
	}

	panel->Show();
}
