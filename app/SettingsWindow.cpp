/*
 * The settings window: its commands, the transfer between the settings
 * record and the form's controls, and the installation of Kestrane.
 */
#include "SettingsWindow.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>

#include <array>

#include <Alert.h>
#include <Application.h>
#include <CLibrary.h>
#include <Deskbar.h>
#include <Entry.h>
#include <File.h>
#include <FindDirectory.h>
#include <InterfaceDefs.h>
#include <Path.h>
#include <Roster.h>

#include "IApplicationUtils.h"
#include "IButton.h"
#include "ICheckBox.h"
#include "ICopyEntry.h"
#include "IHotKey.h"
#include "IHotKeyControl.h"
#include "INumericControl.h"
#include "IPathControl.h"
#include "IPopUp.h"
#include "ITextControl.h"
#include "IVGroup.h"
#include "SettingsFile.h"
#include "SettingsForm.h"


// Settings move in a circle: GetSettings loads the file into the record, SetupSettings copies the
// record into the controls, and PutSettings reads the controls, not the record, to write the file.
// Workspace names take a detour through workspaceNames, because one text field shows only the name
// of the workspace selected in the pop-up. The controls exist only after BuildForm has run
// BuildSettingsForm, so everything else depends on that call. MessageReceived then turns each
// command into a call that works on the form, the file or the installation, where the Deskbar
// itself is asked whether the replicant is present.
static const char* kReplicantName = "Kestrane";
static const char* kReplicantAddOn = "add-ons/Kestrane";
static const char* kFilterAddOn = "add-ons/KSServerFilter";
static const char* kInstalledFilter =
	"/boot/home/config/add-ons/input_server/filters/KSServerFilter";
static const char* kRestartInputServer =
	"/boot/beos/system/servers/input_server -q";

static const char* kHomePage = KS_HOME_PAGE;
static const char* kSupportAddress = KS_SUPPORT_EMAIL;


SettingsWindow::SettingsWindow()
	: IWindow("Settings", "Kestrane Settings", BRect(200, 100, 360, 200),
		B_TITLED_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL,
		B_ASYNCHRONOUS_CONTROLS | B_QUIT_ON_WINDOW_CLOSE, B_CURRENT_WORKSPACE)
{
	BuildForm();
}


SettingsWindow::~SettingsWindow()
{
	// workspaceNames deletes its strings with itself.
}


void
SettingsWindow::BuildForm()
{
	// The window passes itself twice: as the SettingsControls to fill in and as the handler for
	// the two pop-ups' messages. Until this returns, every control pointer is null, so it must
	// come first.
	AddChild(BuildSettingsForm(this, this));

	{
		BDeskbar deskbar;
		if (IsInstalled(deskbar))
			SetInstallLabel(true);
	}

	// The list needs its full number of strings before SetupSettings, which overwrites strings but
	// adds none. The sum is taken before the shift operator, so i = 0 gives the name "1".
	for (int32 i = 0; i < kWorkspaceCount; i++) {
		BString* name = new BString;
		*name << i + 1;
		workspaceNames.AddItem(name);
	}

	// The result is not checked: SetupSettings copes with absent fields, and the names then stay
	// the plain numbers given above.
	GetSettings();
	SetupSettings();
}


void
SettingsWindow::SetInstallLabel(bool installed)
{
	installButton->SetLabel(installed ? kUninstallLabel : kInstallLabel);
	installButton->SetHelp(installed ? kUninstallHelp : kInstallHelp);
}


// #pragma mark - the settings file


bool
SettingsWindow::GetSettings()
{
	return SettingsFile::Load(&settings);
}


// The three hot key controls with the keys of their three stored fields,
// in stored order: next, previous, Deskbar.
struct SettingsWindow::HotKeyFields {
	IHotKeyControl* control;
	// These three are names of fields in the record, not the key's values.
	const char* modifiers;
	const char* code;
	const char* key;
};


std::array<SettingsWindow::HotKeyFields, 3>
SettingsWindow::HotKeyTable() const
{
	// The table copies the control pointers as they are now, so it is only of use once BuildForm
	// has filled them.
	return {{
		{nextHotKey, kSettingsNextModifiers, kSettingsNextCode,
			kSettingsNextKey},
		{prevHotKey, kSettingsPrevModifiers, kSettingsPrevCode,
			kSettingsPrevKey},
		{deskbarHotKey, kSettingsDeskModifiers, kSettingsDeskCode,
			kSettingsDeskKey},
	}};
}


bool
SettingsWindow::PutSettings()
{
	// The numbers as a 32-bit strtol reads them: text beyond the range is
	// kept as typed, text beyond 32 bits saturates.
	SettingsValues values;
	values.image = imagePath->Text();
	values.deskbarDelay = INumericControl::ReadNumber(activationDelay->Text());
	values.titleOnly = titleOnly->Value() != 0;
	values.cornerOnly = cornerOnly->Value() != 0;
	values.pointerToDeskbar = pointerToDeskbar->Value() != 0;
	values.alwaysOnTop = alwaysOnTop->Value() != 0;
	values.autoBack = autoBack->Value() != 0;
	values.menuKey = menuKey->Value() != 0;
	values.rowSize = INumericControl::ReadNumber(rowSize->Text());
	values.switchDelay = INumericControl::ReadNumber(switchDelay->Text());
	// Pop-up choices are stored as positions. Reordering a pop-up's items would therefore change
	// the meaning of files already saved.
	values.switchMode = switchMode->SelectedIndex();
	values.primaryButton = primaryButton->SelectedIndex();
	values.secondaryButton = secondaryButton->SelectedIndex();
	values.tertiaryButton = tertiaryButton->SelectedIndex();
	values.nextHotKey = nextHotKey->HotKey();
	values.prevHotKey = prevHotKey->HotKey();
	values.deskbarHotKey = deskbarHotKey->HotKey();
	// Names come from the list, not from nameField, which shows just one of them. A missing string
	// is stored as empty so that the later names keep their workspace's index.
	for (int32 i = 0; i < kWorkspaceCount; i++) {
		BString* name = workspaceNames.ItemAt(i);
		values.names[i] = name != NULL ? name->String() : "";
	}

	// Only the file is written here; the record keeps its old values until a caller runs
	// GetSettings.
	BMessage stored;
	values.AddTo(&stored);
	status_t status = B_OK;
	if (SettingsFile::Store(stored, &status))
		return true;
	// Silence here would let the user believe the settings were kept and
	// lose them at the next start.
	ReportStoreFailure(status);
	return false;
}


// Why a store failed, in the words of the alert.
static const char*
StoreFailureReason(status_t status)
{
	// The texts are looked up by i_translate in the caller and placed after a colon, so they start
	// in lower case and carry no full stop.
	switch (status) {
		case B_DEVICE_FULL:
			return "the disk is full";
		case B_READ_ONLY_DEVICE:
			return "the disk is read-only";
		case B_PERMISSION_DENIED:
			return "the file or its folder may not be written";
		case B_IS_A_DIRECTORY:
			return "a folder has the file's name";
		case B_NOT_ALLOWED:
			return "something that is not a plain file of yours has its name";
		case B_ENTRY_NOT_FOUND:
		case B_NOT_A_DIRECTORY:
			return "its folder is missing";
		case B_LINK_LIMIT:
			return "its name is a loop of links";
		case B_NAME_TOO_LONG:
			return "its name is too long";
		case B_BAD_VALUE:
			return "the settings folder cannot be used";
		case B_IO_ERROR:
			return "the disk reported an error";
		// Unlisted codes still need a text, since the caller uses the result unchecked; the number
		// itself can be read on standard error.
		default:
			return "an unexpected error occurred";
	}
}


void
SettingsWindow::ReportStoreFailure(status_t status)
{
	BPath path;
	// The result is not checked; a path that stays unset gives NULL, which is printed as "?" below
	// because NULL must not reach %s.
	SettingsFile::GetPath(&path);
	const char* reason = i_translate(StoreFailureReason(status));
	// The status is cast to unsigned for the hexadecimal format, so a status of -1 appears as
	// 0xffffffff.
	fprintf(stderr,
		"%s: the settings could not be saved to %s: %s (status 0x%x); the "
		"settings file was left as it was\n",
		program_invocation_short_name, path.Path() != NULL ? path.Path() : "?",
		reason, (unsigned)status);

	// For a full disk the untranslated text reads "The settings could not be saved: the disk is
	// full. The settings file was left as it was."
	BString text;
	text << i_translate("The settings could not be saved") << ": " << reason
		 << ". " << i_translate("The settings file was left as it was.");
	// The alert is a window that deletes itself when it closes, so nothing here frees it.
	BAlert* alert = new BAlert(i_translate("Save Warning"), text.String(),
		i_translate("Ok"), NULL, NULL, B_WIDTH_AS_USUAL, B_WARNING_ALERT);
	// Not waited for: the form stays usable, and the user may save again.
	alert->Go(NULL);
}


void
SettingsWindow::SetupSettings()
{
	// FindString points text into the record's own data: it is not freed here and holds only while
	// the record is unchanged.
	const char* text;
	int32 number;
	bool flag;

	// As with the fields below, one that is missing from the record leaves its control as it
	// stands.
	if (settings.FindString(kSettingsImage, &text) == B_OK)
		imagePath->TextControl()->SetText(text);

	BString decimal;
	if (settings.FindInt32(kSettingsDeskbarDelay, &number) == B_OK) {
		decimal.SetTo("");
		decimal << number;
		activationDelay->SetText(decimal.String());
	}

	struct {
		const char* key;
		ICheckBox* box;
	} checks[6] = {
		{kSettingsTitleOnly, titleOnly},
		{kSettingsCornerOnly, cornerOnly},
		{kSettingsPointerToDeskbar, pointerToDeskbar},
		{kSettingsAlwaysOnTop, alwaysOnTop},
		{kSettingsAutoBack, autoBack},
		{kSettingsMenuKey, menuKey},
	};
	for (auto& check : checks) {
		if (settings.FindBool(check.key, &flag) == B_OK)
			check.box->SetValue(flag ? B_CONTROL_ON : B_CONTROL_OFF);
	}

	if (settings.FindInt32(kSettingsRowSize, &number) == B_OK) {
		// The shift operator appends, so the shared string is emptied before each number. Without
		// this, a delay of 250 followed by a row size of 4 would show "2504".
		decimal.SetTo("");
		decimal << number;
		rowSize->SetText(decimal.String());
	}
	if (settings.FindInt32(kSettingsSwitchDelay, &number) == B_OK) {
		decimal.SetTo("");
		decimal << number;
		switchDelay->SetText(decimal.String());
	}

	struct {
		const char* key;
		IPopUp* field;
	} choices[4] = {
		{kSettingsSwitchMode, switchMode},
		{kSettingsPrimaryButton, primaryButton},
		{kSettingsSecondaryButton, secondaryButton},
		{kSettingsTertiaryButton, tertiaryButton},
	};
	for (auto& choice : choices) {
		if (settings.FindInt32(choice.key, &number) == B_OK)
			choice.field->SelectIndex(number);
	}

	const std::array<HotKeyFields, 3> hotKeys = HotKeyTable();
	for (auto& hotKey : hotKeys) {
		// A hot key is only taken when all three of its fields are there;
		// the search stops at the first one missing.
		int32 modifiers, code, key;
		if (settings.FindInt32(hotKey.modifiers, &modifiers) != B_OK
			|| settings.FindInt32(hotKey.code, &code) != B_OK
			|| settings.FindInt32(hotKey.key, &key) != B_OK)
			continue;
		IHotKey value(0, 0, 0);
		value.SetKey(modifiers, code, key);
		hotKey.control->SetHotKey(value);
	}

	for (int32 i = 0; i < kWorkspaceCount; i++) {
		// The names are items of one repeated field, with the workspace as index. Such items have
		// no gaps, so the first miss ends the list, and later workspaces keep the names they have.
		if (settings.FindString(kSettingsNames, i, &text) != B_OK)
			break;
		BString* name = workspaceNames.ItemAt(i);
		if (name != NULL)
			*name = text;
	}

	// The field and the pop-up are set to the first workspace together, because StoreWorkspaceName
	// writes the field's text to whichever workspace is selected.
	BString* first = workspaceNames.ItemAt(0);
	nameField->SetText(first != NULL ? first->String() : "");
	workspacePopUp->SelectIndex(0);

	// A stored pair that is both on keeps the first of each pair.
	if (titleOnly->Value() != 0 && cornerOnly->Value() != 0)
		cornerOnly->SetValue(B_CONTROL_OFF);
	if (titleOnly->Value() != 0 && cornerOnly->Value() != 0)
		titleOnly->SetValue(B_CONTROL_OFF);
	if (alwaysOnTop->Value() != 0 && autoBack->Value() != 0)
		autoBack->SetValue(B_CONTROL_OFF);
	if (alwaysOnTop->Value() != 0 && autoBack->Value() != 0)
		alwaysOnTop->SetValue(B_CONTROL_OFF);

	// This comes after the pop-ups are set, since it reads the switch mode just selected.
	ApplySwitchMode();
}


// #pragma mark - commands


void
SettingsWindow::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case MSG_INSTALL:
			InstallOrUninstall();
			break;
		case MSG_DEFAULT:
			Default();
			break;
		// Revert refills the form from the record in memory; the file is not read again.
		case MSG_REVERT:
			SetupSettings();
			break;
		case MSG_SAVE:
			Save();
			break;

		// The box just clicked wins: the other of its pair goes off. A box
		// turned off changes nothing.
		case MSG_TITLE_ONLY:
			if (titleOnly->Value() != 0 && cornerOnly->Value() != 0)
				cornerOnly->SetValue(B_CONTROL_OFF);
			break;
		case MSG_CORNER_ONLY:
			if (titleOnly->Value() != 0 && cornerOnly->Value() != 0)
				titleOnly->SetValue(B_CONTROL_OFF);
			break;
		case MSG_ALWAYS_ON_TOP:
			if (alwaysOnTop->Value() != 0 && autoBack->Value() != 0)
				autoBack->SetValue(B_CONTROL_OFF);
			break;
		case MSG_AUTO_BACK:
			if (alwaysOnTop->Value() != 0 && autoBack->Value() != 0)
				alwaysOnTop->SetValue(B_CONTROL_OFF);
			break;

		case MSG_SWITCH_MODE:
			ApplySwitchMode();
			break;
		case MSG_WORKSPACE:
			ShowWorkspaceName();
			break;
		case MSG_NAME:
			StoreWorkspaceName();
			break;

		case MSG_DOCUMENTATION:
			OpenDocumentation();
			break;
		case MSG_HOME:
		{
			const char* argv[] = {kHomePage};
			be_roster->Launch("text/html", 1, argv);
			break;
		}
		case MSG_MAIL:
		{
			// argv points into this string's buffer, so the string has to live until Launch
			// returns. The roster picks the program by the MIME type.
			BString address("mailto:");
			address << kSupportAddress;
			const char* argv[] = {address.String()};
			be_roster->Launch("text/x-email", 1, argv);
			break;
		}

		// Messages the window does not know must reach the base class, or its own handling of them
		// would be lost.
		default:
			IWindow::MessageReceived(message);
			break;
	}
}


void
SettingsWindow::ApplySwitchMode()
{
	// The first mode, index 0, greys out both fields. Their text stays, and PutSettings still
	// stores it.
	bool switching = switchMode->SelectedIndex() != 0;
	switchDelay->SetEnabled(switching);
	rowSize->SetEnabled(switching);
}


void
SettingsWindow::ShowWorkspaceName()
{
	BString* name = workspaceNames.ItemAt(workspacePopUp->SelectedIndex());
	nameField->SetText(name != NULL ? name->String() : "");
}


void
SettingsWindow::StoreWorkspaceName()
{
	// The pop-up's index is also the index in the list. The new name stays in memory until the
	// next PutSettings.
	BString* name = workspaceNames.ItemAt(workspacePopUp->SelectedIndex());
	if (name != NULL)
		*name = nameField->Text();
}


// Only the controls and the list of names change here. The record and the file stay as they are,
// so Revert can still bring back the values the record holds.
void
SettingsWindow::Default()
{
	imagePath->TextControl()->SetText("");
	activationDelay->SetValue(0);

	titleOnly->SetValue(B_CONTROL_OFF);
	cornerOnly->SetValue(B_CONTROL_OFF);
	alwaysOnTop->SetValue(B_CONTROL_OFF);
	autoBack->SetValue(B_CONTROL_OFF);
	pointerToDeskbar->SetValue(B_CONTROL_OFF);
	menuKey->SetValue(B_CONTROL_OFF);

	rowSize->SetValue(4);
	switchDelay->SetValue(10);
	switchMode->SelectIndex(0);

	IHotKey none(0, 0, 0);
	nextHotKey->SetHotKey(none);
	prevHotKey->SetHotKey(none);
	deskbarHotKey->SetHotKey(none);

	// The three buttons start with three different choices, the first, second and third item.
	primaryButton->SelectIndex(0);
	secondaryButton->SelectIndex(1);
	tertiaryButton->SelectIndex(2);

	for (int32 i = 0; i < kWorkspaceCount; i++) {
		BString* name = workspaceNames.ItemAt(i);
		if (name != NULL) {
			// The old name is cleared first because the number is appended: "Mail" for the third
			// workspace would otherwise become "Mail3".
			name->SetTo("");
			*name << i + 1;
		}
	}
	BString* first = workspaceNames.ItemAt(0);
	nameField->SetText(first != NULL ? first->String() : "");
	workspacePopUp->SelectIndex(0);

	// Index 0 was selected above, so this is the state ApplySwitchMode would set for it.
	switchDelay->SetEnabled(false);
	rowSize->SetEnabled(false);
}


void
SettingsWindow::Save()
{
	BDeskbar deskbar;
	// The file is written first, then read back so that a later Revert returns to this save. The
	// replicant is replaced last, when the file is already in place.
	PutSettings();
	GetSettings();

	entry_ref replicant;
	MakeReplicantRef(&replicant);
	RefreshReplicant(deskbar, replicant);
}


void
SettingsWindow::InstallOrUninstall()
{
	BDeskbar deskbar;
	// The record is not reloaded: Revert afterwards brings back the values
	// loaded before.
	PutSettings();

	entry_ref replicant;
	MakeReplicantRef(&replicant);

	// The Deskbar decides the branch, never the button's label.
	if (IsInstalled(deskbar)) {
		// The label is set to the new state right after the work, without asking the Deskbar
		// again.
		Uninstall(deskbar);
		SetInstallLabel(false);
	} else {
		Install(deskbar, replicant);
		SetInstallLabel(true);
	}
}


void
SettingsWindow::OpenDocumentation()
{
	app_info info;
	if (be_app->GetAppInfo(&info) != B_OK)
		return;

	BPath path(&info.ref);
	// The path is cut back to the program's folder in place: /boot/apps/Sample/App becomes
	// /boot/apps/Sample, and the page is expected there, beside the executable.
	path.GetParent(&path);
	path.Append("ReadMe.html");

	const char* argv[] = {path.Path()};
	be_roster->Launch("text/html", 1, argv);
}


// #pragma mark - installation


void
SettingsWindow::MakeReplicantRef(entry_ref* ref)
{
	BPath path;
	IApplicationUtils::ApplicationDir(path);
	path.Append(kReplicantAddOn);
	// A missing add-on shows later, when the Deskbar refuses it.
	get_ref_for_path(path.Path(), ref);
}


bool
SettingsWindow::IsInstalled(BDeskbar& deskbar)
{
	// The Deskbar is asked by the replicant's name; whether the input-server filter is in place
	// plays no part in the answer.
	return deskbar.HasItem(kReplicantName);
}


void
SettingsWindow::Install(BDeskbar& deskbar, const entry_ref& replicant)
{
	// AddItem wants a pointer to a ref it may change, so it gets a copy of the caller's constant
	// one.
	entry_ref ref(replicant);
	deskbar.AddItem(&ref);

	// The input server loads its filters when it starts, so the copy has to be in place before the
	// restart below.
	BPath filter;
	IApplicationUtils::ApplicationDir(filter);
	filter.Append(kFilterAddOn);
	i_copy_entry(filter.Path(), kInstalledFilter);

	// The window waits for the input server to restart.
	be_system(kRestartInputServer);
}


void
SettingsWindow::Uninstall(BDeskbar& deskbar)
{
	deskbar.RemoveItem(kReplicantName);
	// Removing the file does not unload a filter already running; the restart that follows does.
	be_remove(kInstalledFilter);
	be_system(kRestartInputServer);
}


void
SettingsWindow::RefreshReplicant(BDeskbar& deskbar, const entry_ref& replicant)
{
	// An item already in the Deskbar is taken out first so that the add-on is added afresh. The
	// filter and the input server are not touched.
	if (deskbar.HasItem(kReplicantName))
		deskbar.RemoveItem(kReplicantName);
	entry_ref ref(replicant);
	deskbar.AddItem(&ref);
}
