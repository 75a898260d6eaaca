/*
 * Reading and replacing the files a program keeps its data in, when the
 * folder they live in may hold something else than a plain file under
 * that name: a link, a device, a pipe, another user's file.
 *
 * Paths are the platform's: "/boot/..." names the boot volume.
 */
#ifndef SAFE_FILE_H
#define SAFE_FILE_H

#include <sys/types.h>

#include <string>

#include <SupportDefs.h>

namespace BPrivate {

// Replaces the file at path by size bytes of data, never leaving a torn
// file: the bytes go to a new file beside it, created exclusively under a
// name nobody can guess, flushed and renamed over the old one. The old file
// survives any failure, and the temporary file is removed.
//
// What is replaced:
// - no file yet: a new one, mode 0644;
// - a regular file the user owns and may write by its mode (0444 or 0000
//   are not written, whoever runs): it keeps its mode and its attributes;
// - a link to such a file: the file it names, in its own folder; the link
//   stays;
// - anything else is refused and stays as it was: a folder
//   (B_IS_A_DIRECTORY), a device, pipe or socket, a link that names
//   nothing, a file of several names (B_NOT_ALLOWED), another user's file
//   (B_PERMISSION_DENIED).
//
// Before it writes, it removes the temporary files that earlier saves of
// the same file left when they were killed: a save holds its temporary
// file locked until it has renamed it, and a file nobody holds locked is
// nobody's. (The process id in the name may belong to another process by
// then.)
status_t ReplaceFile(const char* path, const void* data, size_t size);

// The name ReplaceFile gives its temporary file for leaf: a hidden name
// with the writer's process id and a random part.
bool IsTemporaryFileOf(const char* name, const char* leaf, pid_t* writer);

// Opens the file at path for reading without ever waiting: a regular file
// (links followed) of at most maxSize bytes. B_OK with a descriptor the
// caller closes; B_NOT_ALLOWED for a device, pipe or socket,
// B_IS_A_DIRECTORY for a folder, B_BAD_DATA for a larger file, or the
// status of the failing call.
status_t OpenRegularFile(const char* path, off_t maxSize, int* descriptor);

// The whole content of such a file.
status_t ReadRegularFile(const char* path, off_t maxSize, std::string* data);

// Makes the host folder at path with mode when it is missing, but only in
// a folder the effective user owns, or a shared one with the sticky bit
// (/tmp): nothing is ever made in another user's folder (a program run as
// root with a user's $HOME would otherwise leave folders there that the
// user can no longer write). True when path is then a folder (links
// followed) that the effective user owns.
bool MakeOwnFolder(const std::string& path, mode_t mode);

} // namespace BPrivate

#endif // SAFE_FILE_H
