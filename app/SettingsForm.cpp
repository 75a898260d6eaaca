/*
 * The settings form, built one box at a time: each function below builds
 * one part of the tree and says where it goes.
 */
#include "SettingsForm.h"

#include <Application.h>
#include <InterfaceDefs.h>
#include <String.h>

#include "IBox.h"
#include "IButton.h"
#include "ICheckBox.h"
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
#include "SettingsWindow.h"


namespace {

// One alignment slot per labelled control. Each slot holds its control
// alone, so every field starts right after its own label; the slots are
// aligned in this order.
enum AlignmentSlot {
	kAlignImagePath,
	kAlignActivationDelay,
	kAlignSwitchDelay,
	kAlignRowSize,
	kAlignFirstButton,
	kAlignSecondButton,
	kAlignThirdButton,
	kAlignNextHotKey,
	kAlignPreviousHotKey,
	kAlignDeskbarHotKey,
	kAlignSwitchMode,
	kAlignWorkspace,
	kAlignName,
	// This has to stay last: counting from 0, it equals the number of slots before it, 13, and so
	// gives Alignment its length.
	kAlignmentSlotCount
};

using Alignment = IDividableGroup[kAlignmentSlotCount];


// A box with a title around content.
IBox*
Framed(const char* title, BView* content)
{
	// The box takes content as its child, so from here on the view tree owns it and the caller
	// only has to place the box.
	IBox* box = new IBox(title, B_FANCY_BORDER, 1);
	box->AddChild(content);
	return box;
}


// The menu bar at the top of the window.
IMenuBar*
BuildMenuBar()
{
	IMenuBar* menuBar = new IMenuBar(B_ITEMS_IN_ROW, 1);

	IMenu* project = new IMenu("Project", B_ITEMS_IN_COLUMN);
	menuBar->AddItem(project);
	// Save, Default and Revert send the same message codes as the buttons made in BuildCommandBox,
	// so one handler can serve both the menu and the button.
	project->AddItem(new IMenuItem("Save…", new BMessage(MSG_SAVE), 0, 0));
	project->AddSeparatorItem();
	project->AddItem(new IMenuItem("Default", new BMessage(MSG_DEFAULT), 0, 0));
	project->AddItem(new IMenuItem("Revert", new BMessage(MSG_REVERT), 0, 0));
	project->AddSeparatorItem();
	IMenuItem* about =
		new IMenuItem("About…", new BMessage(B_ABOUT_REQUESTED), 0, 0);
	// The application handles About and Quit, not the window, so both items name be_app as their
	// target. The application object must therefore exist before the form is built.
	about->SetTarget(be_app);
	project->AddItem(about);
	project->AddSeparatorItem();
	IMenuItem* quit =
		new IMenuItem("Quit", new BMessage(B_QUIT_REQUESTED), 'Q', 0);
	quit->SetTarget(be_app);
	project->AddItem(quit);

	IMenu* help = new IMenu("Help", B_ITEMS_IN_COLUMN);
	menuBar->AddItem(help);
	help->AddItem(new IMenuItem(
		"Documentation", new BMessage(MSG_DOCUMENTATION), 'H', 0));
	help->AddItem(
		new IMenuItem("Go To Kestrane Home", new BMessage(MSG_HOME), 0, 0));
	help->AddSeparatorItem();
	help->AddItem(
		new IMenuItem("Write To orvikware…", new BMessage(MSG_MAIL), 0, 0));
	return menuBar;
}


// "Image": the path of the replicant's picture.
IBox*
BuildImageBox(SettingsControls& c, Alignment& alignment)
{
	IVGroup* column = new IVGroup(8, 1, 0);
	c.imagePath = new IPathControl("Image path", "", 0);
	c.imagePath->SetHelp("Image file for deskbar replicant.");
	column->AddChild(c.imagePath);
	// The slot gets the text control inside the path control, not the whole control, because that
	// inner view is the one that carries the label to be divided. The hot key fields below hand
	// over their inner textControl in the same way.
	alignment[kAlignImagePath].AddChildView(c.imagePath->TextControl());
	return Framed("Image", column);
}


// "Deskbar Activation": a row of the delay and hot key fields, then two
// columns of check boxes.
IBox*
BuildDeskbarBox(SettingsControls& c, Alignment& alignment)
{
	IVGroup* column = new IVGroup(8, 1, 0);
	IHGroup* row = new IHGroup(0, 1, 0);
	column->AddChild(row);

	IVGroup* fields = new IVGroup(8, 1, 0);
	row->AddChild(fields);
	// The numbers are the minimum, the maximum and the starting value, equal to kDelayMinimum,
	// kDelayMaximum and kDefaultDeskbarDelay. They are written out here, so a change to those
	// constants has to be repeated. The unit is a tenth of a second: 100 means ten seconds.
	c.activationDelay =
		new INumericControl("Activation delay (10th/sec)", 0, 100, 0);
	c.activationDelay->SetHelp("Delay for deskbar activation.");
	fields->AddChild(c.activationDelay);
	alignment[kAlignActivationDelay].AddChildView(c.activationDelay);
	c.deskbarHotKey = new IHotKeyControl("Hotkey", IHotKey(0, 0, 0));
	c.deskbarHotKey->SetHelp("Hotkey for activating the Deskbar.");
	fields->AddChild(c.deskbarHotKey);
	alignment[kAlignDeskbarHotKey].AddChildView(c.deskbarHotKey->textControl);

	row->AddChild(new ISpace(8, 4));

	IVGroup* leftChecks = new IVGroup(0, 1, 0);
	row->AddChild(leftChecks);
	c.titleOnly = new ICheckBox(
		"Activate on title only", false, new BMessage(MSG_TITLE_ONLY), NULL, 1);
	c.titleOnly->SetHelp(
		"Activate deskbar only if mouse pointer is on the deskbar title area.");
	leftChecks->AddChild(c.titleOnly);
	c.alwaysOnTop = new ICheckBox(
		"Always on top", false, new BMessage(MSG_ALWAYS_ON_TOP), NULL, 1);
	c.alwaysOnTop->SetHelp("Keep the deskbar always on top.");
	leftChecks->AddChild(c.alwaysOnTop);
	// This box and the menu key box are built without a message, while the other four each carry a
	// code of their own.
	c.pointerToDeskbar =
		new ICheckBox("Pointer to deskbar", false, NULL, NULL, 1);
	c.pointerToDeskbar->SetHelp("Move the mouse pointer on the deskbar\n"
								"when it's activated with the hotkey.");
	leftChecks->AddChild(c.pointerToDeskbar);

	IVGroup* rightChecks = new IVGroup(0, 1, 0);
	row->AddChild(rightChecks);
	c.cornerOnly = new ICheckBox("Activate on corner only", false,
		new BMessage(MSG_CORNER_ONLY), NULL, 1);
	c.cornerOnly->SetHelp(
		"Activate deskbar only if mouse pointer is on the deskbar corner.");
	rightChecks->AddChild(c.cornerOnly);
	c.autoBack =
		new ICheckBox("Auto back", false, new BMessage(MSG_AUTO_BACK), NULL, 1);
	c.autoBack->SetHelp("Move the deskbar window to the back when the mouse "
						"pointer moves out of it.");
	rightChecks->AddChild(c.autoBack);
	c.menuKey = new ICheckBox("Activate menu key", false, NULL, NULL, 1);
	c.menuKey->SetHelp("Enable the menu key on your keyboard.");
	rightChecks->AddChild(c.menuKey);

	return Framed("Deskbar Activation", column);
}


// "Switch Workspaces": the switch mode, the delay and the row size in a
// row.
IBox*
BuildSwitchBox(SettingsControls& c, Alignment& alignment, BHandler* target)
{
	IHGroup* row = new IHGroup(8, 1, 0);
	// The pop-up is given its target directly, which is why this function takes one while the
	// boxes without such a pop-up do not.
	c.switchMode =
		new IPopUp("Switch", new BMessage(MSG_SWITCH_MODE), target, 0);
	// The order of the items is part of the stored format: the record keeps an index, with
	// kSwitchNever as 0, kSwitchAutomatic as 1 and kSwitchShowTip as 2. The marked item agrees
	// with kDefaultSwitchMode.
	c.switchMode->AddItem("Never", true);
	c.switchMode->AddItem("Automatic", false);
	c.switchMode->AddItem("Show tip", false);
	c.switchMode->SetHelp("Select desired switch mode for workspaces.");
	row->AddChild(c.switchMode);
	alignment[kAlignSwitchMode].AddChildView(c.switchMode);
	row->AddChild(new ISpace(8, 4));
	// The range is that of the activation delay, but the start is kDefaultSwitchDelay: 10, or one
	// second.
	c.switchDelay =
		new INumericControl("Tip or switch delay (10th/sec)", 0, 100, 10);
	c.switchDelay->SetHelp(
		"Delay for tip display or automatic workspace switch.");
	row->AddChild(c.switchDelay);
	alignment[kAlignSwitchDelay].AddChildView(c.switchDelay);
	// These repeat kRowSizeMinimum, kRowSizeMaximum and kDefaultRowSize. The upper limit equals
	// the number of workspaces, 32.
	c.rowSize = new INumericControl("Row size", 1, 32, 4);
	c.rowSize->SetHelp(
		"Number of row in which workspaces are divided for navigation.");
	row->AddChild(c.rowSize);
	alignment[kAlignRowSize].AddChildView(c.rowSize);
	return Framed("Switch Workspaces", row);
}


// "Mouse Buttons": one pop-up per button in a row.
IBox*
BuildMouseBox(SettingsControls& c, Alignment& alignment)
{
	IVGroup* column = new IVGroup(8, 1, 0);
	IHGroup* row = new IHGroup(0, 1, 0);
	column->AddChild(row);
	// The addresses of the members let the loop store each new pop-up in c. The four arrays run in
	// parallel: index 1 means secondaryButton, "Second", its help text and kAlignSecondButton, so
	// they must be reordered together.
	IPopUp** fields[3] = {
		&c.primaryButton, &c.secondaryButton, &c.tertiaryButton};
	const char* labels[3] = {"First", "Second", "Third"};
	const char* help[3] = {
		"Action associated with the primary mouse button.",
		"Action associated with the secondary mouse button.",
		"Action associated with the tertiary mouse button.",
	};
	const AlignmentSlot slots[3] = {
		kAlignFirstButton, kAlignSecondButton, kAlignThirdButton};
	for (int32 i = 0; i < 3; i++) {
		// A space goes before each field but the first, which makes two spaces between three
		// fields.
		if (i > 0)
			row->AddChild(new ISpace(0, 4));
		IPopUp* field = new IPopUp(labels[i], NULL, NULL, 0);
		// Item order follows kButtonNextWorkspace, kButtonPreviousWorkspace and
		// kButtonWorkspacesMenu, as the record stores the index. Marking item i for button i gives
		// the built-in defaults: First starts on item 0, Second on 1 and Third on 2.
		field->AddItem("Next workspace", i == 0);
		field->AddItem("Previous workspace", i == 1);
		field->AddItem("Workspaces menu", i == 2);
		field->SetHelp(help[i]);
		row->AddChild(field);
		alignment[slots[i]].AddChildView(field);
		*fields[i] = field;
	}
	return Framed("Mouse Buttons", column);
}


// "Workspaces Hotkeys": next and previous in a row.
IBox*
BuildHotKeysBox(SettingsControls& c, Alignment& alignment)
{
	IHGroup* row = new IHGroup(8, 1, 0);
	// The field starts with a hot key of three zeros; the stored or default combination has to be
	// put in after the form is built.
	c.nextHotKey = new IHotKeyControl("Next", IHotKey(0, 0, 0));
	c.nextHotKey->SetHelp("Hotkey for activating the next workspace.");
	row->AddChild(c.nextHotKey);
	alignment[kAlignNextHotKey].AddChildView(c.nextHotKey->textControl);
	row->AddChild(new ISpace(4, 4));
	c.prevHotKey = new IHotKeyControl("Previous", IHotKey(0, 0, 0));
	c.prevHotKey->SetHelp("Hotkey for activating the previous workspace.");
	row->AddChild(c.prevHotKey);
	alignment[kAlignPreviousHotKey].AddChildView(c.prevHotKey->textControl);
	return Framed("Workspaces Hotkeys", row);
}


// "Workspaces Names": the workspace number and its name in a row.
IBox*
BuildNamesBox(SettingsControls& c, Alignment& alignment, BHandler* target)
{
	IHGroup* row = new IHGroup(8, 1, 0);
	c.workspacePopUp =
		new IPopUp("Workspace", new BMessage(MSG_WORKSPACE), target, 0);
	// The item index is one less than the number shown, and so matches the index into
	// SettingsValues::names: item 4 reads "5" and stands for names[4]. The first item starts
	// marked.
	for (int32 i = 0; i < kWorkspaceCount; i++) {
		BString number;
		// Addition binds tighter than <<, so this appends the sum: for i = 0 the text is "1".
		number << i + 1;
		c.workspacePopUp->AddItem(number.String(), i == 0);
	}
	c.workspacePopUp->SetHelp("Workspace number.");
	row->AddChild(c.workspacePopUp);
	alignment[kAlignWorkspace].AddChildView(c.workspacePopUp);
	// One field serves all 32 names, so its text has to be exchanged whenever another workspace is
	// picked. MSG_NAME and MSG_WORKSPACE differ, so a receiver can tell an edit from a change of
	// workspace.
	c.nameField =
		new ITextControl("Name", NULL, new BMessage(MSG_NAME), NULL, 1);
	c.nameField->SetHelp("Workspace assigned name.");
	row->AddChild(c.nameField);
	alignment[kAlignName].AddChildView(c.nameField);
	return Framed("Workspaces Names", row);
}


// The boxes of the options, in a plain frame below the menu bar: copies
// times the six boxes in one column, all aligned together. c gets the
// first copy's controls; the others belong to the tree alone.
IBox*
BuildOptionsBox(
	SettingsControls& c, Alignment& alignment, BHandler* target, int32 copies)
{
	IVGroup* form = new IVGroup(8, 1, 0);
	// Takes the control pointers of the extra copies and is overwritten by each of them. Losing
	// those pointers loses no view, since every control already hangs in the tree. With copies =
	// 3, pass 0 fills c and passes 1 and 2 fill spare.
	SettingsControls spare;
	for (int32 copy = 0; copy < copies; copy++) {
		SettingsControls& controls = copy == 0 ? c : spare;
		// The order of these calls is the order of the boxes from top to bottom. Each pass adds
		// one more view to every alignment slot, so three copies leave three views in each.
		form->AddChild(BuildImageBox(controls, alignment));
		form->AddChild(BuildDeskbarBox(controls, alignment));
		form->AddChild(BuildSwitchBox(controls, alignment, target));
		form->AddChild(BuildMouseBox(controls, alignment));
		form->AddChild(BuildHotKeysBox(controls, alignment));
		form->AddChild(BuildNamesBox(controls, alignment, target));
	}

	IBox* box = new IBox(NULL, B_PLAIN_BORDER, 1);
	box->AddChild(form);
	return box;
}


// The command buttons, in a plain frame at the bottom. The install button's
// label is the window's to set.
IBox*
BuildCommandBox(SettingsControls& c)
{
	IHGroup* row = new IHGroup(8, 1, 0);
	// The label and help text here are just the starting ones.
	c.installButton =
		new IButton(kInstallLabel, new BMessage(MSG_INSTALL), NULL, 1);
	c.installButton->SetHelp(kInstallHelp);
	row->AddChild(c.installButton);
	row->AddChild(new ISpace(8, 4));
	c.defaultButton =
		new IButton("Default", new BMessage(MSG_DEFAULT), NULL, 1);
	c.defaultButton->SetHelp("Restore default settings.");
	row->AddChild(c.defaultButton);
	c.revertButton = new IButton("Revert", new BMessage(MSG_REVERT), NULL, 1);
	c.revertButton->SetHelp("Restore previous settings.");
	row->AddChild(c.revertButton);
	c.saveButton = new IButton("Save", new BMessage(MSG_SAVE), NULL, 1);
	c.saveButton->SetHelp("Save all changes and update replicant.");
	row->AddChild(c.saveButton);

	IBox* box = new IBox(NULL, B_PLAIN_BORDER, 1);
	box->AddChild(row);
	return box;
}

} // namespace


// Builds the whole tree and returns its root unattached, so the caller has to add it to a window
// or delete it. controls must not be null; its pointers refer to views inside the tree and are
// good only while the tree lives.
IVGroup*
BuildSettingsForm(
	SettingsControls* controls, BHandler* target, int32 optionCopies)
{
	// The groups last only for this call. They collect views while the boxes are built and are
	// used once, at the end; the views outlive them.
	Alignment alignment;

	IVGroup* root = new IVGroup(0, 1, 0);
	root->SetViewColor(222, 219, 222, 255);
	root->AddChild(BuildMenuBar());
	// Zero or a negative count becomes 1, because the first copy is what fills *controls; with no
	// copy its option fields would stay unset.
	root->AddChild(BuildOptionsBox(
		*controls, alignment, target, optionCopies > 1 ? optionCopies : 1));
	root->AddChild(BuildCommandBox(*controls));

	// This has to wait until every box is built, since a slot can only level the views it already
	// holds. The loop takes a reference so that it works on the filled groups themselves.
	for (IDividableGroup& slot : alignment)
		slot.MakeSameSize();
	return root;
}
