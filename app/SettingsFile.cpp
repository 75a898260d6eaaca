/*
 * The settings record and its file.
 */
#include "SettingsFile.h"

#include <stdio.h>

#include <File.h>
#include <FindDirectory.h>
#include <Message.h>
#include <Path.h>

#include "IAtomicWrite.h"


// GetPath appends this name to the settings folder; the Load and Store overloads that take a path
// do not consult it.
const char* const SettingsFile::kFileName = "KestraneSettings";
// Load rejects only what is larger, so a file of exactly 1,048,576 bytes is still read.
const off_t SettingsFile::kMaxFileSize = 1024 * 1024;

// The rows keep the order and types of the adds in AddTo, so a new field has to be entered in both
// places and counted in kSettingsKeyCount. A row too many does not compile, but a row too few
// does: the last entry would then hold a null name and zeros.
const SettingsKey kSettingsKeys[kSettingsKeyCount] = {
	{kSettingsImage, B_STRING_TYPE, 1},
	{kSettingsDeskbarDelay, B_INT32_TYPE, 1},
	{kSettingsTitleOnly, B_BOOL_TYPE, 1},
	{kSettingsCornerOnly, B_BOOL_TYPE, 1},
	{kSettingsPointerToDeskbar, B_BOOL_TYPE, 1},
	{kSettingsAlwaysOnTop, B_BOOL_TYPE, 1},
	{kSettingsAutoBack, B_BOOL_TYPE, 1},
	{kSettingsMenuKey, B_BOOL_TYPE, 1},
	{kSettingsRowSize, B_INT32_TYPE, 1},
	{kSettingsSwitchDelay, B_INT32_TYPE, 1},
	{kSettingsSwitchMode, B_INT32_TYPE, 1},
	{kSettingsPrimaryButton, B_INT32_TYPE, 1},
	{kSettingsSecondaryButton, B_INT32_TYPE, 1},
	{kSettingsTertiaryButton, B_INT32_TYPE, 1},
	{kSettingsNextModifiers, B_INT32_TYPE, 1},
	{kSettingsNextCode, B_INT32_TYPE, 1},
	{kSettingsNextKey, B_INT32_TYPE, 1},
	{kSettingsPrevModifiers, B_INT32_TYPE, 1},
	{kSettingsPrevCode, B_INT32_TYPE, 1},
	{kSettingsPrevKey, B_INT32_TYPE, 1},
	{kSettingsDeskModifiers, B_INT32_TYPE, 1},
	{kSettingsDeskCode, B_INT32_TYPE, 1},
	{kSettingsDeskKey, B_INT32_TYPE, 1},
	{kSettingsNames, B_STRING_TYPE, kWorkspaceCount},
};


//	#pragma mark - SettingsValues


SettingsValues::SettingsValues()
	: image(kDefaultImage),
	  deskbarDelay(kDefaultDeskbarDelay),
	  titleOnly(kDefaultTitleOnly),
	  cornerOnly(kDefaultCornerOnly),
	  pointerToDeskbar(kDefaultPointerToDeskbar),
	  alwaysOnTop(kDefaultAlwaysOnTop),
	  autoBack(kDefaultAutoBack),
	  menuKey(kDefaultMenuKey),
	  rowSize(kDefaultRowSize),
	  switchDelay(kDefaultSwitchDelay),
	  switchMode(kDefaultSwitchMode),
	  primaryButton(kDefaultPrimaryButton),
	  secondaryButton(kDefaultSecondaryButton),
	  tertiaryButton(kDefaultTertiaryButton)
{
	for (int32 i = 0; i < kWorkspaceCount; i++) {
		char number[16];
		// names[0] becomes "1" and names[31] becomes "32". The cast matches %d, since int32 is not
		// plain int on every platform.
		snprintf(number, sizeof(number), "%d", (int)(i + 1));
		names[i] = number;
	}
}


// BMessage adds append to what is there, so message should not hold these keys yet: a second call
// on the same message would leave two items under "ks_image" and 64 under "ks_names".
void
SettingsValues::AddTo(BMessage* message) const
{
	message->AddString(kSettingsImage, image);
	message->AddInt32(kSettingsDeskbarDelay, deskbarDelay);
	message->AddBool(kSettingsTitleOnly, titleOnly);
	message->AddBool(kSettingsCornerOnly, cornerOnly);
	message->AddBool(kSettingsPointerToDeskbar, pointerToDeskbar);
	message->AddBool(kSettingsAlwaysOnTop, alwaysOnTop);
	message->AddBool(kSettingsAutoBack, autoBack);
	message->AddBool(kSettingsMenuKey, menuKey);
	message->AddInt32(kSettingsRowSize, rowSize);
	message->AddInt32(kSettingsSwitchDelay, switchDelay);
	message->AddInt32(kSettingsSwitchMode, switchMode);
	message->AddInt32(kSettingsPrimaryButton, primaryButton);
	message->AddInt32(kSettingsSecondaryButton, secondaryButton);
	message->AddInt32(kSettingsTertiaryButton, tertiaryButton);
	// The member names and keys cross over here: key is stored under the "code" name, and rawChar
	// under the "key" name. The previous and Deskbar hot keys follow the same pattern.
	message->AddInt32(kSettingsNextModifiers, nextHotKey.modifiers);
	message->AddInt32(kSettingsNextCode, nextHotKey.key);
	message->AddInt32(kSettingsNextKey, nextHotKey.rawChar);
	message->AddInt32(kSettingsPrevModifiers, prevHotKey.modifiers);
	message->AddInt32(kSettingsPrevCode, prevHotKey.key);
	message->AddInt32(kSettingsPrevKey, prevHotKey.rawChar);
	message->AddInt32(kSettingsDeskModifiers, deskbarHotKey.modifiers);
	message->AddInt32(kSettingsDeskCode, deskbarHotKey.key);
	message->AddInt32(kSettingsDeskKey, deskbarHotKey.rawChar);
	// Repeated adds under one name form an array, so item i belongs to workspace i + 1. An empty
	// name is added too; skipping it would shift every later name down by one.
	for (int32 i = 0; i < kWorkspaceCount; i++)
		message->AddString(kSettingsNames, names[i]);
}


//	#pragma mark - SettingsFile


status_t
SettingsFile::GetPath(BPath* path)
{
	status_t status = find_directory(B_USER_SETTINGS_DIRECTORY, path, false);
	if (status != B_OK)
		return status;
	return path->Append(kFileName);
}


bool
SettingsFile::Load(BMessage* settings)
{
	BPath path;
	if (GetPath(&path) != B_OK)
		return false;
	return Load(path.Path(), settings);
}


bool
SettingsFile::Load(const char* path, BMessage* settings)
{
	// A regular file only (a file object never waits on a pipe), and of a
	// size a record can have: the 24 fields take under a kilobyte.
	BFile file(path, B_READ_ONLY);
	off_t size;
	// The order of the tests matters: size has no value until GetSize succeeds, and GetSize is
	// asked only of a file that opened.
	if (file.InitCheck() != B_OK || file.GetSize(&size) != B_OK
		|| size > kMaxFileSize)
		return false;

	// A file that does not read as a message leaves the fresh message
	// empty, and that is what the record becomes.
	BMessage stored;
	stored.Unflatten(&file);
	*settings = stored;
	// True says that the file was read, not that any field is present, so a caller has to cope
	// with missing keys.
	return true;
}


bool
SettingsFile::Store(const BMessage& message, status_t* status)
{
	BPath path;
	status_t found = GetPath(&path);
	if (found != B_OK) {
		if (status != NULL)
			*status = found;
		return false;
	}
	return Store(path.Path(), message, status);
}


bool
SettingsFile::Store(const char* path, const BMessage& message, status_t* status)
{
	status_t stored = i_store_message(path, message);
	// Success is reported here as well, so a caller that passes status finds B_OK in it after a
	// good store.
	if (status != NULL)
		*status = stored;
	return stored == B_OK;
}
