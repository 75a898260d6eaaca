/*
 * Feeds the Deskbar stand-in an item list file of arbitrary bytes, as
 * another program sharing the volume may leave it. The lookups must agree
 * with each other, adding an add-on's item and removing it again must
 * work on whatever list was there, and nothing may crash.
 */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <filesystem>
#include <string>

#include <Deskbar.h>
#include <Entry.h>

#include "FuzzScratch.h"


static void
check(bool condition)
{
	if (!condition)
		__builtin_trap();
}


static std::string gVolume;


extern "C" int
LLVMFuzzerInitialize(int*, char***)
{
	gVolume = fuzz::ScratchFolder("fuzz-deskbar");
	setenv("BEOS_BOOT_VOLUME", gVolume.c_str(), 1);
	std::filesystem::create_directories(gVolume + "/home/config/settings");
	FILE* addOn = fopen((gVolume + "/FuzzItem").c_str(), "w");
	check(addOn != nullptr);
	fputs("add-on\n", addOn);
	fclose(addOn);
	return 0;
}


extern "C" int
LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	FILE* list =
		fopen((gVolume + "/home/config/settings/deskbar_items").c_str(), "w");
	check(list != nullptr);
	check(fwrite(data, 1, size, list) == size);
	fclose(list);

	BDeskbar deskbar;
	int32 count = deskbar.CountItems();
	check(count >= 0);
	// Every id the list yields names an item that is found by that name.
	for (int32 id = 0; id < 64; id++) {
		const char* name = nullptr;
		if (deskbar.GetItemInfo(id, &name) != B_OK)
			continue;
		check(name != nullptr && deskbar.HasItem(id));
		std::string copy = name;
		int32 found = -1;
		check(deskbar.GetItemInfo(copy.c_str(), &found) == B_OK);
		check(deskbar.HasItem(copy.c_str()));
	}

	entry_ref ref;
	check(BEntry((gVolume + "/FuzzItem").c_str()).GetRef(&ref) == B_OK);
	bool had = deskbar.HasItem("FuzzItem");
	int32 id = -1;
	status_t added = deskbar.AddItem(&ref, &id);
	check(added == B_OK);
	check(deskbar.HasItem("FuzzItem"));
	check(deskbar.CountItems() == count + (had ? 0 : 1));
	check(deskbar.RemoveItem("FuzzItem") == B_OK);
	check(!deskbar.HasItem("FuzzItem"));
	return 0;
}
