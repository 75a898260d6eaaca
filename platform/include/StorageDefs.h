/*
 * Limits and modes of the storage kit.
 */
#ifndef STORAGE_DEFS_H
#define STORAGE_DEFS_H

#include <fcntl.h>
#include <sys/param.h>

#include <SupportDefs.h>

// Lengths include the terminating zero byte.
#define B_DEV_NAME_LENGTH 128
#define B_FILE_NAME_LENGTH 256
#define B_PATH_NAME_LENGTH 1024
#define B_ATTR_NAME_LENGTH 255
#define B_MIME_TYPE_LENGTH 240
#define B_MAX_SYMLINKS 16

// Open modes of BFile: one access mode plus any of the flags. The values
// are the platform's own, not the host's, and are translated on open.
#define B_READ_ONLY 0x0000
#define B_WRITE_ONLY 0x0001
#define B_READ_WRITE 0x0002

#define B_FAIL_IF_EXISTS 0x0100
#define B_CREATE_FILE 0x0200
#define B_ERASE_FILE 0x0400
#define B_OPEN_AT_END 0x0800

// Node kinds a file panel or a directory walk may accept.
enum node_flavor {
	B_FILE_NODE = 0x01,
	B_SYMLINK_NODE = 0x02,
	B_DIRECTORY_NODE = 0x04,
	B_ANY_NODE = 0x07
};

#endif // STORAGE_DEFS_H
