/*
 * The fields of a BMessage, shared by its sources (fields, flattening,
 * refs, messengers). Each field keeps its items in one buffer, every item
 * followed by a zero byte that is not part of it, so that a string item
 * read from hostile bytes is still terminated.
 *
 * The buffer is laid out for the heap, not for the flattened form: every
 * item starts at an address aligned for a value of its size (a power of
 * two dividing the size, at most 8; variable-size items at 8), so that a
 * pointer from FindData can be read as the int64, double, BPoint or BRect
 * it holds. Flattening copies the items out one by one.
 */
#ifndef APP_MESSAGE_FIELDS_H
#define APP_MESSAGE_FIELDS_H

#include <Message.h>

#include <stdint.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace BPrivate {

// The longest field name, without terminator.
static const size_t kMaxFieldNameLength = 255;


struct MessageField {
	std::string name;
	type_code type = 0;
	bool fixedSize = false;
	// Fixed size: the size of every item. Variable size: unused.
	size_t itemSize = 0;
	int32 count = 0;

	int32
	Count() const
	{
		return count;
	}

	size_t ItemSize(int32 index) const;
	const char* Item(int32 index) const;
	// False, adding nothing, for an item of another size than the others
	// of a fixed-size field.
	bool Append(const void* data, size_t size);
	// The size must be the item's own in a fixed-size field.
	void Replace(int32 index, const void* data, size_t size);
	void Remove(int32 index);

private:
	struct Span {
		size_t start;
		size_t size;
	};

	// Fixed size: the distance between two items, which keeps every item
	// aligned and leaves room for its zero byte; at most twice the size.
	size_t Stride() const;
	// Puts size bytes at the next offset aligned to align and zeros after
	// them up to taken bytes (at least one: the terminator); returns that
	// offset.
	size_t Put(const void* data, size_t size, size_t align, size_t taken);
	char* Bytes();
	const char* Bytes() const;

	// 8-byte words, so that offset 0 is aligned for any item.
	std::vector<uint64_t> words;
	// Bytes of words in use.
	size_t used = 0;
	// Variable size only: where each item lies. Fixed-size items are found
	// by their index.
	std::vector<Span> spans;
};


struct MessageFields {
	std::vector<MessageField> list;
	// Name to position in list.
	std::unordered_map<std::string, size_t> byName;
	// Levels of messages nested inside this one (0: none).
	int32 depth = 0;

	MessageField* Find(const char* name);
	const MessageField* Find(const char* name) const;
	// Adds an empty field; the name must be absent.
	MessageField* Add(
		const char* name, size_t nameLength, type_code type, bool fixedSize);
	void RemoveAt(size_t position);
	void Clear();
};

// Whether name is a usable field name: 1 to 255 bytes.
bool valid_field_name(const char* name);

// Writes the R5 form of a message; *out is replaced.
void flatten_r5(uint32 what, const MessageFields& fields, std::string* out);
// The size of that form.
size_t flattened_r5_size(const MessageFields& fields);

// Whether an item of this type and size can be written and read back: a
// known numeric type has its size, a ref holds a device and a folder, a
// nested message is a flattened message that does not nest too deep. For a
// nested message *nesting is set to its depth plus one (0 otherwise).
status_t check_item(
	type_code type, const void* data, size_t size, int32* nesting);

// Reads one flattened message of any known layout from size bytes; on
// success *consumed is the number of bytes it took. depth is the nesting
// level of this message (0 at the top).
status_t unflatten_any(const uint8* data, size_t size, int32 depth,
	uint32* what, MessageFields* fields, size_t* consumed);

} // namespace BPrivate


struct BMessage::Data {
	BPrivate::MessageFields fields;

	// Delivery state, kept by the messaging kit through
	// BPrivate::MessageAccess.
	bool wasDelivered = false;
	bool wasDropped = false;
	bool isReply = false;
	// The sender is in another process.
	bool sourceRemote = false;
	// A reply has gone to the sender.
	bool replySent = false;
	// Where replies go: a handler of a looper, or the looper's preferred
	// handler when replyHandler is NULL and replyToPreferred is set.
	BLooper* replyLooper = NULL;
	BHandler* replyHandler = NULL;
	bool replyToPreferred = false;
	// A synchronous sender waiting for the reply; what it points to belongs
	// to the messaging kit. While it is set and no reply was sent, deleting
	// the message calls the release hook so that the sender gets
	// B_NO_REPLY.
	void* replyWaiter = NULL;
	// The message this one answers; owned, deleted with this message.
	BMessage* previous = NULL;
	// Free for the messaging kit's own use; not touched here.
	void* deliveryCookie = NULL;
};

#endif // APP_MESSAGE_FIELDS_H
