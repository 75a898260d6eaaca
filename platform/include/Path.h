/*
 * BPath: an absolute path of the platform, kept as text. Paths inside the
 * boot volume read "/boot/..." whatever host folder holds the volume.
 */
#ifndef PATH_H
#define PATH_H

#include <Flattenable.h>
#include <Message.h>
#include <StorageDefs.h>
#include <SupportDefs.h>

class BDirectory;
class BEntry;
struct entry_ref;


// A path flattens to the entry_ref of its entry (B_REF_TYPE): an int32
// device, an int64 folder and the leaf with its zero byte; an empty path,
// or one whose folder does not exist, to a ref without a name.
class BPath : public BFlattenable {
public:
	BPath();
	BPath(const BPath& path);
	BPath(const entry_ref* ref);
	BPath(const BEntry* entry);
	BPath(const char* dir, const char* leaf = NULL, bool normalize = false);
	BPath(
		const BDirectory* dir, const char* leaf = NULL, bool normalize = false);
	virtual ~BPath();

	status_t InitCheck() const;

	// The path is joined with the leaf by "/"; the leaf must be relative.
	// A relative path, ".", "..", "//" or a trailing "/" is normalised, and
	// then every folder before the leaf must exist. A clean absolute path is
	// stored as it is, whether it exists or not.
	status_t SetTo(const entry_ref* ref);
	status_t SetTo(const BEntry* entry);
	status_t SetTo(
		const char* path, const char* leaf = NULL, bool normalize = false);
	status_t SetTo(
		const BDirectory* dir, const char* leaf = NULL, bool normalize = false);
	void Unset();

	status_t Append(const char* path, bool normalize = false);

	// Both point into the object; NULL while it is not initialised.
	const char* Path() const;
	const char* Leaf() const;

	// B_ENTRY_NOT_FOUND for "/". The argument may be this object.
	status_t GetParent(BPath* path) const;

	bool operator==(const BPath& item) const;
	bool operator==(const char* path) const;
	bool operator!=(const BPath& item) const;
	bool operator!=(const char* path) const;
	BPath& operator=(const BPath& item);
	BPath& operator=(const char* path);

	virtual bool IsFixedSize() const override;
	virtual type_code TypeCode() const override;
	virtual ssize_t FlattenedSize() const override;
	virtual status_t Flatten(void* buffer, ssize_t size) const override;
	virtual bool AllowsTypeCode(type_code code) const override;
	virtual status_t Unflatten(
		type_code code, const void* buffer, ssize_t size) override;

private:
	status_t Adopt(const char* newPath);

	char* path;
	status_t status;
};

#endif // PATH_H
