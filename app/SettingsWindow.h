/*
 * The settings window: the one working window of the program. It edits
 * every option of Kestrane, stores them in the settings file and installs or
 * removes the replicant and the input-server filter.
 */
#ifndef SETTINGS_WINDOW_H
#define SETTINGS_WINDOW_H

#include <array>

#include <Message.h>
#include <String.h>

#include "IList.h"
#include "IWindow.h"
#include "SettingsForm.h"

class BDeskbar;
class IHotKeyControl;
struct entry_ref;


// The window's commands. The values are a contract between the controls and
// MessageReceived: never renumber them.
enum {
	MSG_INSTALL = 0,
	MSG_DEFAULT = 1,
	MSG_REVERT = 2,
	MSG_SAVE = 3,
	MSG_TITLE_ONLY = 4,
	MSG_CORNER_ONLY = 5,
	MSG_ALWAYS_ON_TOP = 6,
	MSG_AUTO_BACK = 7,
	MSG_SWITCH_MODE = 8,
	MSG_WORKSPACE = 9,
	MSG_NAME = 10,
	MSG_DOCUMENTATION = 11,
	MSG_HOME = 12,
	MSG_MAIL = 13,
};


// The window reads and writes the form's controls by their names in
// SettingsControls, which BuildSettingsForm fills.
class SettingsWindow : public IWindow, private SettingsControls {
public:
	SettingsWindow();
	virtual ~SettingsWindow() override;

	virtual void MessageReceived(BMessage* message) override;

	// The settings file: GetSettings replaces the record by the file's
	// message (false when the file cannot be opened); PutSettings writes the
	// form's values (false when the file cannot be written). Both run in the
	// window's thread.
	bool GetSettings();
	bool PutSettings();

	// Copies the record into the controls, then re-establishes the form's
	// invariants.
	void SetupSettings();

private:
	void BuildForm();
	void SetInstallLabel(bool installed);

	// Installation of the replicant and the filter.
	static void MakeReplicantRef(entry_ref* ref);
	static bool IsInstalled(BDeskbar& deskbar);
	static void Install(BDeskbar& deskbar, const entry_ref& replicant);
	static void Uninstall(BDeskbar& deskbar);
	static void RefreshReplicant(BDeskbar& deskbar, const entry_ref& replicant);

	struct HotKeyFields;
	std::array<HotKeyFields, 3> HotKeyTable() const;

	// Tells the user, in an alert and on standard error, that the form
	// could not be stored and why; the old file stays as it was.
	void ReportStoreFailure(status_t status);

	void Default();
	void Save();
	void InstallOrUninstall();
	void ApplySwitchMode();
	void ShowWorkspaceName();
	void StoreWorkspaceName();
	void OpenDocumentation();

	BMessage settings;
	IList<BString*> workspaceNames;
};

#endif // SETTINGS_WINDOW_H
