/*
 * BStatable and node_ref: what every node-like object answers from stat.
 */
#include <Statable.h>

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <Volume.h>

#include "storage/ErrnoStatus.h"
#include "storage/StoragePrivate.h"


// Answers questions about a node from a single stat: the getters call GetStat afresh and pick out
// a field, mostly through GetField, so nothing is cached between calls. The setters first go
// through setter_path, which needs both a successful GetStat and a host path from StatHostPath,
// and then change the node by that path. A node_ref is the device and inode pair that identifies a
// node, with -1 in both fields when it names none.
node_ref::node_ref()
	: device(-1),
	  node(-1)
{
}


node_ref::node_ref(dev_t dev, ino_t ino)
	: device(dev),
	  node(ino)
{
}


node_ref::node_ref(const node_ref& other)
	: device(other.device),
	  node(other.node)
{
}


bool
node_ref::operator==(const node_ref& other) const
{
	return device == other.device && node == other.node;
}


bool
node_ref::operator!=(const node_ref& other) const
{
	return !(*this == other);
}


node_ref&
node_ref::operator=(const node_ref& other)
{
	device = other.device;
	node = other.node;
	return *this;
}


BStatable::~BStatable()
{
}


// A failed GetStat also gives false, here and in the two tests below, so false alone does not
// prove that the node is of another kind.
bool
BStatable::IsFile() const
{
	struct stat st;
	return GetStat(&st) == B_OK && S_ISREG(st.st_mode);
}


bool
BStatable::IsDirectory() const
{
	struct stat st;
	return GetStat(&st) == B_OK && S_ISDIR(st.st_mode);
}


bool
BStatable::IsSymLink() const
{
	struct stat st;
	return GetStat(&st) == B_OK && S_ISLNK(st.st_mode);
}


// The getters of one stat field: B_BAD_VALUE without a place for the
// value, else GetStat's status, with the field stored on success.
template <typename Value, typename Read>
static status_t
GetField(const BStatable* statable, Value* value, Read read)
{
	if (value == nullptr)
		return B_BAD_VALUE;
	struct stat st;
	status_t status = statable->GetStat(&st);
	if (status == B_OK)
		*value = read(st);
	return status;
}


status_t
BStatable::GetNodeRef(node_ref* ref) const
{
	if (ref == nullptr)
		return B_BAD_VALUE;
	struct stat st;
	status_t status = GetStat(&st);
	if (status == B_OK) {
		ref->device = st.st_dev;
		ref->node = st.st_ino;
		// The host opens folders by path only: remember where this one is,
		// for a BDirectory made from the node_ref.
		const char* path = StatHostPath();
		// Only folders are remembered, and only when the host path is known; the ref is filled in
		// either way.
		if (S_ISDIR(st.st_mode) && path != nullptr)
			BPrivate::RememberFolder(st.st_dev, st.st_ino, path);
	}
	return status;
}


status_t
BStatable::GetOwner(uid_t* owner) const
{
	return GetField(
		this, owner, [](const struct stat& st) { return st.st_uid; });
}


status_t
BStatable::GetGroup(gid_t* group) const
{
	return GetField(
		this, group, [](const struct stat& st) { return st.st_gid; });
}


status_t
BStatable::GetPermissions(mode_t* permissions) const
{
	// Drops the file type and keeps the rest, set-id and sticky bits included: 0100644 becomes
	// 0644.
	return GetField(this, permissions,
		[](const struct stat& st) { return st.st_mode & ~S_IFMT; });
}


status_t
BStatable::GetSize(off_t* size) const
{
	return GetField(
		this, size, [](const struct stat& st) { return st.st_size; });
}


status_t
BStatable::GetModificationTime(time_t* mtime) const
{
	return GetField(
		this, mtime, [](const struct stat& st) { return st.st_mtime; });
}


// The host keeps no creation time in stat; the change time is the nearest.
status_t
BStatable::GetCreationTime(time_t* ctime) const
{
	return GetField(
		this, ctime, [](const struct stat& st) { return st.st_ctime; });
}


status_t
BStatable::GetAccessTime(time_t* atime) const
{
	return GetField(
		this, atime, [](const struct stat& st) { return st.st_atime; });
}


status_t
BStatable::GetVolume(BVolume* volume) const
{
	if (volume == nullptr)
		return B_BAD_VALUE;
	struct stat st;
	status_t status = GetStat(&st);
	if (status != B_OK)
		return status;
	// The result is that of the volume's SetTo; when GetStat fails, the caller's volume is left
	// untouched.
	return volume->SetTo(st.st_dev);
}


// With this nullptr the setters end in B_FILE_ERROR once GetStat has succeeded, and GetNodeRef
// remembers no folder.
const char*
BStatable::StatHostPath() const
{
	return nullptr;
}


// The common start of the setters: the node exists and has a host path.
static status_t
setter_path(const BStatable* statable, const char* path, struct stat* st)
{
	// GetStat comes first, so its own error is reported in preference to the B_FILE_ERROR of a
	// missing path.
	status_t status = statable->GetStat(st);
	if (status != B_OK)
		return status;
	return path != nullptr ? B_OK : B_FILE_ERROR;
}


status_t
BStatable::SetOwner(uid_t owner)
{
	struct stat st;
	const char* path = StatHostPath();
	status_t status = setter_path(this, path, &st);
	// A group of -1 leaves the group as it is, and lchown changes a link itself, not what it
	// points to. SetGroup does the same with the owner left alone.
	if (status == B_OK && lchown(path, owner, (gid_t)-1) != 0)
		status = BPrivate::StatusFromErrno(errno);
	return status;
}


status_t
BStatable::SetGroup(gid_t group)
{
	struct stat st;
	const char* path = StatHostPath();
	status_t status = setter_path(this, path, &st);
	if (status == B_OK && lchown(path, (uid_t)-1, group) != 0)
		status = BPrivate::StatusFromErrno(errno);
	return status;
}


status_t
BStatable::SetPermissions(mode_t permissions)
{
	struct stat st;
	const char* path = StatHostPath();
	status_t status = setter_path(this, path, &st);
	if (status != B_OK)
		return status;
	// chmod would change a link's target.
	if (S_ISLNK(st.st_mode))
		return B_NOT_ALLOWED;
	// The mask removes file type bits, so a whole st_mode may be passed: 0100755 sets 0755.
	if (chmod(path, permissions & 07777) != 0)
		return BPrivate::StatusFromErrno(errno);
	return B_OK;
}


// Sets one of the times, leaving the other as it is.
static status_t
set_time(
	const BStatable* statable, const char* path, time_t when, bool modification)
{
	struct stat st;
	status_t status = setter_path(statable, path, &st);
	if (status != B_OK)
		return status;
	struct timespec times[2];
	// Slot 0 is the access time and slot 1 the modification time. Both start as UTIME_OMIT, which
	// tells utimensat to leave them alone; the chosen slot then gets a real value in whole
	// seconds.
	times[0].tv_nsec = UTIME_OMIT;
	times[1].tv_nsec = UTIME_OMIT;
	struct timespec& set = times[modification ? 1 : 0];
	set.tv_sec = when;
	set.tv_nsec = 0;
	if (utimensat(AT_FDCWD, path, times, AT_SYMLINK_NOFOLLOW) != 0)
		return BPrivate::StatusFromErrno(errno);
	return B_OK;
}


status_t
BStatable::SetModificationTime(time_t mtime)
{
	return set_time(this, StatHostPath(), mtime, true);
}


status_t
BStatable::SetAccessTime(time_t atime)
{
	return set_time(this, StatHostPath(), atime, false);
}


status_t
BStatable::SetCreationTime(time_t)
{
	struct stat st;
	status_t status = setter_path(this, StatHostPath(), &st);
	// Errors of the node itself come first; a usable node gives B_UNSUPPORTED, as the change time
	// that stands in for a creation time cannot be set.
	return status == B_OK ? B_UNSUPPORTED : status;
}
