/*
 * find_directory: the standard folders of the system and of the user.
 */
#ifndef FIND_DIRECTORY_H
#define FIND_DIRECTORY_H

#include <SupportDefs.h>

class BPath;
class BVolume;

typedef enum {
	B_DESKTOP_DIRECTORY = 0,
	B_TRASH_DIRECTORY = 1,

	B_BEOS_DIRECTORY = 1000,
	B_BEOS_SYSTEM_DIRECTORY = 1001,
	B_BEOS_ADDONS_DIRECTORY = 1002,
	B_BEOS_SERVERS_DIRECTORY = 1006,

	B_USER_DIRECTORY = 3000,
	B_USER_CONFIG_DIRECTORY = 3001,
	B_USER_ADDONS_DIRECTORY = 3002,
	B_USER_SETTINGS_DIRECTORY = 3006,
	B_USER_DESKBAR_DIRECTORY = 3007,

	B_APPS_DIRECTORY = 4000,
	B_PREFERENCES_DIRECTORY = 4001
} directory_which;


// With create, missing folders of the path are made. The volume is ignored:
// every standard folder lives on the boot volume.
status_t find_directory(directory_which which, BPath* path, bool create = false,
	BVolume* volume = NULL);

#endif // FIND_DIRECTORY_H
