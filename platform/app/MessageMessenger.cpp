/*
 * BMessenger items, stored as the messenger's bytes (it is a plain value),
 * and the return address of a delivered message.
 */
#include <Message.h>

#include <string.h>

#include <type_traits>

#include <Messenger.h>

#include "app/MessagePrivate.h"

static_assert(std::is_trivially_copyable<BMessenger>::value,
	"messenger items are stored as raw bytes");


status_t
BMessage::AddMessenger(const char* name, BMessenger messenger)
{
	return AddData(name, B_MESSENGER_TYPE, &messenger, sizeof(messenger), true);
}


status_t
BMessage::FindMessenger(const char* name, BMessenger* messenger) const
{
	return FindMessenger(name, 0, messenger);
}


status_t
BMessage::FindMessenger(
	const char* name, int32 index, BMessenger* messenger) const
{
	if (messenger == NULL)
		return B_BAD_VALUE;
	*messenger = BMessenger();
	const void* bytes;
	ssize_t size;
	status_t status = FindData(name, B_MESSENGER_TYPE, index, &bytes, &size);
	if (status != B_OK)
		return status;
	// Messengers of other systems read from a file have other sizes and
	// mean nothing here.
	if (size != (ssize_t)sizeof(BMessenger))
		return B_BAD_DATA;
	memcpy((void*)messenger, bytes, sizeof(BMessenger));
	return B_OK;
}


status_t
BMessage::ReplaceMessenger(const char* name, BMessenger messenger)
{
	return ReplaceMessenger(name, 0, messenger);
}


status_t
BMessage::ReplaceMessenger(const char* name, int32 index, BMessenger messenger)
{
	return ReplaceData(
		name, B_MESSENGER_TYPE, index, &messenger, sizeof(messenger));
}


bool
BMessage::HasMessenger(const char* name, int32 index) const
{
	return HasData(name, B_MESSENGER_TYPE, index);
}


BMessenger
BMessage::ReturnAddress() const
{
	BMessenger address;
	if (gMessageReturnAddress != NULL)
		gMessageReturnAddress(this, &address);
	return address;
}
