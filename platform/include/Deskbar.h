/*
 * BDeskbar: the items shown in the Deskbar's tray, added from add-on files
 * and found by name or by id.
 */
#ifndef DESKBAR_H
#define DESKBAR_H

#include <SupportDefs.h>

struct entry_ref;


class BDeskbar {
public:
	BDeskbar();
	~BDeskbar();

	bool IsRunning() const;

	bool HasItem(int32 id) const;
	bool HasItem(const char* name) const;
	int32 CountItems() const;
	// The name stays the Deskbar's; B_BAD_VALUE for an unknown id.
	status_t GetItemInfo(int32 id, const char** name) const;
	status_t GetItemInfo(const char* name, int32* id) const;

	// The item takes the add-on's file name. B_ENTRY_NOT_FOUND when the
	// file is missing; an item of that name is never added twice.
	status_t AddItem(entry_ref* addon, int32* id = NULL);
	status_t RemoveItem(int32 id);
	status_t RemoveItem(const char* name);

private:
	BDeskbar(const BDeskbar&) = delete;
	BDeskbar& operator=(const BDeskbar&) = delete;

	// The last item name handed out, private to the implementation.
	struct Data;
	Data* data;
};

#endif // DESKBAR_H
