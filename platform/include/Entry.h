/*
 * Entries: a name in a folder. entry_ref identifies one by the folder's
 * device and node and the leaf name; BEntry adds the calls on it. The entry
 * may be abstract (named but absent) as long as its folder exists.
 */
#ifndef ENTRY_H
#define ENTRY_H

#include <sys/types.h>

#include <Statable.h>
#include <StorageDefs.h>
#include <SupportDefs.h>

class BDirectory;
class BPath;

namespace BPrivate {
class EntryAccess;
}


struct entry_ref {
	entry_ref();
	entry_ref(dev_t device, ino_t directory, const char* name);
	entry_ref(const entry_ref& other);
	~entry_ref();

	// Copies the name; NULL clears it. B_NO_MEMORY when the copy fails.
	status_t set_name(const char* name);

	bool operator==(const entry_ref& other) const;
	bool operator!=(const entry_ref& other) const;
	entry_ref& operator=(const entry_ref& other);

	dev_t device;
	ino_t directory;
	char* name;
};


class BEntry : public BStatable {
public:
	BEntry();
	BEntry(const BDirectory* dir, const char* path, bool traverse = false);
	BEntry(const entry_ref* ref, bool traverse = false);
	BEntry(const char* path, bool traverse = false);
	BEntry(const BEntry& entry);
	virtual ~BEntry() override;

	status_t InitCheck() const;
	bool Exists() const;

	status_t SetTo(
		const BDirectory* dir, const char* path, bool traverse = false);
	status_t SetTo(const entry_ref* ref, bool traverse = false);
	status_t SetTo(const char* path, bool traverse = false);
	void Unset();

	status_t GetRef(entry_ref* ref) const;
	status_t GetPath(BPath* path) const;
	status_t GetParent(BEntry* entry) const;
	status_t GetParent(BDirectory* dir) const;
	status_t GetName(char* buffer) const;

	// Rename takes a new name or a path (relative to the entry's folder);
	// an existing target is replaced only when clobber is true.
	status_t Rename(const char* path, bool clobber = false);
	status_t MoveTo(
		BDirectory* dir, const char* path = NULL, bool clobber = false);
	status_t Remove();

	bool operator==(const BEntry& item) const;
	bool operator!=(const BEntry& item) const;
	BEntry& operator=(const BEntry& item);

	virtual status_t GetStat(struct stat* st) const override;

private:
	friend class BPrivate::EntryAccess;

	virtual const char* StatHostPath() const override;

	// The status and the host path, private to the implementation.
	struct Data;
	Data* data;
};


status_t get_ref_for_path(const char* path, entry_ref* ref);
bool operator<(const entry_ref& a, const entry_ref& b);

#endif // ENTRY_H
