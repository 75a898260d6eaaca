/*
 * BNode: copies, locking, syncing, descriptors and renaming attributes.
 */
#include <Node.h>

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <string.h>

#include <vector>

#include "storage/ErrnoStatus.h"
#include "storage/StoragePrivate.h"

using BPrivate::StatusFromErrno;


// Copies nodes and provides locking, syncing, descriptor duplication and attribute renaming. A
// copy takes the path and a duplicate of the main descriptor, but no lock state. Lock(), Sync()
// and Dup() get their descriptor from Descriptor(), which opens one on demand and keeps it until
// Unset().
BNode::BNode(const BNode& node)
	: BNode()
{
	*this = node;
}


BNode&
BNode::operator=(const BNode& node)
{
	if (this == &node)
		return *this;
	Unset();
	if (node.status != B_OK || data == nullptr) {
		status = node.status;
		return *this;
	}
	int descriptor = -1;
	if (node.data->fd >= 0) {
		// The duplicate can be closed independently but shares the file position with the source.
		// BFile's assignment opens the file anew instead.
		descriptor = fcntl(node.data->fd, F_DUPFD_CLOEXEC, 0);
		if (descriptor < 0) {
			status = StatusFromErrno(errno);
			return *this;
		}
	}
	SetToHost(node.data->hostPath.c_str(), descriptor);
	return *this;
}


const char*
BNode::StatHostPath() const
{
	return status == B_OK ? data->hostPath.c_str() : nullptr;
}


// The node keeps ownership, so callers must not close the result. A failed open leaves extraFd
// negative, so the next call tries again, and errno holds the reason.
int
BNode::Descriptor()
{
	if (data->fd >= 0)
		return data->fd;
	if (data->extraFd < 0) {
		// O_NOFOLLOW refuses to open a link's target in its place, and O_NONBLOCK keeps a pipe
		// from stalling the open.
		data->extraFd = open(data->hostPath.c_str(),
			O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
	}
	return data->extraFd;
}


status_t
BNode::Lock()
{
	if (status != B_OK)
		return B_FILE_ERROR;
	// Needed because flock() would succeed again on a descriptor that already holds the lock.
	if (data->locked)
		return B_BUSY;
	int descriptor = Descriptor();
	if (descriptor < 0)
		return StatusFromErrno(errno);
	// Someone else's lock is tested for first, as StatusFromErrno() would turn it into
	// B_WOULD_BLOCK instead of B_BUSY.
	if (flock(descriptor, LOCK_EX | LOCK_NB) != 0)
		return errno == EWOULDBLOCK ? B_BUSY : StatusFromErrno(errno);
	data->locked = true;
	return B_OK;
}


status_t
BNode::Unlock()
{
	if (status != B_OK)
		return B_FILE_ERROR;
	if (!data->locked)
		return B_BAD_VALUE;
	flock(Descriptor(), LOCK_UN);
	data->locked = false;
	return B_OK;
}


status_t
BNode::Sync()
{
	if (status != B_OK)
		return B_FILE_ERROR;
	int descriptor = Descriptor();
	if (descriptor < 0 || fsync(descriptor) != 0)
		return StatusFromErrno(errno);
	return B_OK;
}


int
BNode::Dup()
{
	if (status != B_OK)
		return B_FILE_ERROR;
	int descriptor = Descriptor();
	if (descriptor < 0)
		return StatusFromErrno(errno);
	// The caller owns the new descriptor and must close it.
	int copy = fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
	return copy >= 0 ? copy : StatusFromErrno(errno);
}


status_t
BNode::RenameAttr(const char* oldName, const char* newName)
{
	if (oldName == nullptr || newName == nullptr)
		return B_BAD_VALUE;
	if (status != B_OK)
		return B_FILE_ERROR;
	uint32 type;
	std::vector<char> value;
	status_t result =
		BPrivate::ReadAttrValue(data->Target(), oldName, &type, &value);
	if (result != B_OK)
		return result;
	// Placed after the read so that a missing attribute is still an error. Going on with equal
	// names would write the attribute and then remove it.
	if (strcmp(oldName, newName) == 0)
		return B_OK;
	ssize_t written = BPrivate::WriteAttr(
		data->Target(), newName, type, 0, value.data(), value.size());
	// The old attribute is removed only after this check, so a write that reports an error leaves
	// it in place.
	if (written < 0)
		return (status_t)written;
	return BPrivate::RemoveAttr(data->Target(), oldName);
}
