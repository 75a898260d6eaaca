/*
 * The C interface to attributes. Failures return -1 or NULL with errno set
 * to a status code, as the platform's C library does.
 */
#include <fs_attr.h>

#include <errno.h>
#include <string.h>

#include <new>
#include <string>
#include <vector>

#include "storage/Attributes.h"
#include "storage/BootVolume.h"

namespace {

// What a DIR* of an attribute directory points to. It is never a host DIR:
// only the fs_*_attr_dir calls may take it.
struct AttrDir {
	BPrivate::AttrTarget target;
	std::string path;
	std::vector<std::string> names;
	size_t next = 0;
	struct dirent entry;
};


DIR*
OpenAttrDir(BPrivate::AttrTarget target, const std::string& path)
{
	AttrDir* dir = new (std::nothrow) AttrDir;
	if (dir == nullptr) {
		errno = B_NO_MEMORY;
		return nullptr;
	}
	dir->path = path;
	dir->target = target;
	if (target.fd < 0)
		dir->target.path = dir->path.c_str();
	status_t status = BPrivate::ListAttrs(dir->target, &dir->names);
	if (status != B_OK) {
		delete dir;
		errno = status;
		return nullptr;
	}
	return reinterpret_cast<DIR*>(dir);
}


int
Fail(status_t status)
{
	errno = status;
	return -1;
}


// The attribute folder of the file at a platform path; with followLink,
// of the file a link at the end points to.
DIR*
OpenAttrDirAt(const char* path, bool followLink)
{
	if (path == nullptr) {
		errno = B_BAD_VALUE;
		return nullptr;
	}
	BPrivate::AttrTarget target;
	target.followLink = followLink;
	return OpenAttrDir(target, BPrivate::HostPathFor(path));
}

} // namespace


DIR*
fs_open_attr_dir(const char* path)
{
	return OpenAttrDirAt(path, true);
}


DIR*
fs_lopen_attr_dir(const char* path)
{
	return OpenAttrDirAt(path, false);
}


DIR*
fs_fopen_attr_dir(int fd)
{
	if (fd < 0) {
		errno = B_FILE_ERROR;
		return nullptr;
	}
	BPrivate::AttrTarget target;
	target.fd = fd;
	return OpenAttrDir(target, std::string());
}


int
fs_close_attr_dir(DIR* dir)
{
	if (dir == nullptr)
		return Fail(B_BAD_VALUE);
	delete reinterpret_cast<AttrDir*>(dir);
	return 0;
}


struct dirent*
fs_read_attr_dir(DIR* handle)
{
	AttrDir* dir = reinterpret_cast<AttrDir*>(handle);
	if (dir == nullptr) {
		errno = B_BAD_VALUE;
		return nullptr;
	}
	// The end of the list leaves errno alone, as readdir does.
	if (dir->next >= dir->names.size())
		return nullptr;
	const std::string& name = dir->names[dir->next++];
	memset(&dir->entry, 0, sizeof(dir->entry));
	strncpy(dir->entry.d_name, name.c_str(), sizeof(dir->entry.d_name) - 1);
	dir->entry.d_reclen = sizeof(dir->entry);
	return &dir->entry;
}


void
fs_rewind_attr_dir(DIR* handle)
{
	AttrDir* dir = reinterpret_cast<AttrDir*>(handle);
	if (dir == nullptr)
		return;
	// Attributes may have come or gone since the directory was opened.
	BPrivate::ListAttrs(dir->target, &dir->names);
	dir->next = 0;
}


ssize_t
fs_read_attr(int fd, const char* attribute, uint32, off_t pos, void* buffer,
	size_t readBytes)
{
	BPrivate::AttrTarget target;
	target.fd = fd;
	if (fd < 0)
		return Fail(B_FILE_ERROR);
	ssize_t result =
		BPrivate::ReadAttr(target, attribute, pos, buffer, readBytes);
	return result < 0 ? Fail(result) : result;
}


ssize_t
fs_write_attr(int fd, const char* attribute, uint32 type, off_t pos,
	const void* buffer, size_t writeBytes)
{
	BPrivate::AttrTarget target;
	target.fd = fd;
	if (fd < 0)
		return Fail(B_FILE_ERROR);
	ssize_t result =
		BPrivate::WriteAttr(target, attribute, type, pos, buffer, writeBytes);
	return result < 0 ? Fail(result) : result;
}


int
fs_remove_attr(int fd, const char* attribute)
{
	BPrivate::AttrTarget target;
	target.fd = fd;
	if (fd < 0)
		return Fail(B_FILE_ERROR);
	status_t status = BPrivate::RemoveAttr(target, attribute);
	return status != B_OK ? Fail(status) : 0;
}


int
fs_stat_attr(int fd, const char* attribute, struct attr_info* attrInfo)
{
	BPrivate::AttrTarget target;
	target.fd = fd;
	if (fd < 0)
		return Fail(B_FILE_ERROR);
	if (attrInfo == nullptr)
		return Fail(B_BAD_VALUE);
	status_t status =
		BPrivate::StatAttr(target, attribute, &attrInfo->type, &attrInfo->size);
	return status != B_OK ? Fail(status) : 0;
}
