/*
 * BMessage: a command code (what) and named, typed fields, each holding one
 * or more items. A message can be flattened into bytes and read back.
 *
 * Field names are 1 to 255 bytes; a name holds one type only (adding
 * another type gives B_BAD_TYPE); items keep the order in which they were
 * added. Finders return B_NAME_NOT_FOUND (no field), B_BAD_TYPE (another
 * type) or B_BAD_INDEX (no such item) and then zero their outputs.
 * FindString and FindData hand out pointers into the message, valid until
 * the field is changed or the message is emptied or deleted.
 */
#ifndef MESSAGE_H
#define MESSAGE_H

#include <AppDefs.h>
#include <Flattenable.h>
#include <OS.h>
#include <Point.h>
#include <Rect.h>
#include <SupportDefs.h>
#include <TypeConstants.h>

class BDataIO;
class BHandler;
class BLooper;
class BMessenger;
class BString;
struct entry_ref;

namespace BPrivate {
struct MessageAccess;
}

// Deepest nesting of messages inside messages that Unflatten accepts.
#define B_MESSAGE_MAX_NESTING 32


class BMessage {
public:
	uint32 what;

	BMessage();
	explicit BMessage(uint32 what);
	// Copies what and the fields; the delivery state (drop, reply,
	// waiting sender) is not copied.
	BMessage(const BMessage& other);
	virtual ~BMessage();

	BMessage& operator=(const BMessage& other);

	// Information about the fields.
	status_t GetInfo(type_code typeRequested, int32 index, char** nameFound,
		type_code* typeFound, int32* countFound = NULL) const;
	status_t GetInfo(
		const char* name, type_code* typeFound, int32* countFound = NULL) const;
	status_t GetInfo(
		const char* name, type_code* typeFound, bool* fixedSize) const;
	status_t GetInfo(const char* name, type_code* typeFound, int32* countFound,
		bool* fixedSize) const;
	// Fields of this type; B_ANY_TYPE counts every field.
	int32 CountNames(type_code type) const;
	bool IsEmpty() const;
	// Prints what and every field to standard output.
	void PrintToStream() const;

	status_t Rename(const char* oldEntry, const char* newEntry);

	// Delivery: set by the messaging kit when the message is delivered.
	bool WasDelivered() const;
	bool IsSourceWaiting() const;
	bool IsSourceRemote() const;
	BMessenger ReturnAddress() const;
	// The message this one answers, or NULL.
	const BMessage* Previous() const;
	bool WasDropped() const;
	// Whether what is one of the system's own codes: an underscore and
	// three capital letters ('_QRQ', '_KYD', ...).
	bool IsSystem() const;
	// Where a dragged message was released, in screen coordinates; offset
	// gets the pointer's position relative to the dragged image.
	BPoint DropPoint(BPoint* offset = NULL) const;
	bool IsReply() const;

	// Answers the sender of this message; B_DUPLICATE_REPLY when it was
	// answered already, B_BAD_REPLY when there is nobody to answer.
	status_t SendReply(uint32 command, BHandler* replyTo = NULL);
	status_t SendReply(BMessage* reply, BHandler* replyTo = NULL,
		bigtime_t timeout = B_INFINITE_TIMEOUT);
	status_t SendReply(uint32 command, BMessage* replyToReply);
	status_t SendReply(BMessage* reply, BMessage* replyToReply,
		bigtime_t sendTimeout = B_INFINITE_TIMEOUT,
		bigtime_t replyTimeout = B_INFINITE_TIMEOUT);

	// Flattening. The writer gives the little-endian R5 layout, the same
	// bytes for the same message. The readers take that layout in both
	// byte orders, with or without the compact field forms, and the newer
	// "HMF1" layout, and check every length against the input. On failure
	// they return B_NOT_A_MESSAGE (not a known magic) or B_BAD_DATA and
	// leave the message empty.
	ssize_t FlattenedSize() const;
	status_t Flatten(char* buffer, ssize_t size) const;
	status_t Flatten(BDataIO* stream, ssize_t* size = NULL) const;
	// Reads as many bytes as the header announces: the caller vouches that
	// the buffer holds them. Prefer the sized form for untrusted bytes.
	status_t Unflatten(const char* flatBuffer);
	// Reads only within size bytes.
	status_t Unflatten(const char* flatBuffer, ssize_t size);
	// Reads the header, then exactly the size it announces; a stream that
	// ends early is an error.
	status_t Unflatten(BDataIO* stream);

	// Adding. A name that exists with another type gives B_BAD_TYPE;
	// a name of 0 or more than 255 bytes, B_BAD_VALUE.
	status_t AddRect(const char* name, BRect rect);
	status_t AddPoint(const char* name, BPoint point);
	status_t AddString(const char* name, const char* string);
	status_t AddString(const char* name, const BString& string);
	status_t AddInt8(const char* name, int8 value);
	status_t AddUInt8(const char* name, uint8 value);
	status_t AddInt16(const char* name, int16 value);
	status_t AddUInt16(const char* name, uint16 value);
	status_t AddInt32(const char* name, int32 value);
	status_t AddUInt32(const char* name, uint32 value);
	status_t AddInt64(const char* name, int64 value);
	status_t AddUInt64(const char* name, uint64 value);
	status_t AddBool(const char* name, bool value);
	status_t AddFloat(const char* name, float value);
	status_t AddDouble(const char* name, double value);
	status_t AddPointer(const char* name, const void* pointer);
	status_t AddMessenger(const char* name, BMessenger messenger);
	status_t AddRef(const char* name, const entry_ref* ref);
	status_t AddMessage(const char* name, const BMessage* message);
	// The object's flattened bytes under its TypeCode(), fixed size when
	// the object says so.
	status_t AddFlat(
		const char* name, const BFlattenable* object, int32 count = 1);
	// count is only a hint of how many items will follow.
	status_t AddData(const char* name, type_code type, const void* data,
		ssize_t numBytes, bool isFixedSize = true, int32 count = 1);

	// Removing.
	status_t RemoveData(const char* name, int32 index = 0);
	status_t RemoveName(const char* name);
	status_t MakeEmpty();

	// Finding.
	status_t FindRect(const char* name, BRect* rect) const;
	status_t FindRect(const char* name, int32 index, BRect* rect) const;
	status_t FindPoint(const char* name, BPoint* point) const;
	status_t FindPoint(const char* name, int32 index, BPoint* point) const;
	status_t FindString(const char* name, const char** string) const;
	status_t FindString(
		const char* name, int32 index, const char** string) const;
	status_t FindString(const char* name, BString* string) const;
	status_t FindString(const char* name, int32 index, BString* string) const;
	status_t FindInt8(const char* name, int8* value) const;
	status_t FindInt8(const char* name, int32 index, int8* value) const;
	status_t FindUInt8(const char* name, uint8* value) const;
	status_t FindUInt8(const char* name, int32 index, uint8* value) const;
	status_t FindInt16(const char* name, int16* value) const;
	status_t FindInt16(const char* name, int32 index, int16* value) const;
	status_t FindUInt16(const char* name, uint16* value) const;
	status_t FindUInt16(const char* name, int32 index, uint16* value) const;
	status_t FindInt32(const char* name, int32* value) const;
	status_t FindInt32(const char* name, int32 index, int32* value) const;
	status_t FindUInt32(const char* name, uint32* value) const;
	status_t FindUInt32(const char* name, int32 index, uint32* value) const;
	status_t FindInt64(const char* name, int64* value) const;
	status_t FindInt64(const char* name, int32 index, int64* value) const;
	status_t FindUInt64(const char* name, uint64* value) const;
	status_t FindUInt64(const char* name, int32 index, uint64* value) const;
	status_t FindBool(const char* name, bool* value) const;
	status_t FindBool(const char* name, int32 index, bool* value) const;
	status_t FindFloat(const char* name, float* value) const;
	status_t FindFloat(const char* name, int32 index, float* value) const;
	status_t FindDouble(const char* name, double* value) const;
	status_t FindDouble(const char* name, int32 index, double* value) const;
	status_t FindPointer(const char* name, void** pointer) const;
	status_t FindPointer(const char* name, int32 index, void** pointer) const;
	status_t FindMessenger(const char* name, BMessenger* messenger) const;
	status_t FindMessenger(
		const char* name, int32 index, BMessenger* messenger) const;
	status_t FindRef(const char* name, entry_ref* ref) const;
	status_t FindRef(const char* name, int32 index, entry_ref* ref) const;
	status_t FindMessage(const char* name, BMessage* message) const;
	status_t FindMessage(
		const char* name, int32 index, BMessage* message) const;
	// B_BAD_TYPE unless the object allows the field's type; otherwise the
	// object's Unflatten result.
	status_t FindFlat(const char* name, BFlattenable* object) const;
	status_t FindFlat(
		const char* name, int32 index, BFlattenable* object) const;
	// B_ANY_TYPE matches whatever type the field has.
	status_t FindData(const char* name, type_code type, const void** data,
		ssize_t* numBytes) const;
	status_t FindData(const char* name, type_code type, int32 index,
		const void** data, ssize_t* numBytes) const;

	// Replacing an existing item: B_NAME_NOT_FOUND, B_BAD_TYPE or
	// B_BAD_INDEX when there is none of that type at that index.
	status_t ReplaceRect(const char* name, BRect rect);
	status_t ReplaceRect(const char* name, int32 index, BRect rect);
	status_t ReplacePoint(const char* name, BPoint point);
	status_t ReplacePoint(const char* name, int32 index, BPoint point);
	status_t ReplaceString(const char* name, const char* string);
	status_t ReplaceString(const char* name, int32 index, const char* string);
	status_t ReplaceString(const char* name, const BString& string);
	status_t ReplaceString(
		const char* name, int32 index, const BString& string);
	status_t ReplaceInt8(const char* name, int8 value);
	status_t ReplaceInt8(const char* name, int32 index, int8 value);
	status_t ReplaceUInt8(const char* name, uint8 value);
	status_t ReplaceUInt8(const char* name, int32 index, uint8 value);
	status_t ReplaceInt16(const char* name, int16 value);
	status_t ReplaceInt16(const char* name, int32 index, int16 value);
	status_t ReplaceUInt16(const char* name, uint16 value);
	status_t ReplaceUInt16(const char* name, int32 index, uint16 value);
	status_t ReplaceInt32(const char* name, int32 value);
	status_t ReplaceInt32(const char* name, int32 index, int32 value);
	status_t ReplaceUInt32(const char* name, uint32 value);
	status_t ReplaceUInt32(const char* name, int32 index, uint32 value);
	status_t ReplaceInt64(const char* name, int64 value);
	status_t ReplaceInt64(const char* name, int32 index, int64 value);
	status_t ReplaceUInt64(const char* name, uint64 value);
	status_t ReplaceUInt64(const char* name, int32 index, uint64 value);
	status_t ReplaceBool(const char* name, bool value);
	status_t ReplaceBool(const char* name, int32 index, bool value);
	status_t ReplaceFloat(const char* name, float value);
	status_t ReplaceFloat(const char* name, int32 index, float value);
	status_t ReplaceDouble(const char* name, double value);
	status_t ReplaceDouble(const char* name, int32 index, double value);
	status_t ReplacePointer(const char* name, const void* pointer);
	status_t ReplacePointer(const char* name, int32 index, const void* pointer);
	status_t ReplaceMessenger(const char* name, BMessenger messenger);
	status_t ReplaceMessenger(
		const char* name, int32 index, BMessenger messenger);
	status_t ReplaceRef(const char* name, const entry_ref* ref);
	status_t ReplaceRef(const char* name, int32 index, const entry_ref* ref);
	status_t ReplaceMessage(const char* name, const BMessage* message);
	status_t ReplaceMessage(
		const char* name, int32 index, const BMessage* message);
	status_t ReplaceFlat(const char* name, const BFlattenable* object);
	status_t ReplaceFlat(
		const char* name, int32 index, const BFlattenable* object);
	status_t ReplaceData(
		const char* name, type_code type, const void* data, ssize_t numBytes);
	status_t ReplaceData(const char* name, type_code type, int32 index,
		const void* data, ssize_t numBytes);

	// Whether an item of that type exists at that index.
	bool HasRect(const char* name, int32 index = 0) const;
	bool HasPoint(const char* name, int32 index = 0) const;
	bool HasString(const char* name, int32 index = 0) const;
	bool HasInt8(const char* name, int32 index = 0) const;
	bool HasUInt8(const char* name, int32 index = 0) const;
	bool HasInt16(const char* name, int32 index = 0) const;
	bool HasUInt16(const char* name, int32 index = 0) const;
	bool HasInt32(const char* name, int32 index = 0) const;
	bool HasUInt32(const char* name, int32 index = 0) const;
	bool HasInt64(const char* name, int32 index = 0) const;
	bool HasUInt64(const char* name, int32 index = 0) const;
	bool HasBool(const char* name, int32 index = 0) const;
	bool HasFloat(const char* name, int32 index = 0) const;
	bool HasDouble(const char* name, int32 index = 0) const;
	bool HasPointer(const char* name, int32 index = 0) const;
	bool HasMessenger(const char* name, int32 index = 0) const;
	bool HasRef(const char* name, int32 index = 0) const;
	bool HasMessage(const char* name, int32 index = 0) const;
	// B_ANY_TYPE matches any type.
	bool HasData(const char* name, type_code type, int32 index = 0) const;
	bool HasFlat(const char* name, const BFlattenable* object) const;
	bool HasFlat(
		const char* name, int32 index, const BFlattenable* object) const;

	// The older finders that return the item itself: zero (NULL, an empty
	// rectangle or point) when there is no such item.
	BRect FindRect(const char* name, int32 index = 0) const;
	BPoint FindPoint(const char* name, int32 index = 0) const;
	const char* FindString(const char* name, int32 index = 0) const;
	int8 FindInt8(const char* name, int32 index = 0) const;
	int16 FindInt16(const char* name, int32 index = 0) const;
	int32 FindInt32(const char* name, int32 index = 0) const;
	int64 FindInt64(const char* name, int32 index = 0) const;
	bool FindBool(const char* name, int32 index = 0) const;
	float FindFloat(const char* name, int32 index = 0) const;
	double FindDouble(const char* name, int32 index = 0) const;

private:
	friend class BApplication;
	friend class BLooper;
	friend class BMessenger;
	friend class BView;
	friend class BWindow;
	friend struct BPrivate::MessageAccess;

	// Sets up the delivery state of a fresh message.
	void InitDelivery();
	// Drops what the delivery state owns and resets it.
	void ClearDelivery();
	template <typename T>
	status_t AddValue(const char* name, type_code type, const T& value);
	template <typename T>
	status_t FindValue(
		const char* name, type_code type, int32 index, T* value) const;
	template <typename T>
	status_t ReplaceValue(
		const char* name, type_code type, int32 index, const T& value);

	// The fields and the delivery state the messaging kit keeps (never
	// copied, never flattened), private to the implementation.
	struct Data;
	Data* data;
};

#endif // MESSAGE_H
