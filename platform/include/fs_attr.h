/*
 * The C interface to attributes: an attribute directory lists the names of
 * a node's attributes, and the other calls work on an open descriptor.
 * Failures return -1 (or NULL) and set errno to a status code.
 */
#ifndef FS_ATTR_H
#define FS_ATTR_H

#include <dirent.h>
#include <sys/types.h>

#include <SupportDefs.h>

typedef struct attr_info {
	uint32 type;
	off_t size;
} attr_info;


// fs_open_attr_dir follows a link at the end of the path, fs_lopen_attr_dir
// does not.
DIR* fs_open_attr_dir(const char* path);
DIR* fs_lopen_attr_dir(const char* path);
DIR* fs_fopen_attr_dir(int fd);
int fs_close_attr_dir(DIR* dir);
struct dirent* fs_read_attr_dir(DIR* dir);
void fs_rewind_attr_dir(DIR* dir);

ssize_t fs_read_attr(int fd, const char* attribute, uint32 type, off_t pos,
	void* buffer, size_t readBytes);
ssize_t fs_write_attr(int fd, const char* attribute, uint32 type, off_t pos,
	const void* buffer, size_t writeBytes);
int fs_remove_attr(int fd, const char* attribute);
int fs_stat_attr(int fd, const char* attribute, struct attr_info* attrInfo);

#endif // FS_ATTR_H
