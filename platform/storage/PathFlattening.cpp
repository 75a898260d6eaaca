/*
 * BPath as a BFlattenable: the entry_ref of its entry.
 */
#include <Path.h>

#include <string.h>

#include <Entry.h>


// Stores a path as a flat B_REF_TYPE buffer and restores it: a 4-byte device, an 8-byte directory
// and, from byte 12, the leaf name with its NUL. Sizing and writing each look the ref up anew
// through flat_ref, so Flatten measures the name again instead of relying on an earlier
// FlattenedSize.
static const ssize_t kRefHeaderSize = 12;


// The ref to flatten: none (device and folder -1) when the path has no
// entry_ref.
static entry_ref
flat_ref(const BPath& path)
{
	entry_ref ref;
	if (path.Path() == nullptr || get_ref_for_path(path.Path(), &ref) != B_OK)
		return entry_ref();
	return ref;
}


bool
BPath::IsFixedSize() const
{
	return false;
}


type_code
BPath::TypeCode() const
{
	return B_REF_TYPE;
}


ssize_t
BPath::FlattenedSize() const
{
	entry_ref ref = flat_ref(*this);
	// A ref named "notes" needs 12 + 6 = 18 bytes; a path without a ref needs the header's 12.
	return kRefHeaderSize + (ref.name != nullptr ? strlen(ref.name) + 1 : 0);
}


status_t
BPath::Flatten(void* buffer, ssize_t size) const
{
	if (buffer == nullptr)
		return B_BAD_VALUE;
	entry_ref ref = flat_ref(*this);
	size_t nameSize = ref.name != nullptr ? strlen(ref.name) + 1 : 0;
	if (size < kRefHeaderSize + (ssize_t)nameSize)
		return B_BAD_VALUE;
	int32 device = (int32)ref.device;
	int64 directory = (int64)ref.directory;
	char* out = (char*)buffer;
	memcpy(out, &device, 4);
	memcpy(out + 4, &directory, 8);
	if (nameSize > 0)
		memcpy(out + kRefHeaderSize, ref.name, nameSize);
	return B_OK;
}


bool
BPath::AllowsTypeCode(type_code code) const
{
	return code == B_REF_TYPE;
}


status_t
BPath::Unflatten(type_code code, const void* buffer, ssize_t size)
{
	if (code != B_REF_TYPE || buffer == nullptr || size < kRefHeaderSize)
		return B_BAD_VALUE;
	const char* in = (const char*)buffer;
	int32 device;
	int64 directory;
	memcpy(&device, in, 4);
	memcpy(&directory, in + 4, 8);
	// A bare header is what Flatten writes for a path without a ref, so it restores an unset path
	// and succeeds.
	if (size == kRefHeaderSize) {
		Unset();
		return B_OK;
	}
	const char* name = in + kRefHeaderSize;
	// The name is read as a C string below, so its NUL must lie inside the buffer.
	if (memchr(name, '\0', size - kRefHeaderSize) == nullptr)
		return B_BAD_VALUE;
	entry_ref ref((dev_t)device, (ino_t)directory, name);
	return SetTo(&ref);
}
