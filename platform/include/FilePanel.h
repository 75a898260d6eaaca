/*
 * BFilePanel: a dialog in which the user picks a file or a folder. The
 * choice is sent to the target as "refs"; every time the panel hides, the
 * target gets B_CANCEL with "old_what" and "source".
 */
#ifndef FILE_PANEL_H
#define FILE_PANEL_H

#include <Entry.h>
#include <StorageDefs.h>

class BDirectory;
class BMessage;
class BMessenger;
class BWindow;

enum file_panel_mode { B_OPEN_PANEL = 0, B_SAVE_PANEL = 1 };

enum file_panel_button { B_CANCEL_BUTTON = 0, B_DEFAULT_BUTTON = 1 };

class BRefFilter;


class BFilePanel {
public:
	// target NULL: the application; directory NULL: the current folder;
	// nodeFlavors 0: files. The message is copied; a NULL message means
	// B_REFS_RECEIVED.
	BFilePanel(file_panel_mode mode = B_OPEN_PANEL, BMessenger* target = NULL,
		const entry_ref* directory = NULL, uint32 nodeFlavors = 0,
		bool allowMultipleSelection = true, BMessage* message = NULL,
		BRefFilter* filter = NULL, bool modal = false,
		bool hideWhenDone = true);
	virtual ~BFilePanel();

	// Returns at once: the dialog runs on its own.
	void Show();
	void Hide();
	bool IsShowing() const;

	// The panel's window; lock it to set the dialog's title with SetTitle.
	BWindow* Window() const;

	void SetTarget(BMessenger target);
	void SetMessage(BMessage* message);

	void SetPanelDirectory(const entry_ref* ref);
	void SetPanelDirectory(const BEntry* entry);
	void SetPanelDirectory(const BDirectory* directory);
	void SetPanelDirectory(const char* path);
	void GetPanelDirectory(entry_ref* ref) const;

	void SetButtonLabel(file_panel_button button, const char* label);
	void SetHideWhenDone(bool on);
	bool HidesWhenDone() const;

	file_panel_mode PanelMode() const;

private:
	struct Data;

	Data* data;
};

#endif // FILE_PANEL_H
