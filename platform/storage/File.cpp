/*
 * BFile: the data of a regular file through a host descriptor.
 */
#include <File.h>

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <Directory.h>
#include <Entry.h>

#include "storage/BootVolume.h"
#include "storage/ErrnoStatus.h"
#include "storage/StoragePrivate.h"

using BPrivate::StatusFromErrno;

namespace {

// Opens a regular file on the host and does its reading, writing, seeking and resizing through the
// descriptor held in the BNode part. Each SetTo() drops the old file, finds a host path and hands
// it to OpenHost(), which turns the mode into host flags, checks what was opened and passes the
// descriptor to SetToHost(). The data calls test status first and answer B_FILE_ERROR when no file
// is open. The open mode is kept in fileData, where IsReadable() and IsWritable() look up the
// access bits.
const uint32 kAccessMask = 0x0003;


// The platform's open modes to the host's flags; -1 for an access mode
// that does not exist.
int
HostFlags(uint32 openMode)
{
	// For example, B_READ_WRITE | B_CREATE_FILE | B_ERASE_FILE becomes O_RDWR | O_CREAT | O_TRUNC
	// | O_CLOEXEC.
	int flags;
	switch (openMode & kAccessMask) {
		case B_READ_ONLY:
			flags = O_RDONLY;
			break;
		case B_WRITE_ONLY:
			flags = O_WRONLY;
			break;
		case B_READ_WRITE:
			flags = O_RDWR;
			break;
		default:
			return -1;
	}
	if ((openMode & B_FAIL_IF_EXISTS) != 0)
		flags |= O_EXCL;
	if ((openMode & B_CREATE_FILE) != 0)
		flags |= O_CREAT;
	if ((openMode & B_ERASE_FILE) != 0)
		flags |= O_TRUNC;
	if ((openMode & B_OPEN_AT_END) != 0)
		flags |= O_APPEND;
	// O_CLOEXEC keeps the descriptor from leaking into programs started with exec.
	return flags | O_CLOEXEC;
}

} // namespace


BFile::BFile()
	: fileData(new FileData)
{
}


BFile::BFile(const entry_ref* ref, uint32 openMode)
	: fileData(new FileData)
{
	SetTo(ref, openMode);
}


BFile::BFile(const BEntry* entry, uint32 openMode)
	: fileData(new FileData)
{
	SetTo(entry, openMode);
}


BFile::BFile(const char* path, uint32 openMode)
	: fileData(new FileData)
{
	SetTo(path, openMode);
}


BFile::BFile(const BDirectory* dir, const char* path, uint32 openMode)
	: fileData(new FileData)
{
	SetTo(dir, path, openMode);
}


// Only the mode record is freed here; the BNode destructor runs next and closes the descriptor.
BFile::~BFile()
{
	delete fileData;
}


status_t
BFile::SetTo(const entry_ref* ref, uint32 openMode)
{
	Unset();
	std::string host;
	status_t result = BPrivate::HostPathForRef(ref, &host);
	if (result != B_OK)
		return status = result;
	return OpenHost(host.c_str(), openMode);
}


status_t
BFile::SetTo(const BEntry* entry, uint32 openMode)
{
	Unset();
	if (entry == nullptr)
		return status = B_BAD_VALUE;
	if (entry->InitCheck() != B_OK)
		return status = entry->InitCheck();
	return OpenHost(BPrivate::EntryAccess::HostPath(entry), openMode);
}


status_t
BFile::SetTo(const char* path, uint32 openMode)
{
	Unset();
	if (path == nullptr)
		return status = B_BAD_VALUE;
	return OpenHost(BPrivate::HostPathFor(path).c_str(), openMode);
}


status_t
BFile::SetTo(const BDirectory* dir, const char* path, uint32 openMode)
{
	Unset();
	std::string host;
	status_t result = BPrivate::HostPathRelativeTo(dir, path, &host);
	if (result != B_OK)
		return status = result;
	return OpenHost(host.c_str(), openMode);
}


// Expects the object to be unset already, since SetToHost() replaces the stored descriptor without
// closing it.
status_t
BFile::OpenHost(const char* hostPath, uint32 openMode)
{
	int flags = HostFlags(openMode);
	if (flags < 0 || hostPath == nullptr || hostPath[0] == '\0')
		return status = B_BAD_VALUE;

	// A file object holds a regular file. A pipe or a device put in a
	// file's place must neither block the open nor be acted on: the open
	// does not wait, and what is not a file is refused.
	int fd;
	do
		fd = open(hostPath, flags | O_NONBLOCK, 0666);
	while (fd < 0 && errno == EINTR);
	if (fd < 0) {
		// A pipe without a reader refuses a writer that does not wait.
		return status = errno == ENXIO ? B_NOT_ALLOWED : StatusFromErrno(errno);
	}

	struct stat st;
	// The check uses the open descriptor, not the path, so it judges the very object that was
	// opened even if the path is replaced meanwhile.
	status_t error = fstat(fd, &st) != 0 ? StatusFromErrno(errno) : B_OK;
	if (error == B_OK && S_ISDIR(st.st_mode))
		error = B_IS_A_DIRECTORY;
	else if (error == B_OK && !S_ISREG(st.st_mode))
		error = B_NOT_ALLOWED;
	if (error == B_OK) {
		// O_NONBLOCK was wanted for the open alone. If the flags can't be read, the file stays
		// usable with the flag still set.
		int fileFlags = fcntl(fd, F_GETFL);
		if (fileFlags >= 0)
			fcntl(fd, F_SETFL, fileFlags & ~O_NONBLOCK);
	}
	if (error != B_OK) {
		// SetToHost() has not taken the descriptor yet, so this path must close it.
		close(fd);
		return status = error;
	}
	// From here SetToHost() owns fd and closes it itself if it can't store it.
	fileData->mode = openMode;
	return SetToHost(hostPath, fd);
}


bool
BFile::IsReadable() const
{
	// Comparing against the opposite access mode lets B_READ_WRITE pass both this test and the one
	// in IsWritable().
	return status == B_OK && (fileData->mode & kAccessMask) != B_WRITE_ONLY;
}


bool
BFile::IsWritable() const
{
	return status == B_OK && (fileData->mode & kAccessMask) != B_READ_ONLY;
}


ssize_t
BFile::Read(void* buffer, size_t size)
{
	if (status != B_OK)
		return B_FILE_ERROR;
	ssize_t result;
	do
		result = read(data->fd, buffer, size);
	while (result < 0 && errno == EINTR);
	// A count below size is a valid result, and 0 means the end of the file; unlike Write(), this
	// does not loop to fill the buffer.
	return result >= 0 ? result : StatusFromErrno(errno);
}


// pread() leaves the file position alone, so this can be mixed with Read() and Seek().
ssize_t
BFile::ReadAt(off_t location, void* buffer, size_t size)
{
	if (status != B_OK)
		return B_FILE_ERROR;
	if (location < 0)
		return B_BAD_VALUE;
	ssize_t result;
	do
		result = pread(data->fd, buffer, size, location);
	while (result < 0 && errno == EINTR);
	return result >= 0 ? result : StatusFromErrno(errno);
}


// Writes everything or fails: a short count never reports a partial write
// as the whole. At location, or at the file position for -1.
static ssize_t
write_all(int fd, const void* buffer, size_t size, off_t location)
{
	const char* bytes = static_cast<const char*>(buffer);
	size_t done = 0;
	// With 10000 bytes of which the first call takes 4096, the second starts at bytes + 4096 with
	// 5904 left, and pwrite() moves to location + 4096. A size of 0 returns 0 without calling the
	// host.
	while (done < size) {
		ssize_t result = location < 0
			? write(fd, bytes + done, size - done)
			: pwrite(fd, bytes + done, size - done, location + done);
		if (result < 0 && errno == EINTR)
			continue;
		// Bytes written before the error stay in the file; the caller gets only the error, not
		// their count.
		if (result < 0)
			return StatusFromErrno(errno);
		// Without this, a host that keeps accepting nothing would hold the loop here forever.
		if (result == 0)
			return B_DEVICE_FULL;
		done += result;
	}
	return done;
}


ssize_t
BFile::Write(const void* buffer, size_t size)
{
	if (status != B_OK)
		return B_FILE_ERROR;
	return write_all(data->fd, buffer, size, -1);
}


ssize_t
BFile::WriteAt(off_t location, const void* buffer, size_t size)
{
	if (status != B_OK)
		return B_FILE_ERROR;
	// A negative location must stop here, because write_all() would take it to mean the current
	// file position.
	if (location < 0)
		return B_BAD_VALUE;
	return write_all(data->fd, buffer, size, location);
}


off_t
BFile::Seek(off_t offset, uint32 seekMode)
{
	if (status != B_OK)
		return B_FILE_ERROR;
	// Hosts may know further seek modes; only these three are let through.
	if (seekMode != SEEK_SET && seekMode != SEEK_CUR && seekMode != SEEK_END)
		return B_BAD_VALUE;
	off_t result = lseek(data->fd, offset, seekMode);
	return result >= 0 ? result : StatusFromErrno(errno);
}


off_t
BFile::Position() const
{
	if (status != B_OK)
		return B_FILE_ERROR;
	// Moving by 0 from the current place reports the position without changing it.
	off_t result = lseek(data->fd, 0, SEEK_CUR);
	return result >= 0 ? result : StatusFromErrno(errno);
}


// Growing the file fills the new part with zeros, and the file position does not move, even when
// it ends up past the new end.
status_t
BFile::SetSize(off_t size)
{
	if (status != B_OK)
		return B_FILE_ERROR;
	if (size < 0)
		return B_BAD_VALUE;
	int result;
	do
		result = ftruncate(data->fd, size);
	while (result != 0 && errno == EINTR);
	return result == 0 ? B_OK : StatusFromErrno(errno);
}


status_t
BFile::GetSize(off_t* size) const
{
	return BStatable::GetSize(size);
}
