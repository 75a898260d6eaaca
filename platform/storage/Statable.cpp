/*
 * BStatable and node_ref: what every node-like object answers from stat.
 */
#include <Statable.h>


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
template<typename Value, typename Read>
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
	}
	return status;
}


status_t
BStatable::GetOwner(uid_t* owner) const
{
	return GetField(this, owner, [](const struct stat& st) { return st.st_uid; });
}


status_t
BStatable::GetGroup(gid_t* group) const
{
	return GetField(this, group, [](const struct stat& st) { return st.st_gid; });
}


status_t
BStatable::GetPermissions(mode_t* permissions) const
{
	return GetField(this, permissions, [](const struct stat& st) { return st.st_mode & ~S_IFMT; });
}


status_t
BStatable::GetSize(off_t* size) const
{
	return GetField(this, size, [](const struct stat& st) { return st.st_size; });
}


status_t
BStatable::GetModificationTime(time_t* mtime) const
{
	return GetField(this, mtime, [](const struct stat& st) { return st.st_mtime; });
}


// The host keeps no creation time in stat; the change time is the nearest.
status_t
BStatable::GetCreationTime(time_t* ctime) const
{
	return GetField(this, ctime, [](const struct stat& st) { return st.st_ctime; });
}


status_t
BStatable::GetAccessTime(time_t* atime) const
{
	return GetField(this, atime, [](const struct stat& st) { return st.st_atime; });
}
