/*
 * Entries: entry_ref, BEntry and the resolution of paths to entries.
 */
#include <Entry.h>

#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include <Directory.h>
#include <Path.h>

#include "storage/BootVolume.h"
#include "storage/ErrnoStatus.h"
#include "storage/StoragePrivate.h"

using BPrivate::StatusFromErrno;

// Turns paths and entry_refs into absolute host paths and carries out entry operations on them.
// ResolveEntry makes the folder part real but lets the leaf be missing, and EntryAccess::SetToHost
// stores the result in a BEntry. An entry_ref holds just a device, a folder's node number and a
// name, so GetRef notes the folder's path in a process-wide table, where HostPathForRef looks it
// up later. hostPath is set only while status is B_OK, which is why methods check status before
// using it.
struct BEntry::Data {
	status_t status = B_NO_INIT;
	// Host path of the entry, allocated; NULL when uninitialised.
	char* hostPath = nullptr;
};


namespace {

// The last known host path of each folder, by device and node number; lock guards paths. A path
// here is a hint that HostPathForRef checks against the file system before use.
struct RefFolders {
	std::mutex lock;
	std::map<std::pair<dev_t, ino_t>, std::string> paths;
};


RefFolders&
Folders()
{
	// Built on the first call, so it is ready even for a caller that runs during static
	// initialisation.
	static RefFolders folders;
	return folders;
}


std::string
CurrentDirectory()
{
	char buffer[PATH_MAX];
	// getcwd fails, for instance, when the current folder has been deleted; the root then takes
	// its place.
	if (getcwd(buffer, sizeof(buffer)) == nullptr)
		return "/";
	return buffer;
}


// A ref made by another process names a folder this one has never seen;
// the usual ones are worth a look.
bool
FindWellKnownFolder(const entry_ref* ref, std::string* folder)
{
	std::vector<std::string> candidates{BPrivate::BootVolumeRoot(),
		BPrivate::HostPathFor("/boot/home"),
		BPrivate::HostPathFor("/boot/home/config/settings"),
		BPrivate::HostPathFor("/boot/home/config/add-ons/input_server/filters"),
		CurrentDirectory(), "/tmp", "/"};
	if (const char* home = getenv("HOME"))
		candidates.push_back(home);
	for (const std::string& candidate : candidates) {
		char real[PATH_MAX];
		struct stat st;
		// A candidate matches by device and node number, not by its path. One that cannot be
		// resolved, such as "" for a refused volume, is passed over.
		if (realpath(candidate.c_str(), real) != nullptr && stat(real, &st) == 0
			&& st.st_dev == ref->device && st.st_ino == ref->directory) {
			*folder = real;
			// Stored so that the next lookup finds it in the table. This takes the table's lock,
			// so the caller must not be holding it.
			BPrivate::RememberFolder(st.st_dev, st.st_ino, *folder);
			return true;
		}
	}
	return false;
}


char*
CopyString(const std::string& text)
{
	return strdup(text.c_str());
}

} // namespace


namespace BPrivate {

// Purely textual: "/tmp/a" gives "a" and the root gives itself. A trailing slash must be gone
// already, or the leaf comes out empty.
std::string
LeafOf(const std::string& path)
{
	if (path == "/")
		return path;
	size_t slash = path.rfind('/');
	return slash == std::string::npos ? path : path.substr(slash + 1);
}


// The textual counterpart of LeafOf: "/tmp/a" gives "/tmp", "/tmp" gives "/" and a bare "a" gives
// ".".
std::string
ParentOf(const std::string& path)
{
	size_t slash = path.rfind('/');
	if (slash == std::string::npos)
		return ".";
	if (slash == 0)
		return "/";
	return path.substr(0, slash);
}


// The result is the real path of the folder plus the leaf as written. Only the folder must exist,
// so an entry can be set before it is created. With traverse, links at the leaf are followed one
// at a time instead of by realpath, which would fail on a missing target.
status_t
ResolveEntry(const std::string& hostPath, bool traverse, std::string* resolved)
{
	if (hostPath.empty())
		return B_ENTRY_NOT_FOUND;

	std::string path = hostPath;
	for (int links = 0;; links++) {
		if (path[0] != '/')
			path = CurrentDirectory() + "/" + path;
		// Strip trailing slashes; "." and ".." at the end name folders that
		// must exist, so the kernel resolves them.
		while (path.size() > 1 && path.back() == '/')
			path.pop_back();
		std::string leaf = LeafOf(path);
		if (leaf == "." || leaf == "..") {
			char real[PATH_MAX];
			if (realpath(path.c_str(), real) == nullptr)
				return StatusFromErrno(errno);
			path = real;
			leaf = LeafOf(path);
		}
		if (path == "/") {
			*resolved = path;
			return B_OK;
		}
		// The limit counts the terminating null, so a leaf of exactly that length is already too
		// long for a GetName buffer.
		if (leaf.size() >= B_FILE_NAME_LENGTH)
			return B_NAME_TOO_LONG;

		char real[PATH_MAX];
		if (realpath(ParentOf(path).c_str(), real) == nullptr)
			return StatusFromErrno(errno);
		struct stat st;
		if (stat(real, &st) != 0)
			return StatusFromErrno(errno);
		// realpath also succeeds on a plain file, so "/etc/passwd/x" is caught here.
		if (!S_ISDIR(st.st_mode))
			return B_NOT_A_DIRECTORY;
		std::string parent(real);
		std::string candidate = (parent == "/" ? "" : parent) + "/" + leaf;

		if (traverse && lstat(candidate.c_str(), &st) == 0
			&& S_ISLNK(st.st_mode)) {
			// links counts the links followed so far, so two links pointing at each other end here
			// instead of going round for ever.
			if (links >= B_MAX_SYMLINKS)
				return B_LINK_LIMIT;
			char target[PATH_MAX];
			ssize_t length =
				readlink(candidate.c_str(), target, sizeof(target) - 1);
			if (length < 0)
				return StatusFromErrno(errno);
			// readlink adds no terminating null, which is why the size above leaves one byte free.
			target[length] = '\0';
			// Link texts are host paths; relative ones start at the link's
			// folder.
			path =
				target[0] == '/' ? std::string(target) : parent + "/" + target;
			// The new path goes through the whole resolution again: a link "/tmp/l" holding
			// "../etc" becomes "/tmp/../etc" and then "/etc".
			continue;
		}
		*resolved = candidate;
		return B_OK;
	}
}


status_t
HostPathRelativeTo(
	const BDirectory* dir, const char* path, std::string* hostPath)
{
	if (path == nullptr)
		return B_BAD_VALUE;
	// An absolute path ignores dir altogether. Callers that must refuse one run CheckDirAndPath
	// first.
	if (path[0] == '/' || dir == nullptr) {
		*hostPath = HostPathFor(path);
		return B_OK;
	}
	const char* dirPath = NodeAccess::HostPath(dir);
	if (dirPath == nullptr)
		return B_BAD_VALUE;
	*hostPath = std::string(dirPath) + "/" + path;
	return B_OK;
}


// Lets through only a non-empty relative path with a usable folder. BDirectory::ChildHostPath, by
// contrast, accepts absolute paths.
status_t
CheckDirAndPath(const BDirectory* dir, const char* path)
{
	if (dir == nullptr || path == nullptr || path[0] == '/')
		return B_BAD_VALUE;
	if (path[0] == '\0')
		return B_ENTRY_NOT_FOUND;
	if (NodeAccess::HostPath(dir) == nullptr)
		return B_BAD_VALUE;
	return B_OK;
}


void
RememberFolder(dev_t device, ino_t node, const std::string& hostPath)
{
	RefFolders& folders = Folders();
	std::lock_guard<std::mutex> guard(folders.lock);
	// Overwrites an older path, because a folder may have moved or its node number may have been
	// reused.
	folders.paths[std::make_pair(device, node)] = hostPath;
}


status_t
HostPathForRef(const entry_ref* ref, std::string* hostPath)
{
	// The name must be a single leaf; a slash would lead out of the folder the ref names.
	if (ref == nullptr || ref->name == nullptr || ref->name[0] == '\0'
		|| strchr(ref->name, '/') != nullptr)
		return B_BAD_VALUE;

	std::string folder;
	{
		// The lock is held for this block only. FindWellKnownFolder below ends in RememberFolder,
		// which takes the same non-recursive mutex and would deadlock.
		RefFolders& folders = Folders();
		std::lock_guard<std::mutex> guard(folders.lock);
		auto found =
			folders.paths.find(std::make_pair(ref->device, ref->directory));
		if (found != folders.paths.end())
			folder = found->second;
	}
	// The folder may have moved or gone since the ref was made, and its
	// node number may since name another folder.
	struct stat st;
	if (!folder.empty()
		&& (stat(folder.c_str(), &st) != 0 || st.st_dev != ref->device
			|| st.st_ino != ref->directory))
		folder.clear();
	if (folder.empty() && !FindWellKnownFolder(ref, &folder))
		return B_ENTRY_NOT_FOUND;

	// "." stands for the folder itself: GetRef writes it for the root, and BDirectory::SetTo uses
	// it for a node_ref.
	if (strcmp(ref->name, ".") == 0)
		*hostPath = folder;
	else
		*hostPath = (folder == "/" ? "" : folder) + "/" + ref->name;
	return B_OK;
}


// The pointer still belongs to the entry and is good only until the entry is set, unset or
// destroyed.
const char*
EntryAccess::HostPath(const BEntry* entry)
{
	if (entry == nullptr || entry->data->status != B_OK)
		return nullptr;
	return entry->data->hostPath;
}


status_t
EntryAccess::SetToHost(
	BEntry* entry, const std::string& hostPath, bool traverse)
{
	// hostPath is a separate string, so the entry's old buffer can go first even when the path was
	// made from it.
	entry->Unset();
	std::string resolved;
	entry->data->status = ResolveEntry(hostPath, traverse, &resolved);
	if (entry->data->status == B_OK) {
		entry->data->hostPath = CopyString(resolved);
		if (entry->data->hostPath == nullptr)
			entry->data->status = B_NO_MEMORY;
	}
	return entry->data->status;
}

} // namespace BPrivate


// entry_ref


entry_ref::entry_ref()
	: device(-1),
	  directory(-1),
	  name(nullptr)
{
}


entry_ref::entry_ref(dev_t dev, ino_t dir, const char* leaf)
	: device(dev),
	  directory(dir),
	  name(nullptr)
{
	// set_name frees the old name, so name has to be null before this call. If the copy fails, the
	// ref is left with a null name.
	set_name(leaf);
}


entry_ref::entry_ref(const entry_ref& other)
	: device(other.device),
	  directory(other.directory),
	  name(nullptr)
{
	set_name(other.name);
}


entry_ref::~entry_ref()
{
	free(name);
}


// Keeps a private copy, released by the destructor. The old name is freed before the copy is made,
// so leaf must not point into it.
status_t
entry_ref::set_name(const char* leaf)
{
	free(name);
	name = nullptr;
	if (leaf == nullptr)
		return B_OK;
	name = strdup(leaf);
	return name != nullptr ? B_OK : B_NO_MEMORY;
}


bool
entry_ref::operator==(const entry_ref& other) const
{
	if (device != other.device || directory != other.directory)
		return false;
	// With at least one of them null, the pointers are equal only when both are.
	if (name == nullptr || other.name == nullptr)
		return name == other.name;
	return strcmp(name, other.name) == 0;
}


bool
entry_ref::operator!=(const entry_ref& other) const
{
	return !(*this == other);
}


entry_ref&
entry_ref::operator=(const entry_ref& other)
{
	// Assigning to itself would make set_name free the very name it is about to copy.
	if (this == &other)
		return *this;
	device = other.device;
	directory = other.directory;
	set_name(other.name);
	return *this;
}


// Orders by device, then folder, then name, with a null name before any other, so refs can serve
// as keys in sorted containers.
bool
operator<(const entry_ref& a, const entry_ref& b)
{
	if (a.device != b.device)
		return a.device < b.device;
	if (a.directory != b.directory)
		return a.directory < b.directory;
	if (a.name == nullptr || b.name == nullptr)
		return a.name == nullptr && b.name != nullptr;
	return strcmp(a.name, b.name) < 0;
}


status_t
get_ref_for_path(const char* path, entry_ref* ref)
{
	if (path == nullptr || ref == nullptr)
		return B_BAD_VALUE;
	if (path[0] == '\0')
		return B_ENTRY_NOT_FOUND;
	BEntry entry(path);
	status_t status = entry.InitCheck();
	if (status != B_OK)
		return status;
	// Besides filling ref, this records the folder, so the ref can be turned back into a path
	// later in this process.
	return entry.GetRef(ref);
}


// BEntry


BEntry::BEntry()
	: data(new Data)
{
}


BEntry::BEntry(const BDirectory* dir, const char* path, bool traverse)
	: data(new Data)
{
	SetTo(dir, path, traverse);
}


BEntry::BEntry(const entry_ref* ref, bool traverse)
	: data(new Data)
{
	SetTo(ref, traverse);
}


BEntry::BEntry(const char* path, bool traverse)
	: data(new Data)
{
	SetTo(path, traverse);
}


// Starts with its own empty Data, and the assignment copies the path into it, so the two entries
// never share a buffer.
BEntry::BEntry(const BEntry& entry)
	: data(new Data)
{
	*this = entry;
}


BEntry::~BEntry()
{
	free(data->hostPath);
	delete data;
}


status_t
BEntry::InitCheck() const
{
	return data->status;
}


// lstat does not follow links, so a link with a missing target still exists. A status of B_OK
// alone does not show that the entry is there.
bool
BEntry::Exists() const
{
	struct stat st;
	return data->status == B_OK && lstat(data->hostPath, &st) == 0;
}


status_t
BEntry::SetTo(const BDirectory* dir, const char* path, bool traverse)
{
	std::string host;
	status_t result = BPrivate::CheckDirAndPath(dir, path);
	if (result == B_OK)
		result = BPrivate::HostPathRelativeTo(dir, path, &host);
	if (result != B_OK) {
		// Unset puts status back to B_NO_INIT, so the error has to be stored after it.
		Unset();
		return data->status = result;
	}
	return BPrivate::EntryAccess::SetToHost(this, host, traverse);
}


status_t
BEntry::SetTo(const entry_ref* ref, bool traverse)
{
	std::string host;
	status_t result = BPrivate::HostPathForRef(ref, &host);
	if (result != B_OK) {
		Unset();
		return data->status = result;
	}
	return BPrivate::EntryAccess::SetToHost(this, host, traverse);
}


status_t
BEntry::SetTo(const char* path, bool traverse)
{
	if (path == nullptr) {
		Unset();
		return data->status = B_BAD_VALUE;
	}
	return BPrivate::EntryAccess::SetToHost(
		this, BPrivate::HostPathFor(path), traverse);
}


// Frees the path but keeps Data, so the object can be set again.
void
BEntry::Unset()
{
	free(data->hostPath);
	data->hostPath = nullptr;
	data->status = B_NO_INIT;
}


status_t
BEntry::GetRef(entry_ref* ref) const
{
	if (ref == nullptr)
		return B_BAD_VALUE;
	if (data->status != B_OK)
		return B_NO_INIT;

	std::string path(data->hostPath);
	// The root has no parent, so its ref names the root folder itself, with "." as the leaf.
	std::string folder = path == "/" ? path : BPrivate::ParentOf(path);
	struct stat st;
	if (stat(folder.c_str(), &st) != 0)
		return StatusFromErrno(errno);
	// Without this, HostPathForRef could find the folder only among the well-known ones.
	BPrivate::RememberFolder(st.st_dev, st.st_ino, folder);
	ref->device = st.st_dev;
	ref->directory = st.st_ino;
	return ref->set_name(path == "/" ? "." : BPrivate::LeafOf(path).c_str());
}


status_t
BEntry::GetPath(BPath* path) const
{
	if (path == nullptr)
		return B_BAD_VALUE;
	if (data->status != B_OK) {
		path->Unset();
		return B_NO_INIT;
	}
	return path->SetTo(BPrivate::BePathFor(data->hostPath).c_str());
}


status_t
BEntry::GetParent(BEntry* entry) const
{
	if (entry == nullptr)
		return B_BAD_VALUE;
	if (data->status != B_OK)
		return B_NO_INIT;
	std::string path(data->hostPath);
	if (path == "/")
		return B_ENTRY_NOT_FOUND;
	// The folder was resolved when the entry was set; copy first, as entry
	// may be this object.
	std::string parent = BPrivate::ParentOf(path);
	return BPrivate::EntryAccess::SetToHost(entry, parent, false);
}


status_t
BEntry::GetParent(BDirectory* dir) const
{
	if (dir == nullptr)
		return B_BAD_VALUE;
	BEntry parent;
	status_t result = GetParent(&parent);
	if (result != B_OK)
		return result;
	return dir->SetTo(&parent);
}


status_t
BEntry::GetName(char* buffer) const
{
	if (buffer == nullptr)
		return B_BAD_VALUE;
	if (data->status != B_OK)
		return B_NO_INIT;
	std::string leaf = BPrivate::LeafOf(data->hostPath);
	// buffer must hold B_FILE_NAME_LENGTH bytes; the limit here is that constant, not the caller's
	// actual size.
	snprintf(buffer, B_FILE_NAME_LENGTH, "%s", leaf.c_str());
	return B_OK;
}


status_t
BEntry::Rename(const char* path, bool clobber)
{
	if (path == nullptr || path[0] == '\0')
		return B_BAD_VALUE;
	if (data->status != B_OK)
		return B_NO_INIT;

	std::string target;
	// A relative path starts at the entry's own folder, not the current one: "/tmp/a" renamed to
	// "b" becomes "/tmp/b".
	if (path[0] == '/')
		target = BPrivate::HostPathFor(path);
	else
		target = BPrivate::ParentOf(data->hostPath) + "/" + path;
	std::string resolved;
	// Not traversed, so a link already at the target is treated as the target itself and its
	// destination is left alone.
	status_t result = BPrivate::ResolveEntry(target, false, &resolved);
	if (result != B_OK)
		return result;

	int error;
	if (clobber) {
		error = rename(data->hostPath, resolved.c_str()) == 0 ? 0 : errno;
	} else {
		// With this flag the kernel refuses an existing target with EEXIST, in the same step as
		// the move.
		int renamed = renameat2(AT_FDCWD, data->hostPath, AT_FDCWD,
			resolved.c_str(), RENAME_NOREPLACE);
		error = renamed == 0 ? 0 : errno;
		// File systems without the flag: check, then rename.
		if (error == EINVAL || error == ENOSYS) {
			struct stat st;
			if (lstat(resolved.c_str(), &st) == 0)
				error = EEXIST;
			else
				error =
					rename(data->hostPath, resolved.c_str()) == 0 ? 0 : errno;
		}
	}
	if (error != 0)
		return StatusFromErrno(error);
	// The object follows the move and names the entry at its new place.
	return BPrivate::EntryAccess::SetToHost(this, resolved, false);
}


status_t
BEntry::MoveTo(BDirectory* dir, const char* path, bool clobber)
{
	if (dir == nullptr)
		return B_BAD_VALUE;
	if (data->status != B_OK)
		return B_NO_INIT;
	const char* dirPath = BPrivate::NodeAccess::HostPath(dir);
	if (dirPath == nullptr)
		return B_BAD_VALUE;
	// No path keeps the present name, so moving "/tmp/a" into "/home" aims at "/home/a".
	std::string leaf =
		path != nullptr ? std::string(path) : BPrivate::LeafOf(data->hostPath);
	std::string target = leaf[0] == '/' ? BPrivate::HostPathFor(leaf.c_str())
										: std::string(dirPath) + "/" + leaf;
	// Rename takes a platform path and maps it to the host itself, so the host path is mapped back
	// first.
	return Rename(BPrivate::BePathFor(target.c_str()).c_str(), clobber);
}


status_t
BEntry::Remove()
{
	if (data->status != B_OK)
		return B_NO_INIT;
	struct stat st;
	// lstat sees a link to a folder as a link, so the link is unlinked and the folder stays. rmdir
	// removes only an empty folder. The object keeps its path and status afterwards.
	if (lstat(data->hostPath, &st) != 0)
		return StatusFromErrno(errno);
	int result =
		S_ISDIR(st.st_mode) ? rmdir(data->hostPath) : unlink(data->hostPath);
	return result == 0 ? B_OK : StatusFromErrno(errno);
}


bool
BEntry::operator==(const BEntry& item) const
{
	// Two entries that are not initialised are equal; one that is and one that is not differ.
	if (data->status != B_OK || item.data->status != B_OK)
		return data->status != B_OK && item.data->status != B_OK;
	// Comparing text works because ResolveEntry made the folder parts real. Two hard links to one
	// file still differ.
	return strcmp(data->hostPath, item.data->hostPath) == 0;
}


bool
BEntry::operator!=(const BEntry& item) const
{
	return !(*this == item);
}


BEntry&
BEntry::operator=(const BEntry& item)
{
	if (this == &item)
		return *this;
	Unset();
	if (item.data->status == B_OK) {
		data->hostPath = strdup(item.data->hostPath);
		data->status = data->hostPath != nullptr ? B_OK : B_NO_MEMORY;
	} else {
		// A failed source hands on its error, so InitCheck gives the same answer on both.
		data->status = item.data->status;
	}
	return *this;
}


status_t
BEntry::GetStat(struct stat* st) const
{
	if (st == nullptr)
		return B_BAD_VALUE;
	if (data->status != B_OK)
		return B_NO_INIT;
	// Describes a link itself, not what it points to.
	return lstat(data->hostPath, st) == 0 ? B_OK : StatusFromErrno(errno);
}


const char*
BEntry::StatHostPath() const
{
	return data->status == B_OK ? data->hostPath : nullptr;
}
