/*
 * What the storage kit's classes share behind their public headers: host
 * paths of entries and nodes, entry resolution and the folders behind
 * entry_refs.
 */
#ifndef STORAGE_STORAGE_PRIVATE_H
#define STORAGE_STORAGE_PRIVATE_H

#include <dirent.h>
#include <sys/types.h>

#include <string>
#include <vector>

#include <Entry.h>
#include <File.h>
#include <Node.h>

#include "storage/Attributes.h"

class BDirectory;

// The data behind every node: the host path it was opened on and, for
// files and folders, the descriptor.
struct BNode::Data {
	std::string hostPath;
	int fd = -1;
	// Folder listing of a BDirectory; opened on a duplicate of fd.
	DIR* listing = nullptr;
	// Opens the listing at its start unless it is open (Directory.cpp).
	status_t OpenListing();
	// Attribute names as listed at the last rewind.
	std::vector<std::string> attrNames;
	size_t nextAttr = 0;
	bool attrsListed = false;
	// A descriptor opened for Lock, Sync or Dup when fd is not open.
	int extraFd = -1;
	bool locked = false;

	BPrivate::AttrTarget
	Target() const
	{
		BPrivate::AttrTarget target;
		target.fd = fd;
		target.path = hostPath.c_str();
		target.followLink = false;
		return target;
	}
};


// What a BFile keeps beyond its node: the mode it was opened with, which
// a copy opens again.
struct BFile::FileData {
	uint32 mode = 0;
};

namespace BPrivate {

class EntryAccess {
public:
	// NULL when the entry is not initialised.
	static const char* HostPath(const BEntry* entry);
	static status_t SetToHost(
		BEntry* entry, const std::string& hostPath, bool traverse);
};


class NodeAccess {
public:
	// NULL when the node is not initialised.
	static const char* HostPath(const BNode* node);
	static int Descriptor(const BNode* node);
};

// Makes the path absolute and names the entry by the real path of its folder
// and its leaf; with traverse, follows links at the end. B_ENTRY_NOT_FOUND
// when the folder is missing.
status_t ResolveEntry(
	const std::string& hostPath, bool traverse, std::string* resolved);

// The host path a platform path names, relative paths taken from the
// directory (or the current folder when dir is NULL).
status_t HostPathRelativeTo(
	const BDirectory* dir, const char* path, std::string* hostPath);

// The arguments of every (dir, path) constructor and SetTo: an initialised
// folder and a path relative to it. B_BAD_VALUE for a NULL or uninitialised
// folder, a NULL or absolute path; B_ENTRY_NOT_FOUND for "".
status_t CheckDirAndPath(const BDirectory* dir, const char* path);

// Folders behind entry_refs: every ref handed out remembers its folder's
// host path, since the host cannot open a folder by its node number.
void RememberFolder(dev_t device, ino_t node, const std::string& hostPath);
status_t HostPathForRef(const entry_ref* ref, std::string* hostPath);

std::string LeafOf(const std::string& path);
std::string ParentOf(const std::string& path);

} // namespace BPrivate

#endif // STORAGE_STORAGE_PRIVATE_H
