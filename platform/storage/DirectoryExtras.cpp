/*
 * BDirectory: folders by node_ref, and raw directory records.
 */
#include <Directory.h>

#include <errno.h>
#include <stddef.h>
#include <string.h>
#include <unistd.h>

#include <Entry.h>

#include "storage/ErrnoStatus.h"
#include "storage/StoragePrivate.h"

using BPrivate::StatusFromErrno;


// Opens a folder from its node_ref and copies raw directory records into a caller's buffer. SetTo
// uses the same lookup as entry_refs do. GetNextDirents reads from the listing that GetNextEntry
// uses, so both move one position.
BDirectory::BDirectory(const node_ref* ref)
{
	SetTo(ref);
}


status_t
BDirectory::SetTo(const node_ref* ref)
{
	Unset();
	if (ref == nullptr)
		return status = B_BAD_VALUE;
	// The name "." makes the lookup give back the folder itself.
	entry_ref self(ref->device, ref->node, ".");
	std::string host;
	status_t result = BPrivate::HostPathForRef(&self, &host);
	if (result != B_OK)
		return status = result;
	return OpenHost(host.c_str());
}


int32
BDirectory::GetNextDirents(dirent* buffer, size_t bufferSize, int32 count)
{
	if (buffer == nullptr || count < 0)
		return B_BAD_VALUE;
	if (status != B_OK)
		return B_FILE_ERROR;
	status_t opened = data->OpenListing();
	if (opened != B_OK)
		return opened;

	char* out = (char*)buffer;
	size_t used = 0;
	int32 read = 0;
	while (read < count) {
		// Taken before the read, so that a record that does not fit can be put back.
		long position = telldir(data->listing);
		errno = 0;
		struct dirent* item = readdir(data->listing);
		if (item == nullptr) {
			if (errno != 0 && read == 0)
				return StatusFromErrno(errno);
			break;
		}
		size_t nameLength = strlen(item->d_name);
		// Rounded up to a multiple of 8 to keep the next record aligned: with d_name at offset 19,
		// a 3-letter name needs 23 bytes and takes 24.
		size_t size =
			(offsetof(struct dirent, d_name) + nameLength + 1 + 7) & ~(size_t)7;
		if (used + size > bufferSize) {
			// Read again by the next call.
			seekdir(data->listing, position);
			// Returning 0 here would look like the end of the folder.
			if (read == 0)
				return B_BAD_VALUE;
			break;
		}
		struct dirent* record = (struct dirent*)(out + used);
		memset(record, 0, offsetof(struct dirent, d_name));
		record->d_ino = item->d_ino;
		record->d_off = item->d_off;
		record->d_type = item->d_type;
		record->d_reclen = (unsigned short)size;
		memcpy(record->d_name, item->d_name, nameLength + 1);
		used += size;
		read++;
	}
	return read;
}
