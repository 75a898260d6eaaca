/*
 * The settings form: the view tree of the settings window and the controls
 * the window reads and writes. One path builds it, for the window and for
 * the layout benchmark.
 */
#ifndef SETTINGS_FORM_H
#define SETTINGS_FORM_H

#include <SupportDefs.h>

class BHandler;
class IButton;
class ICheckBox;
class IHotKeyControl;
class INumericControl;
class IPathControl;
class IPopUp;
class ITextControl;
class IVGroup;


// The install button's two states; the window switches between them.
inline constexpr const char* kInstallLabel = "Install";
inline constexpr const char* kInstallHelp =
	"Install replicant in the Deskbar window.";
inline constexpr const char* kUninstallLabel = "Uninstall";
inline constexpr const char* kUninstallHelp =
	"Uninstall replicant from the Deskbar window.";


// The form's controls. They belong to the view tree that holds them.
struct SettingsControls {
	IPathControl* imagePath = nullptr;
	INumericControl* activationDelay = nullptr;
	ICheckBox* titleOnly = nullptr;
	ICheckBox* cornerOnly = nullptr;
	ICheckBox* pointerToDeskbar = nullptr;
	ICheckBox* alwaysOnTop = nullptr;
	ICheckBox* autoBack = nullptr;
	ICheckBox* menuKey = nullptr;
	INumericControl* rowSize = nullptr;
	INumericControl* switchDelay = nullptr;
	ITextControl* nameField = nullptr;
	IPopUp* switchMode = nullptr;
	IPopUp* primaryButton = nullptr;
	IPopUp* secondaryButton = nullptr;
	IPopUp* tertiaryButton = nullptr;
	IPopUp* workspacePopUp = nullptr;
	IButton* installButton = nullptr;
	IButton* defaultButton = nullptr;
	IButton* revertButton = nullptr;
	IButton* saveButton = nullptr;
	IHotKeyControl* nextHotKey = nullptr;
	IHotKeyControl* prevHotKey = nullptr;
	IHotKeyControl* deskbarHotKey = nullptr;
};


// Builds the form: the menu bar, the framed boxes of the options and the
// row of command buttons, with every labelled control's field placed after
// its own label, and stores its controls in controls. The two pop-ups whose
// choice changes the form (switch mode and workspace) send their messages
// to target; the other controls and the menu items post to the window they
// end up in, About and Quit to the application. The caller owns the
// returned tree until it adds it to a window.
//
// optionCopies above 1 repeats the six option boxes that many times in
// their column, all aligned together, to see how the layout and the memory
// grow with the size of a form; controls then holds the first copy's
// controls.
IVGroup* BuildSettingsForm(
	SettingsControls* controls, BHandler* target, int32 optionCopies = 1);

#endif // SETTINGS_FORM_H
