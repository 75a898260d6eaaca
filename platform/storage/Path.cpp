/*
 * BPath: a platform path kept as text.
 */
#include <Path.h>

#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <Directory.h>
#include <Entry.h>

#include "storage/BootVolume.h"
#include "storage/StoragePrivate.h"

namespace {

// A path needs normalising when it is relative or holds "." or ".."
// components, empty components or a trailing slash.
bool
MustNormalize(const std::string& path)
{
	if (path.empty() || path[0] != '/')
		return true;
	if (path.size() > 1 && path.back() == '/')
		return true;
	size_t start = 1;
	// For "/a//b" the first part is "a", then start and slash are both 3 and the empty part
	// returns true. The <= makes "/" count as having one empty part, so it is normalised as well.
	while (start <= path.size()) {
		size_t slash = path.find('/', start);
		if (slash == std::string::npos)
			slash = path.size();
		std::string part = path.substr(start, slash - start);
		if (part.empty() || part == "." || part == "..")
			return true;
		start = slash + 1;
	}
	return false;
}


std::string
CurrentBeDirectory()
{
	char buffer[PATH_MAX];
	// If the working directory can't be read, relative paths are taken from the root.
	if (getcwd(buffer, sizeof(buffer)) == nullptr)
		return "/";
	return BPrivate::BePathFor(buffer);
}

} // namespace


BPath::BPath()
	: path(nullptr),
	  status(B_NO_INIT)
{
}


BPath::BPath(const BPath& other)
	: path(nullptr),
	  status(B_NO_INIT)
{
	*this = other;
}


// The pointer is null before SetTo() runs, as Unset() and Adopt() both free the old value.
BPath::BPath(const entry_ref* ref)
	: path(nullptr),
	  status(B_NO_INIT)
{
	SetTo(ref);
}


BPath::BPath(const BEntry* entry)
	: path(nullptr),
	  status(B_NO_INIT)
{
	SetTo(entry);
}


BPath::BPath(const char* dir, const char* leaf, bool normalize)
	: path(nullptr),
	  status(B_NO_INIT)
{
	SetTo(dir, leaf, normalize);
}


BPath::BPath(const BDirectory* dir, const char* leaf, bool normalize)
	: path(nullptr),
	  status(B_NO_INIT)
{
	SetTo(dir, leaf, normalize);
}


BPath::~BPath()
{
	free(path);
}


status_t
BPath::InitCheck() const
{
	return status;
}


status_t
BPath::SetTo(const entry_ref* ref)
{
	if (ref == nullptr) {
		Unset();
		return status = B_BAD_VALUE;
	}
	BEntry entry(ref);
	return SetTo(&entry);
}


status_t
BPath::SetTo(const BEntry* entry)
{
	if (entry == nullptr) {
		Unset();
		return status = B_BAD_VALUE;
	}
	status_t result = entry->GetPath(this);
	if (result != B_OK) {
		// Unset() leaves B_NO_INIT behind, so the real error is stored after it.
		Unset();
		status = result;
	}
	return result;
}


// Joins path and leaf, normalises the result if asked or needed, and stores it through Adopt(). An
// absolute path already in plain form is stored without looking at the disk.
status_t
BPath::SetTo(const char* newPath, const char* leaf, bool normalize)
{
	if (newPath == nullptr || newPath[0] == '\0') {
		Unset();
		return status = B_BAD_VALUE;
	}
	// A leaf has to be relative; an absolute one is refused, not taken as a replacement.
	if (leaf != nullptr && leaf[0] == '/') {
		Unset();
		return status = B_BAD_VALUE;
	}

	// Built in a local string first: newPath may point into this object.
	std::string joined(newPath);
	// "/boot" and "home" give "/boot/home", while "/" and "home" give "/home" without a second
	// slash. A null or empty leaf adds nothing.
	if (leaf != nullptr && leaf[0] != '\0') {
		if (joined.back() != '/')
			joined += '/';
		joined += leaf;
	}

	if (normalize || MustNormalize(joined)) {
		if (joined[0] != '/')
			joined = CurrentBeDirectory() + "/" + joined;
		joined = BPrivate::NormalizeLexically(joined);
		// Only the parent has to exist as a directory, so a path can name a file yet to be
		// created. stat() follows links, so a link to a directory will do. The root has no parent
		// to check.
		if (joined != "/") {
			std::string folder = BPrivate::ParentOf(joined);
			struct stat st;
			if (stat(BPrivate::HostPathFor(folder.c_str()).c_str(), &st) != 0
				|| !S_ISDIR(st.st_mode)) {
				Unset();
				return status = B_ENTRY_NOT_FOUND;
			}
		}
	}
	return Adopt(joined.c_str());
}


status_t
BPath::SetTo(const BDirectory* dir, const char* leaf, bool normalize)
{
	if (dir == nullptr || dir->InitCheck() != B_OK
		|| (leaf != nullptr && leaf[0] == '/')) {
		Unset();
		return status = B_BAD_VALUE;
	}
	BEntry entry;
	status_t result = dir->GetEntry(&entry);
	// The directory's path is put into this object first, and Append() then joins the leaf to it.
	if (result == B_OK)
		result = entry.GetPath(this);
	if (result != B_OK) {
		Unset();
		return status = result;
	}
	if (leaf == nullptr)
		return B_OK;
	return Append(leaf, normalize);
}


void
BPath::Unset()
{
	free(path);
	path = nullptr;
	status = B_NO_INIT;
}


status_t
BPath::Append(const char* relative, bool normalize)
{
	// An empty path has nothing to append to.
	if (status != B_OK)
		return B_BAD_VALUE;
	// The object's own text is passed in, which works because SetTo() copies it before anything is
	// freed.
	return SetTo(path, relative, normalize);
}


const char*
BPath::Path() const
{
	return path;
}


const char*
BPath::Leaf() const
{
	if (path == nullptr)
		return nullptr;
	// The root's leaf is an empty string, not null: path + 1 points at the zero byte.
	if (strcmp(path, "/") == 0)
		return path + 1;
	// The result points into path, so it holds only until this object changes. For "/boot/home" it
	// is "home".
	const char* slash = strrchr(path, '/');
	return slash != nullptr ? slash + 1 : path;
}


status_t
BPath::GetParent(BPath* parent) const
{
	if (parent == nullptr)
		return B_BAD_VALUE;
	if (status != B_OK)
		return B_NO_INIT;
	if (strcmp(path, "/") == 0)
		return B_ENTRY_NOT_FOUND;
	// The parent is worked out in a local string, so a caller may pass this same object to move up
	// one level.
	std::string folder = BPrivate::ParentOf(path);
	return parent->SetTo(folder.c_str());
}


bool
BPath::operator==(const BPath& item) const
{
	return *this == item.path;
}


bool
BPath::operator==(const char* other) const
{
	// A null pointer equals only another null pointer, so two unset paths are equal whatever their
	// status.
	if (path == nullptr || other == nullptr)
		return path == other;
	return strcmp(path, other) == 0;
}


bool
BPath::operator!=(const BPath& item) const
{
	return !(*this == item);
}


bool
BPath::operator!=(const char* other) const
{
	return !(*this == other);
}


BPath&
BPath::operator=(const BPath& item)
{
	if (this == &item)
		return *this;
	if (item.path == nullptr) {
		Unset();
		// The source's own error is carried over, replacing the B_NO_INIT that Unset() leaves.
		status = item.status;
	} else {
		Adopt(item.path);
	}
	return *this;
}


BPath&
BPath::operator=(const char* other)
{
	// Assigning null clears the path to B_NO_INIT, whereas SetTo() would record B_BAD_VALUE.
	if (other == nullptr)
		Unset();
	else
		SetTo(other);
	return *this;
}


// Stores a private copy of finished text. On failure the old path is dropped too, so path and
// status keep matching.
status_t
BPath::Adopt(const char* newPath)
{
	if (strlen(newPath) >= B_PATH_NAME_LENGTH) {
		Unset();
		return status = B_NAME_TOO_LONG;
	}
	// Copied before the old text is freed, because newPath may point into it.
	char* copy = strdup(newPath);
	if (copy == nullptr) {
		Unset();
		return status = B_NO_MEMORY;
	}
	free(path);
	path = copy;
	return status = B_OK;
}
