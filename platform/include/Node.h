/*
 * BNode: a node of the file system and its attributes (named, typed data).
 * A node never follows a link: on a link it is the link itself.
 */
#ifndef NODE_H
#define NODE_H

#include <fs_attr.h>
#include <Statable.h>
#include <StorageDefs.h>
#include <SupportDefs.h>
#include <TypeConstants.h>

class BDirectory;
class BEntry;
struct entry_ref;

namespace BPrivate {
class NodeAccess;
}


class BNode : public BStatable {
public:
	BNode();
	BNode(const entry_ref* ref);
	BNode(const BEntry* entry);
	BNode(const char* path);
	BNode(const BDirectory* dir, const char* path);
	// The same node (or nothing, for an unset one).
	BNode(const BNode& node);
	virtual ~BNode() override;

	BNode& operator=(const BNode& node);

	status_t InitCheck() const;

	status_t SetTo(const entry_ref* ref);
	status_t SetTo(const BEntry* entry);
	status_t SetTo(const char* path);
	status_t SetTo(const BDirectory* dir, const char* path);
	void Unset();

	virtual status_t GetStat(struct stat* st) const override;

	// The type is recorded on writing and ignored on reading. A write at
	// offset 0 replaces the whole value; a write further in keeps the bytes
	// before it. Both return the number of bytes moved or a status.
	ssize_t ReadAttr(const char* name, type_code type, off_t offset,
		void* buffer, size_t length) const;
	ssize_t WriteAttr(const char* name, type_code type, off_t offset,
		const void* buffer, size_t length);
	status_t RemoveAttr(const char* name);
	status_t GetAttrInfo(const char* name, attr_info* info) const;
	// Moves the attribute, type and data, to the new name, replacing an
	// attribute of that name. B_ENTRY_NOT_FOUND when there is none to move.
	status_t RenameAttr(const char* oldName, const char* newName);

	// Names come in no particular order; B_ENTRY_NOT_FOUND after the last.
	// The buffer holds B_ATTR_NAME_LENGTH bytes.
	status_t GetNextAttrName(char* buffer);
	status_t RewindAttrs();

	// An exclusive lock on the node for this object (advisory on the host:
	// it keeps out other lockers, not readers and writers). B_BUSY when it
	// is locked already; Unlock gives B_BAD_VALUE when it is not locked.
	status_t Lock();
	status_t Unlock();
	// Writes the node's data and attributes through to the disk.
	status_t Sync();
	// A new descriptor of the node for the caller to close; a negative
	// status on failure.
	int Dup();

	bool operator==(const BNode& node) const;
	bool operator!=(const BNode& node) const;

protected:
	struct Data;

	// Subclasses open the node their own way and hand over the host path
	// and, when they hold one, the descriptor.
	status_t SetToHost(const char* hostPath, int descriptor);

	Data* data;
	status_t status;

private:
	friend class BPrivate::NodeAccess;

	virtual const char* StatHostPath() const override;
	// A descriptor for Lock, Sync and Dup: the node's own or one opened
	// on its path (owned by Data).
	int Descriptor();
};

#endif // NODE_H
