/*
 * entry_ref items: an int32 device, an int64 folder node and the leaf name
 * with its zero byte (no name at all for a ref without one). Kept apart so
 * that only programs that use refs link the storage kit's entry_ref.
 */
#include <Message.h>

#include <string.h>

#include <string>

#include <Entry.h>


static const size_t kRefHeaderSize = 12;


static std::string
flatten_ref(const entry_ref* ref)
{
	int32 device = (int32)ref->device;
	int64 directory = (int64)ref->directory;
	std::string item((const char*)&device, 4);
	item.append((const char*)&directory, 8);
	if (ref->name != NULL)
		item.append(ref->name, strlen(ref->name) + 1);
	return item;
}


status_t
BMessage::AddRef(const char* name, const entry_ref* ref)
{
	if (ref == NULL)
		return B_BAD_VALUE;
	std::string item = flatten_ref(ref);
	return AddData(name, B_REF_TYPE, item.data(), item.size(), false);
}


status_t
BMessage::FindRef(const char* name, entry_ref* ref) const
{
	return FindRef(name, 0, ref);
}


status_t
BMessage::FindRef(const char* name, int32 index, entry_ref* ref) const
{
	if (ref == NULL)
		return B_BAD_VALUE;
	*ref = entry_ref();
	const void* bytes;
	ssize_t size;
	status_t status = FindData(name, B_REF_TYPE, index, &bytes, &size);
	if (status != B_OK)
		return status;
	if (size < (ssize_t)kRefHeaderSize)
		return B_BAD_DATA;
	int32 device;
	int64 directory;
	memcpy(&device, bytes, 4);
	memcpy(&directory, (const char*)bytes + 4, 8);
	ref->device = (dev_t)device;
	ref->directory = (ino_t)directory;
	// Stored items are followed by a zero byte, so the name is terminated
	// even when the item lacks its own.
	if (size > (ssize_t)kRefHeaderSize)
		return ref->set_name((const char*)bytes + kRefHeaderSize);
	return B_OK;
}


status_t
BMessage::ReplaceRef(const char* name, const entry_ref* ref)
{
	return ReplaceRef(name, 0, ref);
}


status_t
BMessage::ReplaceRef(const char* name, int32 index, const entry_ref* ref)
{
	if (ref == NULL)
		return B_BAD_VALUE;
	std::string item = flatten_ref(ref);
	return ReplaceData(name, B_REF_TYPE, index, item.data(), item.size());
}


bool
BMessage::HasRef(const char* name, int32 index) const
{
	return HasData(name, B_REF_TYPE, index);
}
