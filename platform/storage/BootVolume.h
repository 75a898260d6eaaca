/*
 * The boot volume: "/boot/..." paths of the platform live in one host
 * folder, $BEOS_BOOT_VOLUME or ${XDG_DATA_HOME:-$HOME/.local/share}/beos/boot.
 * Every other absolute path is a host path. The variables are read on every
 * mapping, so a change takes effect at once.
 */
#ifndef STORAGE_BOOT_VOLUME_H
#define STORAGE_BOOT_VOLUME_H

#include <string>

namespace BPrivate {

// The host folder of the volume, absolute, without a trailing slash. Makes
// the volume's folder skeleton and puts the stand-in input server in place
// the first time a process meets a volume folder.
//
// A volume is used only when it is the user's alone: the folder, and each
// folder of its skeleton, owned by the user or root and writable by nobody
// else, in a folder where nobody else can rename it. Otherwise the first
// use says so on standard error and the volume is "": every "/boot/..."
// path then maps to "", which names no file, so that nothing is read,
// written or run there.
std::string BootVolumeRoot();

// A platform path to the host path that holds it. Relative paths come back
// as they are; NULL gives "".
std::string HostPathFor(const char* bePath);

// A host path back to a platform path: "/boot/..." when inside the volume,
// otherwise unchanged.
std::string BePathFor(const char* hostPath);

// Whether the platform can name a host path: a path inside the volume is
// "/boot/..." and any other one its own, except a host path beginning with
// "/boot" outside the volume, which the platform would read as one inside
// it. Lexical: the path need not exist.
bool HostPathIsNameable(const char* hostPath);

// "." dropped, ".." applied, slashes collapsed, trailing slash dropped; the
// path stays relative when it was. Never touches the file system.
std::string NormalizeLexically(const std::string& path);

} // namespace BPrivate

#endif // STORAGE_BOOT_VOLUME_H
