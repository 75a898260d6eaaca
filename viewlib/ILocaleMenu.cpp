/*
 * ILocale::BuildMenu, apart from the rest of the catalogue so that the
 * catalogue and its reader do not bring the interface kit along.
 */
#include "ILocale.h"

#include <Directory.h>
#include <Entry.h>
#include <Menu.h>
#include <MenuItem.h>
#include <Path.h>


bool
ILocale::BuildMenu(BMenu* menu)
{
	if (menu == NULL)
		return false;
	BPath path;
	if (LanguagesFolder(&path) != B_OK)
		return false;

	BDirectory folder;
	if (folder.SetTo(path.Path()) == B_OK) {
		// The menu owns its items, and the earlier ones may well be the
		// ones a previous call made: removing them deletes them.
		menu->RemoveItems(0, menu->CountItems(), true);
		BEntry entry;
		while (folder.GetNextEntry(&entry) == B_OK) {
			char name[B_FILE_NAME_LENGTH];
			if (entry.GetName(name) == B_OK)
				menu->AddItem(new BMenuItem(name, NULL));
		}
	}
	// The built-in texts: always offered, and never a file.
	menu->AddItem(new BMenuItem("English", NULL));
	return true;
}
