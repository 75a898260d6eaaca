/*
 * The settings record and its file. The record is a BMessage of 24 fields
 * whose names begin with "ks_"; the file "KestraneSettings" in the user
 * settings folder holds it as one flattened message. The replicant and the
 * input-server filter read that file, so its keys, types and order are a
 * contract with them.
 */
#ifndef SETTINGS_FILE_H
#define SETTINGS_FILE_H

#include <String.h>
#include <SupportDefs.h>
#include <TypeConstants.h>

#include "IHotKey.h"

class BMessage;
class BPath;


// The keys, in the order in which they are stored.
inline constexpr const char* kSettingsImage = "ks_image";
inline constexpr const char* kSettingsDeskbarDelay = "ks_deskbardelay";
inline constexpr const char* kSettingsTitleOnly = "ks_titleonly";
inline constexpr const char* kSettingsCornerOnly = "ks_corneronly";
inline constexpr const char* kSettingsPointerToDeskbar = "ks_pointertodeskbar";
inline constexpr const char* kSettingsAlwaysOnTop = "ks_alwaysontop";
inline constexpr const char* kSettingsAutoBack = "ks_autoback";
inline constexpr const char* kSettingsMenuKey = "ks_menukey";
inline constexpr const char* kSettingsRowSize = "ks_rowsize";
inline constexpr const char* kSettingsSwitchDelay = "ks_switchdelay";
inline constexpr const char* kSettingsSwitchMode = "ks_switchmode";
inline constexpr const char* kSettingsPrimaryButton = "ks_primarybutton";
inline constexpr const char* kSettingsSecondaryButton = "ks_secondarybutton";
inline constexpr const char* kSettingsTertiaryButton = "ks_tertiarybutton";
inline constexpr const char* kSettingsNextModifiers = "ks_next_modifiers";
inline constexpr const char* kSettingsNextCode = "ks_next_code";
inline constexpr const char* kSettingsNextKey = "ks_next_key";
inline constexpr const char* kSettingsPrevModifiers = "ks_prev_modifiers";
inline constexpr const char* kSettingsPrevCode = "ks_prev_code";
inline constexpr const char* kSettingsPrevKey = "ks_prev_key";
inline constexpr const char* kSettingsDeskModifiers = "ks_desk_modifiers";
inline constexpr const char* kSettingsDeskCode = "ks_desk_code";
inline constexpr const char* kSettingsDeskKey = "ks_desk_key";
inline constexpr const char* kSettingsNames = "ks_names";

inline constexpr int32 kSettingsKeyCount = 24;
inline constexpr int32 kWorkspaceCount = 32;

// The built-in values: what the form starts with and what Default restores.
// Workspace i (from 0) is named i + 1 by default.
inline constexpr const char* kDefaultImage = "";
inline constexpr int32 kDefaultDeskbarDelay = 0;
inline constexpr bool kDefaultTitleOnly = false;
inline constexpr bool kDefaultCornerOnly = false;
inline constexpr bool kDefaultPointerToDeskbar = false;
inline constexpr bool kDefaultAlwaysOnTop = false;
inline constexpr bool kDefaultAutoBack = false;
inline constexpr bool kDefaultMenuKey = false;
inline constexpr int32 kDefaultRowSize = 4;
inline constexpr int32 kDefaultSwitchDelay = 10;
inline constexpr int32 kDefaultSwitchMode = 0;
inline constexpr int32 kDefaultPrimaryButton = 0;
inline constexpr int32 kDefaultSecondaryButton = 1;
inline constexpr int32 kDefaultTertiaryButton = 2;

// The ranges the form's numeric fields admit; a stored value outside them
// is kept as it is.
inline constexpr int32 kDelayMinimum = 0;
inline constexpr int32 kDelayMaximum = 100;
inline constexpr int32 kRowSizeMinimum = 1;
inline constexpr int32 kRowSizeMaximum = 32;

// Items of the index fields: switch mode and mouse button action.
enum { kSwitchNever = 0, kSwitchAutomatic = 1, kSwitchShowTip = 2 };
enum {
	kButtonNextWorkspace = 0,
	kButtonPreviousWorkspace = 1,
	kButtonWorkspacesMenu = 2
};


struct SettingsKey {
	const char* name;
	type_code type;
	int32 count;
};

// The 24 keys in stored order, with their types and item counts.
extern const SettingsKey kSettingsKeys[kSettingsKeyCount];


// One complete set of values, initialised to the built-in ones. AddTo
// writes every field, whatever its value, so that a stored file always
// holds every key; the settings window writes its record through it.
struct SettingsValues {
	SettingsValues();

	// Adds the 24 fields to message in stored order, "ks_names" with its 32
	// entries in index order.
	void AddTo(BMessage* message) const;

	BString image;
	int32 deskbarDelay;
	bool titleOnly;
	bool cornerOnly;
	bool pointerToDeskbar;
	bool alwaysOnTop;
	bool autoBack;
	bool menuKey;
	int32 rowSize;
	int32 switchDelay;
	int32 switchMode;
	int32 primaryButton;
	int32 secondaryButton;
	int32 tertiaryButton;
	IHotKey nextHotKey;
	IHotKey prevHotKey;
	IHotKey deskbarHotKey;
	BString names[kWorkspaceCount];
};


class SettingsFile {
public:
	// find_directory(B_USER_SETTINGS_DIRECTORY) + "KestraneSettings"; the
	// folder is not created.
	static status_t GetPath(BPath* path);

	// Replaces *settings by the message in the file. False when the file
	// cannot be opened, is no regular file or is larger than kMaxFileSize,
	// with *settings untouched. A file that is not a
	// valid message still gives true and leaves *settings empty.
	static bool Load(BMessage* settings);
	static bool Load(const char* path, BMessage* settings);

	// Replaces the file by the flattened message. False, with the old file
	// left whole, when the new file cannot be created beside it or cannot
	// be written completely; *status, when given, then tells why.
	static bool Store(const BMessage& message, status_t* status = NULL);
	static bool Store(
		const char* path, const BMessage& message, status_t* status = NULL);

	static const char* const kFileName;
	// Larger files are not read: no record comes near this size.
	static const off_t kMaxFileSize;
};

#endif // SETTINGS_FILE_H
