/*
 * BDirectory: a folder, its entries, and create_directory.
 */
#include <Directory.h>

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <Entry.h>
#include <File.h>
#include <Path.h>
#include <SymLink.h>

#include "storage/BootVolume.h"
#include "storage/ErrnoStatus.h"
#include "storage/StoragePrivate.h"

using BPrivate::StatusFromErrno;


// Opens host folders and turns names inside them into entries, files and links. The SetTo
// overloads differ in how they find a host path; once they have one, OpenHost opens it, resolves
// its real path and hands both to the node. Methods that take a name run it through ChildHostPath
// and then act on the host path. GetNextEntry, GetNextRef, CountEntries and Rewind share one
// listing, so a call to one moves the position of the others. create_directory needs no object and
// builds a whole chain of folders.
BDirectory::BDirectory()
{
}


// The base starts empty instead of being copied; the assignment opens the folder anew, so each
// object has its own descriptor and listing position.
BDirectory::BDirectory(const BDirectory& dir)
	: BNode()
{
	*this = dir;
}


BDirectory::BDirectory(const entry_ref* ref)
{
	SetTo(ref);
}


BDirectory::BDirectory(const BEntry* entry)
{
	SetTo(entry);
}


BDirectory::BDirectory(const char* path)
{
	SetTo(path);
}


BDirectory::BDirectory(const BDirectory* dir, const char* path)
{
	SetTo(dir, path);
}


BDirectory::~BDirectory()
{
}


status_t
BDirectory::SetTo(const entry_ref* ref)
{
	Unset();
	std::string host;
	status_t result = BPrivate::HostPathForRef(ref, &host);
	if (result != B_OK)
		return status = result;
	return OpenHost(host.c_str());
}


status_t
BDirectory::SetTo(const BEntry* entry)
{
	Unset();
	if (entry == nullptr || entry->InitCheck() != B_OK)
		return status = B_BAD_VALUE;
	return OpenHost(BPrivate::EntryAccess::HostPath(entry));
}


status_t
BDirectory::SetTo(const char* path)
{
	Unset();
	if (path == nullptr)
		return status = B_BAD_VALUE;
	return OpenHost(BPrivate::HostPathFor(path).c_str());
}


status_t
BDirectory::SetTo(const BDirectory* dir, const char* path)
{
	// The path is worked out before Unset because dir may be this very object, and its folder is
	// what the path is built on.
	std::string host;
	status_t result = BPrivate::CheckDirAndPath(dir, path);
	if (result == B_OK)
		result = BPrivate::HostPathRelativeTo(dir, path, &host);
	Unset();
	if (result != B_OK)
		return status = result;
	return OpenHost(host.c_str());
}


status_t
BDirectory::OpenHost(const char* hostPath)
{
	// HostPathFor gives "" for a "/boot/..." path while the volume is refused, and that ends here
	// as B_BAD_VALUE.
	if (hostPath == nullptr || hostPath[0] == '\0')
		return status = B_BAD_VALUE;
	// O_DIRECTORY makes the open fail on anything that is not a folder, and O_CLOEXEC keeps the
	// descriptor out of programs started later.
	int fd = open(hostPath, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
	if (fd < 0)
		return status = StatusFromErrno(errno);
	// The real path keeps entries made from this folder comparable.
	char real[PATH_MAX];
	if (realpath(hostPath, real) == nullptr) {
		// close() may overwrite errno, so the reason for the failure is saved first.
		int error = errno;
		close(fd);
		return status = StatusFromErrno(error);
	}
	return SetToHost(real, fd);
}


// An absolute path needs no folder, so even a directory that is not
// initialised finds and creates entries by one.
status_t
BDirectory::ChildHostPath(const char* path, char** hostPath) const
{
	if (path == nullptr)
		return B_BAD_VALUE;
	if (status != B_OK && path[0] != '/')
		return B_FILE_ERROR;
	std::string host;
	// Without a folder the path is mapped on its own; the check above lets only absolute paths get
	// this far in that case.
	status_t result = BPrivate::HostPathRelativeTo(
		status == B_OK ? this : nullptr, path, &host);
	if (result != B_OK)
		return result;
	*hostPath = strdup(host.c_str());
	// The copy comes from strdup, so the caller must release it with free(). The error returns
	// above leave *hostPath as it was.
	return *hostPath != nullptr ? B_OK : B_NO_MEMORY;
}


status_t
BDirectory::GetEntry(BEntry* entry) const
{
	if (entry == nullptr)
		return B_BAD_VALUE;
	// The entry is emptied on failure so that it does not go on naming whatever it held before.
	if (status != B_OK) {
		entry->Unset();
		return B_FILE_ERROR;
	}
	return BPrivate::EntryAccess::SetToHost(entry, data->hostPath, false);
}


// The root of a volume: the host's root, the boot volume's folder, or a
// folder on another device than its parent (a mount point).
bool
BDirectory::IsRootDirectory() const
{
	if (status != B_OK)
		return false;
	if (data->hostPath == "/")
		return true;
	// data->hostPath is a real path, so the volume's folder must go through realpath as well
	// before the two can be compared.
	char bootRoot[PATH_MAX];
	if (realpath(BPrivate::BootVolumeRoot().c_str(), bootRoot) != nullptr
		&& data->hostPath == bootRoot)
		return true;
	struct stat self;
	struct stat parent;
	return fstat(data->fd, &self) == 0
		&& stat(BPrivate::ParentOf(data->hostPath).c_str(), &parent) == 0
		&& self.st_dev != parent.st_dev;
}


status_t
BDirectory::FindEntry(const char* path, BEntry* entry, bool traverse) const
{
	if (path == nullptr || entry == nullptr)
		return B_BAD_VALUE;
	char* host = nullptr;
	status_t result = ChildHostPath(path, &host);
	if (result != B_OK) {
		entry->Unset();
		return result;
	}
	result = BPrivate::EntryAccess::SetToHost(entry, host, traverse);
	free(host);
	// SetToHost accepts a leaf that does not exist as long as its folder does, so existence needs
	// its own check. With traverse, a link whose target is missing counts as not found; without
	// it, the link itself is found.
	if (result == B_OK && !entry->Exists()) {
		entry->Unset();
		result = B_ENTRY_NOT_FOUND;
	}
	return result;
}


bool
BDirectory::Contains(const char* path, int32 nodeFlags) const
{
	// No path names the directory itself, which counts as contained.
	if (path == nullptr)
		return true;
	if (status != B_OK)
		return false;
	char* host = nullptr;
	if (ChildHostPath(path, &host) != B_OK)
		return false;
	BEntry entry;
	status_t result = BPrivate::EntryAccess::SetToHost(&entry, host, false);
	free(host);
	return result == B_OK && Contains(&entry, nodeFlags);
}


bool
BDirectory::Contains(const BEntry* entry, int32 nodeFlags) const
{
	if (entry == nullptr || status != B_OK || !entry->Exists())
		return false;
	// Anything that is neither a folder nor a link counts as a file. nodeFlags is a mask of
	// accepted flavors, so 0 matches nothing.
	int32 flavor = entry->IsDirectory() ? B_DIRECTORY_NODE
		: entry->IsSymLink()            ? B_SYMLINK_NODE
										: B_FILE_NODE;
	if ((flavor & nodeFlags) == 0)
		return false;

	// The folder itself, or anything below it at any depth.
	std::string path(BPrivate::EntryAccess::HostPath(entry));
	if (path == data->hostPath)
		return true;
	// The prefix includes the slash, so a sibling with a longer name does not match: for "/tmp/a"
	// the first 7 characters must be "/tmp/a/", which "/tmp/a/b" has and "/tmp/abc" has not. The
	// root becomes "" so that its prefix is "/" and not "//".
	std::string folder = data->hostPath == "/" ? "" : data->hostPath;
	return path.size() > folder.size() + 1
		&& path.compare(0, folder.size() + 1, folder + "/") == 0;
}


status_t
BDirectory::GetStatFor(const char* path, struct stat* st) const
{
	if (st == nullptr)
		return B_BAD_VALUE;
	// No path means the directory itself, while an empty path names nothing.
	if (path == nullptr)
		return status == B_OK ? GetStat(st) : B_FILE_ERROR;
	if (path[0] == '\0')
		return B_ENTRY_NOT_FOUND;
	char* host = nullptr;
	status_t result = ChildHostPath(path, &host);
	if (result != B_OK)
		return result;
	BEntry entry;
	result = BPrivate::EntryAccess::SetToHost(&entry, host, false);
	free(host);
	if (result != B_OK)
		return result;
	return entry.GetStat(st);
}


status_t
BNode::Data::OpenListing()
{
	// The listing is opened on first use and then kept, so later calls go on where the last one
	// stopped.
	if (listing != nullptr)
		return B_OK;
	// fdopendir takes over the descriptor it is given. A duplicate leaves fd with the node, which
	// still needs it, for example in IsRootDirectory.
	int copy = dup(fd);
	if (copy < 0)
		return StatusFromErrno(errno);
	listing = fdopendir(copy);
	if (listing == nullptr) {
		int error = errno;
		close(copy);
		return StatusFromErrno(error);
	}
	// A duplicate shares its file offset with fd, so the stream is put at the first entry
	// explicitly.
	rewinddir(listing);
	return B_OK;
}


status_t
BDirectory::GetNextEntry(BEntry* entry, bool traverse)
{
	if (entry == nullptr)
		return B_BAD_VALUE;
	if (status != B_OK)
		return B_FILE_ERROR;
	status_t opened = data->OpenListing();
	if (opened != B_OK)
		return opened;
	for (;;) {
		// readdir returns NULL both at the end and on an error; only an errno cleared beforehand
		// tells the two apart.
		errno = 0;
		struct dirent* item = readdir(data->listing);
		if (item == nullptr) {
			entry->Unset();
			return errno != 0 ? StatusFromErrno(errno) : B_ENTRY_NOT_FOUND;
		}
		// These two are skipped here, while GetNextDirents passes them on.
		if (strcmp(item->d_name, ".") == 0 || strcmp(item->d_name, "..") == 0)
			continue;
		std::string child =
			(data->hostPath == "/" ? "" : data->hostPath) + "/" + item->d_name;
		return BPrivate::EntryAccess::SetToHost(entry, child, traverse);
	}
}


status_t
BDirectory::GetNextRef(entry_ref* ref)
{
	if (ref == nullptr)
		return B_BAD_VALUE;
	BEntry entry;
	status_t result = GetNextEntry(&entry);
	if (result != B_OK)
		return result;
	return entry.GetRef(ref);
}


status_t
BDirectory::Rewind()
{
	if (status != B_OK)
		return B_FILE_ERROR;
	// Without a listing there is nothing to rewind, as OpenListing starts at the first entry
	// anyway.
	if (data->listing != nullptr)
		rewinddir(data->listing);
	return B_OK;
}


int32
BDirectory::CountEntries()
{
	// Counting uses the shared listing, from the start and back to the start, so a GetNextEntry
	// loop in progress begins again afterwards.
	if (Rewind() != B_OK)
		return B_FILE_ERROR;
	int32 count = 0;
	BEntry entry;
	while (GetNextEntry(&entry) == B_OK)
		count++;
	Rewind();
	return count;
}


status_t
BDirectory::CreateDirectory(const char* path, BDirectory* dir)
{
	char* host = nullptr;
	status_t result = ChildHostPath(path, &host);
	if (result != B_OK)
		return result;
	// Makes one level only: a missing parent is an error. The process umask narrows 0777. If
	// opening the new folder fails afterwards, the folder stays.
	if (mkdir(host, 0777) != 0)
		result = StatusFromErrno(errno);
	else if (dir != nullptr)
		result = dir->OpenHost(host);
	free(host);
	return result;
}


status_t
BDirectory::CreateFile(const char* path, BFile* file, bool failIfExists)
{
	char* host = nullptr;
	status_t result = ChildHostPath(path, &host);
	if (result != B_OK)
		return result;
	// Without failIfExists an existing file is emptied, not kept.
	uint32 openMode = B_READ_WRITE | B_CREATE_FILE
		| (failIfExists ? B_FAIL_IF_EXISTS : B_ERASE_FILE);
	BFile local;
	// The file is created by opening it, so a local object stands in when the caller wants none.
	BFile* target = file != nullptr ? file : &local;
	// The host path is absolute; SetTo maps only "/boot/..." paths.
	result = target->SetTo(BPrivate::BePathFor(host).c_str(), openMode);
	free(host);
	return result;
}


status_t
BDirectory::CreateSymLink(
	const char* path, const char* linkToPath, BSymLink* link)
{
	if (path == nullptr || linkToPath == nullptr)
		return B_BAD_VALUE;
	char* host = nullptr;
	status_t result = ChildHostPath(path, &host);
	if (result != B_OK)
		return result;

	// A link to a boot volume path must work for host programs too, so it
	// holds the host path; BSymLink::ReadLink maps it back.
	std::string contents = linkToPath[0] == '/'
		? BPrivate::HostPathFor(linkToPath)
		: std::string(linkToPath);
	if (symlink(contents.c_str(), host) != 0)
		result = StatusFromErrno(errno);
	else if (link != nullptr) {
		// Set without traversing, so that link gets the new link itself and not its target.
		BEntry entry;
		result = BPrivate::EntryAccess::SetToHost(&entry, host, false);
		if (result == B_OK)
			result = link->SetTo(&entry);
	}
	free(host);
	return result;
}


BDirectory&
BDirectory::operator=(const BDirectory& dir)
{
	if (this == &dir)
		return *this;
	Unset();
	// The folder is opened again by path, which can fail if it has gone since; this object's
	// status then holds that error. A source that is not initialised passes on its own status.
	if (dir.status == B_OK)
		OpenHost(dir.data->hostPath.c_str());
	else
		status = dir.status;
	return *this;
}


status_t
create_directory(const char* path, mode_t mode)
{
	if (path == nullptr || path[0] == '\0')
		return B_BAD_VALUE;

	// ".." would climb out of the folder being made; refuse it rather than
	// guess what was meant.
	std::string check = "/" + std::string(path) + "/";
	// The added slashes let one search catch ".." at either end: "..", "../a" and "a/.." all
	// match, while "a..b" does not.
	if (check.find("/../") != std::string::npos)
		return B_BAD_VALUE;

	std::string host = BPrivate::HostPathFor(path);
	if (host[0] != '/') {
		char cwd[PATH_MAX];
		if (getcwd(cwd, sizeof(cwd)) == nullptr)
			return StatusFromErrno(errno);
		host = std::string(cwd) + "/" + host;
	}
	// Walks the path one component at a time, starting past the leading slash. For "/a/b" the
	// first round gives "/a" and sets start to 3; the second finds no slash, takes all 4
	// characters and sets start to 5, which ends the loop.
	size_t start = 1;
	while (start <= host.size()) {
		size_t slash = host.find('/', start);
		if (slash == std::string::npos)
			slash = host.size();
		std::string partial = host.substr(0, slash);
		start = slash + 1;
		// A doubled slash yields a partial path ending in "/", such as "/a/" from "/a//b"; its
		// folder was handled in the round before.
		if (partial.empty() || partial.back() == '/')
			continue;
		struct stat st;
		// stat follows links, so a link to a folder serves as a folder on the way.
		if (stat(partial.c_str(), &st) == 0) {
			if (!S_ISDIR(st.st_mode))
				return B_NOT_A_DIRECTORY;
			continue;
		}
		if (errno != ENOENT)
			return StatusFromErrno(errno);
		// Another process may make the folder between stat and mkdir, so EEXIST is no failure.
		// Folders already made stay when a later one fails.
		if (mkdir(partial.c_str(), mode) != 0 && errno != EEXIST)
			return StatusFromErrno(errno);
	}
	return B_OK;
}
