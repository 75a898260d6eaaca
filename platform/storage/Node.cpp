/*
 * BNode: a node and its attributes. A node never follows a link.
 */
#include <Node.h>

#include <errno.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <new>

#include <Directory.h>
#include <Entry.h>

#include "storage/ErrnoStatus.h"
#include "storage/StoragePrivate.h"

using BPrivate::StatusFromErrno;


namespace BPrivate {

// Ties an object to a host path, and for some users a descriptor, and gives access to the node's
// stat data and attributes. The SetTo() forms go through a BEntry, confirm with lstat() that
// something is there and end in SetToHost(). That sets status to B_OK, which the other calls test
// before they use data. Unset() releases what data holds and must come before a new SetToHost().
// The two accessors lend out the path and descriptor, which stay owned by the node.
const char*
NodeAccess::HostPath(const BNode* node)
{
	if (node == nullptr || node->status != B_OK)
		return nullptr;
	return node->data->hostPath.c_str();
}


int
NodeAccess::Descriptor(const BNode* node)
{
	// -1 also comes back for a valid node that was set by path, because the descriptor
	// Descriptor() opens on demand is kept in extraFd.
	if (node == nullptr || node->status != B_OK)
		return -1;
	return node->data->fd;
}

} // namespace BPrivate


// The allocation may fail without throwing; data is then null, Unset() skips it and SetToHost()
// reports B_NO_MEMORY.
BNode::BNode()
	: data(new (std::nothrow) Data),
	  status(B_NO_INIT)
{
}


// Delegating to BNode() sets data and status before SetTo() runs, which relies on both when it
// calls Unset().
BNode::BNode(const entry_ref* ref)
	: BNode()
{
	SetTo(ref);
}


BNode::BNode(const BEntry* entry)
	: BNode()
{
	SetTo(entry);
}


BNode::BNode(const char* path)
	: BNode()
{
	SetTo(path);
}


BNode::BNode(const BDirectory* dir, const char* path)
	: BNode()
{
	SetTo(dir, path);
}


BNode::~BNode()
{
	Unset();
	delete data;
}


status_t
BNode::InitCheck() const
{
	return status;
}


status_t
BNode::SetTo(const entry_ref* ref)
{
	BEntry entry(ref);
	if (entry.InitCheck() != B_OK) {
		// Unset() comes first because it resets status to B_NO_INIT and would wipe out the error
		// stored next.
		Unset();
		return status = entry.InitCheck();
	}
	return SetTo(&entry);
}


status_t
BNode::SetTo(const BEntry* entry)
{
	Unset();
	// An entry that is not initialised names nothing to open.
	if (entry == nullptr || entry->InitCheck() != B_OK)
		return status = B_BAD_VALUE;
	const char* hostPath = BPrivate::EntryAccess::HostPath(entry);
	struct stat st;
	// lstat() looks at a symbolic link itself, not its target, and a path with nothing there fails
	// here.
	if (lstat(hostPath, &st) != 0)
		return status = StatusFromErrno(errno);
	// -1 means no open descriptor: attribute and stat calls can work by path, and Descriptor()
	// opens one when needed.
	return SetToHost(hostPath, -1);
}


status_t
BNode::SetTo(const char* path)
{
	BEntry entry(path);
	if (entry.InitCheck() != B_OK) {
		Unset();
		return status = entry.InitCheck();
	}
	return SetTo(&entry);
}


status_t
BNode::SetTo(const BDirectory* dir, const char* path)
{
	status_t result = BPrivate::CheckDirAndPath(dir, path);
	if (result != B_OK) {
		Unset();
		return status = result;
	}
	BEntry entry(dir, path);
	if (entry.InitCheck() != B_OK) {
		Unset();
		return status = entry.InitCheck();
	}
	return SetTo(&entry);
}


void
BNode::Unset()
{
	if (data != nullptr) {
		if (data->listing != nullptr)
			closedir(data->listing);
		// Unlocking has to happen while status is still B_OK and the descriptor is open, since
		// Unlock() needs both. That is why status is reset last.
		if (data->locked)
			Unlock();
		if (data->fd >= 0)
			close(data->fd);
		if (data->extraFd >= 0)
			close(data->extraFd);
		*data = Data();
	}
	status = B_NO_INIT;
}


// Takes ownership of descriptor even on failure. It overwrites the old one without closing it, so
// call Unset() first.
status_t
BNode::SetToHost(const char* hostPath, int descriptor)
{
	if (data == nullptr) {
		if (descriptor >= 0)
			close(descriptor);
		return status = B_NO_MEMORY;
	}
	data->hostPath = hostPath;
	data->fd = descriptor;
	return status = B_OK;
}


status_t
BNode::GetStat(struct stat* st) const
{
	if (st == nullptr)
		return B_BAD_VALUE;
	if (status != B_OK)
		return B_FILE_ERROR;
	// With a descriptor the answer stays with the opened file even after a rename; by path it
	// describes whatever stands there now.
	int result =
		data->fd >= 0 ? fstat(data->fd, st) : lstat(data->hostPath.c_str(), st);
	return result == 0 ? B_OK : StatusFromErrno(errno);
}


// The requested type is ignored; a caller that cares about it must ask GetAttrInfo(), as
// ReadString() in BNodeInfo does.
ssize_t
BNode::ReadAttr(const char* name, type_code, off_t offset, void* buffer,
	size_t length) const
{
	if (status != B_OK)
		return B_FILE_ERROR;
	return BPrivate::ReadAttr(data->Target(), name, offset, buffer, length);
}


ssize_t
BNode::WriteAttr(const char* name, type_code type, off_t offset,
	const void* buffer, size_t length)
{
	if (status != B_OK)
		return B_FILE_ERROR;
	return BPrivate::WriteAttr(
		data->Target(), name, type, offset, buffer, length);
}


status_t
BNode::RemoveAttr(const char* name)
{
	if (status != B_OK)
		return B_FILE_ERROR;
	return BPrivate::RemoveAttr(data->Target(), name);
}


status_t
BNode::GetAttrInfo(const char* name, attr_info* info) const
{
	if (info == nullptr)
		return B_BAD_VALUE;
	if (status != B_OK)
		return B_FILE_ERROR;
	return BPrivate::StatAttr(data->Target(), name, &info->type, &info->size);
}


status_t
BNode::GetNextAttrName(char* buffer)
{
	if (buffer == nullptr)
		return B_BAD_VALUE;
	if (status != B_OK)
		return B_FILE_ERROR;
	// The names are listed once, on the first call, and then served from that list. Attributes
	// added later show up only after RewindAttrs().
	if (!data->attrsListed) {
		status_t result = RewindAttrs();
		if (result != B_OK)
			return result;
	}
	// With two names, the calls return entries 0 and 1, then nextAttr is 2 and the end is reported
	// on each further call until a rewind.
	if (data->nextAttr >= data->attrNames.size())
		return B_ENTRY_NOT_FOUND;
	const std::string& name = data->attrNames[data->nextAttr++];
	// Decoded names are always shorter than B_ATTR_NAME_LENGTH.
	memcpy(buffer, name.c_str(), name.size() + 1);
	return B_OK;
}


status_t
BNode::RewindAttrs()
{
	if (status != B_OK)
		return B_FILE_ERROR;
	data->nextAttr = 0;
	// Cleared before listing, so that after a failure the next GetNextAttrName() tries again
	// instead of using an incomplete list.
	data->attrsListed = false;
	status_t result = BPrivate::ListAttrs(data->Target(), &data->attrNames);
	if (result == B_OK)
		data->attrsListed = true;
	return result;
}


bool
BNode::operator==(const BNode& node) const
{
	// Two uninitialised nodes count as equal; an initialised one never equals an uninitialised
	// one.
	if (status != B_OK || node.status != B_OK)
		return status != B_OK && node.status != B_OK;
	struct stat a;
	struct stat b;
	// An inode number is unique only within its device, so both must match. Two hard links to one
	// file are equal, while a failed stat makes the nodes unequal.
	return GetStat(&a) == B_OK && node.GetStat(&b) == B_OK
		&& a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}


bool
BNode::operator!=(const BNode& node) const
{
	return !(*this == node);
}
