/*
 * The C library calls that see the boot volume. They stand where a program
 * calls system(), remove() and open(): a path beginning with "/boot/" names
 * the boot volume, every other path the host's file system.
 */
#ifndef C_LIBRARY_H
#define C_LIBRARY_H

#include <sys/types.h>

// Splits the command into words at blanks and runs it without a shell, each
// word that names a boot volume path mapped to the host, so that a mapped
// path with blanks or quotes stays one argument. Waits for it and returns
// its wait status as system() does (127 as the exit code when it cannot be
// started); NULL returns non-zero, a command without words 0. A program of
// the boot volume runs only when it, and the link that names it, belong to
// the user or root and nobody else may write it.
int be_system(const char* command);

// remove() and open() on the mapped path; errno as the host sets it.
int be_remove(const char* path);
int be_open(const char* path, int flags, mode_t mode = 0);

#endif // C_LIBRARY_H
