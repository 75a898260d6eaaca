/*
 * The settings window: the form, its commands, the transfer between the
 * settings record and the controls, and the installation of Kestrane.
 */
#include "SettingsWindow.h"

#include <stdio.h>
#include <stdlib.h>

#include <array>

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
#include "IBox.h"
#include "IButton.h"
#include "ICheckBox.h"
#include "ICopyEntry.h"
#include "IDividable.h"
#include "IHGroup.h"
#include "IHotKey.h"
#include "IHotKeyControl.h"
#include "IMenu.h"
#include "IMenuBar.h"
#include "IMenuItem.h"
#include "INumericControl.h"
#include "IPathControl.h"
#include "IPopUp.h"
#include "ISpace.h"
#include "ITextControl.h"
#include "IVGroup.h"
#include "SettingsFile.h"


static const char* kReplicantName = "Kestrane";
static const char* kReplicantAddOn = "add-ons/Kestrane";
static const char* kFilterAddOn = "add-ons/KSServerFilter";
static const char* kInstalledFilter
	= "/boot/home/config/add-ons/input_server/filters/KSServerFilter";
static const char* kRestartInputServer
	= "/boot/beos/system/servers/input_server -q";

static const char* kInstallLabel = "Install";
static const char* kInstallHelp = "Install replicant in the Deskbar window.";
static const char* kUninstallLabel = "Uninstall";
static const char* kUninstallHelp
	= "Uninstall replicant from the Deskbar window.";

static const char* kHomePage = KS_HOME_PAGE;
static const char* kSupportAddress = KS_SUPPORT_EMAIL;



SettingsWindow::SettingsWindow()
	: IWindow("Settings", "Kestrane Settings", BRect(200, 100, 360, 200),
		B_TITLED_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL,
		B_ASYNCHRONOUS_CONTROLS | B_QUIT_ON_WINDOW_CLOSE,
		B_CURRENT_WORKSPACE)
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
	// One alignment group per labelled control; each is aligned once, so
	// every control gets the divider its own label needs.
	IDividableGroup groups[13];

	IVGroup* root = new IVGroup(0, 1, 0);
	root->SetViewColor(222, 219, 222, 255);

	IMenuBar* menuBar = new IMenuBar(B_ITEMS_IN_ROW, 1);
	root->AddChild(menuBar);

	IMenu* project = new IMenu("Project", B_ITEMS_IN_COLUMN);
	menuBar->AddItem(project);
	project->AddItem(new IMenuItem("Save…", new BMessage(MSG_SAVE), 0, 0));
	project->AddSeparatorItem();
	project->AddItem(
		new IMenuItem("Default", new BMessage(MSG_DEFAULT), 0, 0));
	project->AddItem(new IMenuItem("Revert", new BMessage(MSG_REVERT), 0, 0));
	project->AddSeparatorItem();
	IMenuItem* about
		= new IMenuItem("About…", new BMessage(B_ABOUT_REQUESTED), 0, 0);
	about->SetTarget(be_app);
	project->AddItem(about);
	project->AddSeparatorItem();
	IMenuItem* quit
		= new IMenuItem("Quit", new BMessage(B_QUIT_REQUESTED), 'Q', 0);
	quit->SetTarget(be_app);
	project->AddItem(quit);

	IMenu* help = new IMenu("Help", B_ITEMS_IN_COLUMN);
	menuBar->AddItem(help);
	help->AddItem(new IMenuItem("Documentation",
		new BMessage(MSG_DOCUMENTATION), 'H', 0));
	help->AddItem(new IMenuItem("Go To Kestrane Home",
		new BMessage(MSG_HOME), 0, 0));
	help->AddSeparatorItem();
	help->AddItem(new IMenuItem("Write To orvikware…",
		new BMessage(MSG_MAIL), 0, 0));

	IBox* formBox = new IBox(NULL, B_PLAIN_BORDER, 1);
	root->AddChild(formBox);
	IVGroup* form = new IVGroup(8, 1, 0);
	formBox->AddChild(form);

	// Image
	IBox* imageBox = new IBox("Image", B_FANCY_BORDER, 1);
	form->AddChild(imageBox);
	IVGroup* imageGroup = new IVGroup(8, 1, 0);
	imageBox->AddChild(imageGroup);
	imagePath = new IPathControl("Image path", "", 0);
	imagePath->SetHelp("Image file for deskbar replicant.");
	imageGroup->AddChild(imagePath);
	groups[0].AddChildView(imagePath->TextControl());

	// Deskbar Activation
	IBox* deskbarBox = new IBox("Deskbar Activation", B_FANCY_BORDER, 1);
	form->AddChild(deskbarBox);
	IVGroup* deskbarGroup = new IVGroup(8, 1, 0);
	deskbarBox->AddChild(deskbarGroup);
	IHGroup* deskbarRow = new IHGroup(0, 1, 0);
	deskbarGroup->AddChild(deskbarRow);

	IVGroup* deskbarFields = new IVGroup(8, 1, 0);
	deskbarRow->AddChild(deskbarFields);
	activationDelay = new INumericControl("Activation delay (10th/sec)", 0,
		100, 0);
	activationDelay->SetHelp("Delay for deskbar activation.");
	deskbarFields->AddChild(activationDelay);
	groups[1].AddChildView(activationDelay);
	deskbarHotKey = new IHotKeyControl("Hotkey", IHotKey(0, 0, 0));
	deskbarHotKey->SetHelp("Hotkey for activating the Deskbar.");
	deskbarFields->AddChild(deskbarHotKey);
	groups[9].AddChildView(deskbarHotKey->textControl);

	deskbarRow->AddChild(new ISpace(8, 4));

	IVGroup* leftChecks = new IVGroup(0, 1, 0);
	deskbarRow->AddChild(leftChecks);
	titleOnly = new ICheckBox("Activate on title only", false,
		new BMessage(MSG_TITLE_ONLY), NULL, 1);
	titleOnly->SetHelp(
		"Activate deskbar only if mouse pointer is on the deskbar title area.");
	leftChecks->AddChild(titleOnly);
	alwaysOnTop = new ICheckBox("Always on top", false,
		new BMessage(MSG_ALWAYS_ON_TOP), NULL, 1);
	alwaysOnTop->SetHelp("Keep the deskbar always on top.");
	leftChecks->AddChild(alwaysOnTop);
	pointerToDeskbar
		= new ICheckBox("Pointer to deskbar", false, NULL, NULL, 1);
	pointerToDeskbar->SetHelp("Move the mouse pointer on the deskbar\n"
		"when it's activated with the hotkey.");
	leftChecks->AddChild(pointerToDeskbar);

	IVGroup* rightChecks = new IVGroup(0, 1, 0);
	deskbarRow->AddChild(rightChecks);
	cornerOnly = new ICheckBox("Activate on corner only", false,
		new BMessage(MSG_CORNER_ONLY), NULL, 1);
	cornerOnly->SetHelp(
		"Activate deskbar only if mouse pointer is on the deskbar corner.");
	rightChecks->AddChild(cornerOnly);
	autoBack = new ICheckBox("Auto back", false, new BMessage(MSG_AUTO_BACK),
		NULL, 1);
	autoBack->SetHelp("Move the deskbar window to the back when the mouse "
		"pointer moves out of it.");
	rightChecks->AddChild(autoBack);
	menuKey = new ICheckBox("Activate menu key", false, NULL, NULL, 1);
	menuKey->SetHelp("Enable the menu key on your keyboard.");
	rightChecks->AddChild(menuKey);

	// Switch Workspaces
	IBox* switchBox = new IBox("Switch Workspaces", B_FANCY_BORDER, 1);
	form->AddChild(switchBox);
	IHGroup* switchRow = new IHGroup(8, 1, 0);
	switchBox->AddChild(switchRow);
	switchMode = new IPopUp("Switch", new BMessage(MSG_SWITCH_MODE), this, 0);
	switchMode->AddItem("Never", true);
	switchMode->AddItem("Automatic", false);
	switchMode->AddItem("Show tip", false);
	switchMode->SetHelp("Select desired switch mode for workspaces.");
	switchRow->AddChild(switchMode);
	groups[10].AddChildView(switchMode);
	switchRow->AddChild(new ISpace(8, 4));
	switchDelay = new INumericControl("Tip or switch delay (10th/sec)", 0,
		100, 10);
	switchDelay->SetHelp(
		"Delay for tip display or automatic workspace switch.");
	switchRow->AddChild(switchDelay);
	groups[2].AddChildView(switchDelay);
	rowSize = new INumericControl("Row size", 1, 32, 4);
	rowSize->SetHelp(
		"Number of row in which workspaces are divided for navigation.");
	switchRow->AddChild(rowSize);
	groups[3].AddChildView(rowSize);

	// Mouse Buttons
	IBox* mouseBox = new IBox("Mouse Buttons", B_FANCY_BORDER, 1);
	form->AddChild(mouseBox);
	IVGroup* mouseGroup = new IVGroup(8, 1, 0);
	mouseBox->AddChild(mouseGroup);
	IHGroup* mouseRow = new IHGroup(0, 1, 0);
	mouseGroup->AddChild(mouseRow);
	IPopUp** buttonFields[3]
		= {&primaryButton, &secondaryButton, &tertiaryButton};
	const char* buttonLabels[3] = {"First", "Second", "Third"};
	const char* buttonHelp[3] = {
		"Action associated with the primary mouse button.",
		"Action associated with the secondary mouse button.",
		"Action associated with the tertiary mouse button.",
	};
	for (int32 i = 0; i < 3; i++) {
		if (i > 0)
			mouseRow->AddChild(new ISpace(0, 4));
		IPopUp* field = new IPopUp(buttonLabels[i], NULL, NULL, 0);
		field->AddItem("Next workspace", i == 0);
		field->AddItem("Previous workspace", i == 1);
		field->AddItem("Workspaces menu", i == 2);
		field->SetHelp(buttonHelp[i]);
		mouseRow->AddChild(field);
		groups[4 + i].AddChildView(field);
		*buttonFields[i] = field;
	}

	// Workspaces Hotkeys
	IBox* hotKeyBox = new IBox("Workspaces Hotkeys", B_FANCY_BORDER, 1);
	form->AddChild(hotKeyBox);
	IHGroup* hotKeyRow = new IHGroup(8, 1, 0);
	hotKeyBox->AddChild(hotKeyRow);
	nextHotKey = new IHotKeyControl("Next", IHotKey(0, 0, 0));
	nextHotKey->SetHelp("Hotkey for activating the next workspace.");
	hotKeyRow->AddChild(nextHotKey);
	groups[7].AddChildView(nextHotKey->textControl);
	hotKeyRow->AddChild(new ISpace(4, 4));
	prevHotKey = new IHotKeyControl("Previous", IHotKey(0, 0, 0));
	prevHotKey->SetHelp("Hotkey for activating the previous workspace.");
	hotKeyRow->AddChild(prevHotKey);
	groups[8].AddChildView(prevHotKey->textControl);

	// Workspaces Names
	IBox* namesBox = new IBox("Workspaces Names", B_FANCY_BORDER, 1);
	form->AddChild(namesBox);
	IHGroup* namesRow = new IHGroup(8, 1, 0);
	namesBox->AddChild(namesRow);
	workspacePopUp
		= new IPopUp("Workspace", new BMessage(MSG_WORKSPACE), this, 0);
	for (int32 i = 0; i < kWorkspaceCount; i++) {
		BString number;
		number << i + 1;
		workspacePopUp->AddItem(number.String(), i == 0);
	}
	workspacePopUp->SetHelp("Workspace number.");
	namesRow->AddChild(workspacePopUp);
	groups[11].AddChildView(workspacePopUp);
	nameField = new ITextControl("Name", NULL, new BMessage(MSG_NAME), NULL, 1);
	nameField->SetHelp("Workspace assigned name.");
	namesRow->AddChild(nameField);
	groups[12].AddChildView(nameField);

	// The command buttons
	IBox* buttonBox = new IBox(NULL, B_PLAIN_BORDER, 1);
	root->AddChild(buttonBox);
	IHGroup* buttonRow = new IHGroup(8, 1, 0);
	buttonBox->AddChild(buttonRow);
	installButton = new IButton(kInstallLabel, new BMessage(MSG_INSTALL),
		NULL, 1);
	installButton->SetHelp(kInstallHelp);
	buttonRow->AddChild(installButton);
	buttonRow->AddChild(new ISpace(8, 4));
	defaultButton = new IButton("Default", new BMessage(MSG_DEFAULT), NULL, 1);
	defaultButton->SetHelp("Restore default settings.");
	buttonRow->AddChild(defaultButton);
	revertButton = new IButton("Revert", new BMessage(MSG_REVERT), NULL, 1);
	revertButton->SetHelp("Restore previous settings.");
	buttonRow->AddChild(revertButton);
	saveButton = new IButton("Save", new BMessage(MSG_SAVE), NULL, 1);
	saveButton->SetHelp("Save all changes and update replicant.");
	buttonRow->AddChild(saveButton);

	AddChild(root);

	{
		BDeskbar deskbar;
		if (IsInstalled(deskbar))
			SetInstallLabel(true);
	}

	// The groups are aligned in the order of the alignment table: image
	// path, the three numeric fields, the three mouse buttons, the three hot
	// keys, switch mode, workspace and name.
	static const int32 kAlignmentOrder[13]
		= {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
	for (int32 index : kAlignmentOrder)
		groups[index].MakeSameSize();

	for (int32 i = 0; i < kWorkspaceCount; i++) {
		BString* name = new BString;
		*name << i + 1;
		workspaceNames.AddItem(name);
	}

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
	const char* modifiers;
	const char* code;
	const char* key;
};


std::array<SettingsWindow::HotKeyFields, 3>
SettingsWindow::HotKeyTable() const
{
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
	values.switchMode = switchMode->SelectedIndex();
	values.primaryButton = primaryButton->SelectedIndex();
	values.secondaryButton = secondaryButton->SelectedIndex();
	values.tertiaryButton = tertiaryButton->SelectedIndex();
	values.nextHotKey = nextHotKey->HotKey();
	values.prevHotKey = prevHotKey->HotKey();
	values.deskbarHotKey = deskbarHotKey->HotKey();
	for (int32 i = 0; i < kWorkspaceCount; i++) {
		BString* name = workspaceNames.ItemAt(i);
		values.names[i] = name != NULL ? name->String() : "";
	}

	BMessage stored;
	values.AddTo(&stored);
	return SettingsFile::Store(stored);
}


void
SettingsWindow::SetupSettings()
{
	const char* text;
	int32 number;
	bool flag;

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
		if (settings.FindString(kSettingsNames, i, &text) != B_OK)
			break;
		BString* name = workspaceNames.ItemAt(i);
		if (name != NULL)
			*name = text;
	}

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
			BString address("mailto:");
			address << kSupportAddress;
			const char* argv[] = {address.String()};
			be_roster->Launch("text/x-email", 1, argv);
			break;
		}

		default:
			IWindow::MessageReceived(message);
			break;
	}
}


void
SettingsWindow::ApplySwitchMode()
{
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
	BString* name = workspaceNames.ItemAt(workspacePopUp->SelectedIndex());
	if (name != NULL)
		*name = nameField->Text();
}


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

	primaryButton->SelectIndex(0);
	secondaryButton->SelectIndex(1);
	tertiaryButton->SelectIndex(2);

	for (int32 i = 0; i < kWorkspaceCount; i++) {
		BString* name = workspaceNames.ItemAt(i);
		if (name != NULL) {
			name->SetTo("");
			*name << i + 1;
		}
	}
	BString* first = workspaceNames.ItemAt(0);
	nameField->SetText(first != NULL ? first->String() : "");
	workspacePopUp->SelectIndex(0);

	switchDelay->SetEnabled(false);
	rowSize->SetEnabled(false);
}


void
SettingsWindow::Save()
{
	BDeskbar deskbar;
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
	return deskbar.HasItem(kReplicantName);
}


void
SettingsWindow::Install(BDeskbar& deskbar, const entry_ref& replicant)
{
	entry_ref ref(replicant);
	deskbar.AddItem(&ref);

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
	be_remove(kInstalledFilter);
	be_system(kRestartInputServer);
}


void
SettingsWindow::RefreshReplicant(BDeskbar& deskbar, const entry_ref& replicant)
{
	if (deskbar.HasItem(kReplicantName))
		deskbar.RemoveItem(kReplicantName);
	entry_ref ref(replicant);
	deskbar.AddItem(&ref);
}
