/*
 * find_directory: the standard folders, all on the boot volume.
 */
#include <FindDirectory.h>

#include <Directory.h>
#include <Path.h>


// Turns a folder constant into a fixed path under /boot, creates the folder on request and stores
// the path in the caller's BPath. The volume argument is ignored. A null path or an unlisted
// constant is refused before anything is created.
status_t
find_directory(directory_which which, BPath* path, bool create, BVolume*)
{
	if (path == nullptr)
		return B_BAD_VALUE;

	const char* folder = nullptr;
	// There is no default case: an unlisted value leaves folder null, which the test below turns
	// into B_BAD_VALUE.
	switch (which) {
		case B_DESKTOP_DIRECTORY:
			folder = "/boot/home/Desktop";
			break;
		case B_TRASH_DIRECTORY:
			folder = "/boot/home/Desktop/Trash";
			break;
		case B_BEOS_DIRECTORY:
			folder = "/boot/beos";
			break;
		case B_BEOS_SYSTEM_DIRECTORY:
			folder = "/boot/beos/system";
			break;
		case B_BEOS_ADDONS_DIRECTORY:
			folder = "/boot/beos/system/add-ons";
			break;
		case B_BEOS_SERVERS_DIRECTORY:
			folder = "/boot/beos/system/servers";
			break;
		case B_USER_DIRECTORY:
			folder = "/boot/home";
			break;
		case B_USER_CONFIG_DIRECTORY:
			folder = "/boot/home/config";
			break;
		case B_USER_ADDONS_DIRECTORY:
			folder = "/boot/home/config/add-ons";
			break;
		case B_USER_SETTINGS_DIRECTORY:
			folder = "/boot/home/config/settings";
			break;
		case B_USER_DESKBAR_DIRECTORY:
			folder = "/boot/home/config/be";
			break;
		case B_APPS_DIRECTORY:
			folder = "/boot/apps";
			break;
		case B_PREFERENCES_DIRECTORY:
			folder = "/boot/preferences";
			break;
	}
	if (folder == nullptr)
		return B_BAD_VALUE;

	// A failed creation returns before path is touched, so the caller's BPath keeps its old value.
	if (create) {
		status_t status = create_directory(folder, 0755);
		if (status != B_OK)
			return status;
	}
	// Without create, B_OK does not prove that the folder exists, since SetTo() does not look for
	// the last component.
	return path->SetTo(folder);
}
