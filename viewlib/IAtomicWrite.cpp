/*
 * Whole-file replacement through a temporary file and a rename.
 */
#include "IAtomicWrite.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <vector>

#include <CLibrary.h>
#include <DataIO.h>
#include <Entry.h>
#include <Message.h>
#include <Node.h>
#include <Path.h>

static const mode_t kNewFileMode = 0644;
static const int kNameAttempts = 100;


static status_t
status_for_errno(int error)
{
	switch (error) {
		case EACCES:
			return B_PERMISSION_DENIED;
		case EPERM:
			return B_NOT_ALLOWED;
		case ENOENT:
			return B_ENTRY_NOT_FOUND;
		case EEXIST:
			return B_FILE_EXISTS;
		case ENOSPC:
		case EDQUOT:
			return B_DEVICE_FULL;
		case EROFS:
			return B_READ_ONLY_DEVICE;
		case ENOTDIR:
			return B_NOT_A_DIRECTORY;
		case EISDIR:
			return B_IS_A_DIRECTORY;
		case ENAMETOOLONG:
			return B_NAME_TOO_LONG;
		case EMFILE:
		case ENFILE:
			return B_NO_MORE_FDS;
		case ENOMEM:
			return B_NO_MEMORY;
		default:
			return B_IO_ERROR;
	}
}


// Gives the new file the attributes of the one it replaces, which replacing
// the data in place would have kept. Best effort: the data matters more.
static void
copy_attributes(const char* fromPath, const char* toPath)
{
	BNode from(fromPath);
	BNode to(toPath);
	if (from.InitCheck() != B_OK || to.InitCheck() != B_OK)
		return;
	char name[B_ATTR_NAME_LENGTH];
	std::vector<char> buffer;
	while (from.GetNextAttrName(name) == B_OK) {
		attr_info info;
		if (from.GetAttrInfo(name, &info) != B_OK || info.size < 0)
			continue;
		buffer.resize((size_t)info.size);
		ssize_t length =
			from.ReadAttr(name, info.type, 0, buffer.data(), buffer.size());
		if (length >= 0)
			to.WriteAttr(name, info.type, 0, buffer.data(), (size_t)length);
	}
}


// Writes everything, going on after short writes and interruptions.
static status_t
write_all(int descriptor, const void* data, size_t size)
{
	const char* bytes = static_cast<const char*>(data);
	while (size > 0) {
		ssize_t written = write(descriptor, bytes, size);
		if (written < 0) {
			if (errno == EINTR)
				continue;
			return status_for_errno(errno);
		}
		if (written == 0)
			return B_IO_ERROR;
		bytes += written;
		size -= (size_t)written;
	}
	return B_OK;
}


status_t
i_write_atomically(const char* path, const void* data, size_t size)
{
	if (path == NULL || (data == NULL && size > 0))
		return B_BAD_VALUE;

	// Replace the file a link names, not the link: the new file has to be
	// made in the folder of the real file for the rename to be atomic.
	BPath target;
	BEntry entry(path, true);
	status_t status = entry.InitCheck();
	if (status != B_OK)
		return status;
	status = entry.GetPath(&target);
	if (status != B_OK)
		return status;
	BPath folder;
	status = target.GetParent(&folder);
	if (status != B_OK)
		return status;

	mode_t mode = kNewFileMode;
	if (entry.Exists()) {
		mode_t oldMode;
		if (entry.GetPermissions(&oldMode) == B_OK)
			mode = oldMode & 07777;
	}

	// A name of our own beside the target: hidden, unique to this process
	// and this call, and created exclusively, so that two writers never
	// share a temporary file.
	static std::atomic<unsigned> sequence(0);
	std::string temporaryPath;
	std::string temporaryName;
	int descriptor = -1;
	for (int attempt = 0; attempt < kNameAttempts && descriptor < 0;
		 attempt++) {
		char suffix[64];
		snprintf(suffix, sizeof(suffix), ".tmp-%ld-%u", (long)getpid(),
			sequence.fetch_add(1));
		temporaryName = std::string(".") + target.Leaf() + suffix;
		temporaryPath = std::string(folder.Path()) + "/" + temporaryName;
		descriptor = be_open(temporaryPath.c_str(),
			O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
		if (descriptor < 0 && errno != EEXIST)
			return status_for_errno(errno);
	}
	if (descriptor < 0)
		return B_FILE_EXISTS;

	// The creation mode went through the umask; give the file the mode it
	// is meant to have.
	fchmod(descriptor, mode);

	status = write_all(descriptor, data, size);
	if (status == B_OK && entry.Exists())
		copy_attributes(target.Path(), temporaryPath.c_str());
	if (status == B_OK && fsync(descriptor) != 0)
		status = status_for_errno(errno);
	if (close(descriptor) != 0 && status == B_OK)
		status = status_for_errno(errno);

	if (status == B_OK) {
		BEntry temporary(temporaryPath.c_str(), false);
		status = temporary.InitCheck();
		if (status == B_OK)
			status = temporary.Rename(target.Leaf(), true);
	}
	if (status != B_OK) {
		be_remove(temporaryPath.c_str());
		return status;
	}

	// Make the rename itself last across a crash; it has happened either
	// way, so a failure here does not undo the result.
	int folderDescriptor =
		be_open(folder.Path(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
	if (folderDescriptor >= 0) {
		fsync(folderDescriptor);
		close(folderDescriptor);
	}
	return B_OK;
}


status_t
i_store_message(const char* path, const BMessage& message)
{
	BMallocIO buffer;
	status_t status = message.Flatten(&buffer);
	if (status != B_OK)
		return status;
	return i_write_atomically(path, buffer.Buffer(), buffer.BufferLength());
}
