/*
 * Flattened messages. The writer produces the little-endian R5 layout: a
 * 17-byte header (magic, checksum, total size, what, flags), the fields in
 * insertion order, a zero byte. The readers take that layout in either
 * byte order, with compact ("mini") and single-item fields, and the
 * "HMF1" layout of newer systems.
 *
 * Every reader treats its input as hostile: each length is checked
 * against what is left before it is used, nothing is allocated from a
 * size that has not been checked against the bytes at hand, a name holds
 * one type only, nested messages are read (and checked) to a bounded
 * depth, and every failure leaves the message empty with a status.
 */
#include <Message.h>

#include <string.h>

#include <ByteOrder.h>
#include <DataIO.h>

#include "app/MessageFields.h"

using BPrivate::MessageField;
using BPrivate::MessageFields;


namespace {

const uint32 kR5Magic = 'FOB1';
const uint32 kHaikuMagic = '1FMH';

const size_t kR5HeaderSize = 17;
// Header and the terminating byte of an empty message.
const size_t kR5MinimumSize = kR5HeaderSize + 1;
const size_t kHaikuHeaderSize = 68;
const size_t kHaikuFieldSize = 24;

const uint8 kR5MessageValid = 0x01;
const uint8 kR5MessageHasTarget = 0x02;
const uint8 kR5MessageHasReply = 0x04;
const size_t kR5TargetSize = 4;
const size_t kR5ReplySize = 16;

const uint8 kR5FieldValid = 0x01;
const uint8 kR5FieldMini = 0x02;
const uint8 kR5FieldFixed = 0x04;
const uint8 kR5FieldSingle = 0x08;

const uint32 kHaikuMessagePassByArea = 0x80;
const uint16 kHaikuFieldValid = 0x01;
const uint16 kHaikuFieldFixed = 0x02;

// The largest message the stream reader takes in; a header announcing
// more is refused before anything is allocated for it. Settings and frame
// files are a few kilobytes; the cap bounds what a hostile file can make
// the reader hold (a message of tiny fields takes some twenty times its
// size in memory).
const size_t kMaxStreamMessage = 64 * 1024 * 1024;
// Bytes read from a stream at a time, so that memory grows only with what
// the stream actually delivers.
const size_t kStreamChunk = 64 * 1024;

// What a message read from bytes may cost in memory: a field costs about
// this much beside its data (its record, its name's index entry), and
// every item about twice its bytes. A message may cost kMemoryFactor times
// its bytes, and any message kMemoryFloor: so a hostile input of tiny
// fields, which would take thirty times its size, is refused after a scan
// of its field headers, before anything is allocated for it, while real
// messages (fields of some twenty bytes and more) all pass.
const size_t kFieldCost = 192;
const size_t kMemoryFactor = 8;
const size_t kMemoryFloor = 2 * 1024 * 1024;


size_t
memory_budget(size_t size)
{
	size_t budget = size * kMemoryFactor;
	return budget > kMemoryFloor ? budget : kMemoryFloor;
}


size_t
padded_item_size(size_t length)
{
	return (4 + length + 7) & ~(size_t)7;
}


size_t
field_data_size(const MessageField& field)
{
	if (field.fixedSize)
		return (size_t)field.Count() * field.itemSize;
	size_t size = 0;
	for (int32 i = 0; i < field.Count(); i++)
		size += padded_item_size(field.ItemSize(i));
	return size;
}


// How the items of a type are checked and swapped: the exact item size
// (0: any), and the size of each unit that changes with the byte order
// (0: none).
struct ItemRule {
	size_t exactSize;
	size_t unit;
};


ItemRule
item_rule(type_code type)
{
	switch (type) {
		case B_INT8_TYPE:
		case B_BOOL_TYPE:
			return {1, 0};
		case B_UINT8_TYPE:
			// Also a byte array: the 16 bytes of a key message's "states".
			// Nothing to swap whatever its length; FindUInt8 reads only
			// items of one byte.
			return {0, 0};
		case B_INT16_TYPE:
		case B_UINT16_TYPE:
			return {2, 2};
		case B_INT32_TYPE:
		case B_UINT32_TYPE:
		case B_FLOAT_TYPE:
		case B_APP_FLAGS_TYPE:
			return {4, 4};
		case B_INT64_TYPE:
		case B_UINT64_TYPE:
		case B_DOUBLE_TYPE:
		case B_OFF_T_TYPE:
			return {8, 8};
		case B_POINT_TYPE:
			return {8, 4};
		case B_RECT_TYPE:
			return {16, 4};
		default:
			return {0, 0};
	}
}


void
swap_units(char* data, size_t size, size_t unit)
{
	for (size_t offset = 0; offset + unit <= size; offset += unit) {
		if (unit == 2) {
			uint16 value;
			memcpy(&value, data + offset, 2);
			value = __swap_int16(value);
			memcpy(data + offset, &value, 2);
		} else if (unit == 4) {
			uint32 value;
			memcpy(&value, data + offset, 4);
			value = __swap_int32(value);
			memcpy(data + offset, &value, 4);
		} else if (unit == 8) {
			uint64 value;
			memcpy(&value, data + offset, 8);
			value = __swap_int64(value);
			memcpy(data + offset, &value, 8);
		}
	}
}


// Checks one item of a known type and swaps it in place when its byte
// order is not the host's. B_BAD_DATA when its size cannot be right.
status_t
check_and_swap_item(type_code type, char* data, size_t size, bool swap)
{
	if (type == B_SIZE_T_TYPE || type == B_SSIZE_T_TYPE
		|| type == B_TIME_TYPE) {
		// 4 bytes from 32-bit writers, 8 from 64-bit ones.
		if (size != 4 && size != 8)
			return B_BAD_DATA;
		if (swap)
			swap_units(data, size, size);
		return B_OK;
	}
	if (type == B_REF_TYPE) {
		// int32 device, int64 directory, then the name.
		if (size < 12)
			return B_BAD_DATA;
		if (swap) {
			swap_units(data, 4, 4);
			swap_units(data + 4, 8, 8);
		}
		return B_OK;
	}
	ItemRule rule = item_rule(type);
	if (rule.exactSize != 0 && size != rule.exactSize)
		return B_BAD_DATA;
	if (swap && rule.unit != 0)
		swap_units(data, size, rule.unit);
	return B_OK;
}


// Reads integers of a given byte order from a bounded range; every read
// fails once the range is exhausted.
class Cursor {
public:
	Cursor(const uint8* start, size_t size, bool swapped)
		: position(start),
		  left(size),
		  swap(swapped)
	{
	}

	bool
	Take(size_t size, const uint8** out)
	{
		if (size > left)
			return false;
		*out = position;
		position += size;
		left -= size;
		return true;
	}

	bool
	Skip(size_t size)
	{
		const uint8* ignored;
		return Take(size, &ignored);
	}

	bool
	UInt8(uint8* value)
	{
		const uint8* bytes;
		if (!Take(1, &bytes))
			return false;
		*value = bytes[0];
		return true;
	}

	bool
	UInt16(uint16* value)
	{
		const uint8* bytes;
		if (!Take(2, &bytes))
			return false;
		memcpy(value, bytes, 2);
		if (swap)
			*value = __swap_int16(*value);
		return true;
	}

	bool
	UInt32(uint32* value)
	{
		const uint8* bytes;
		if (!Take(4, &bytes))
			return false;
		memcpy(value, bytes, 4);
		if (swap)
			*value = __swap_int32(*value);
		return true;
	}

	// A signed 32-bit size or count; negative values fail.
	bool
	Size32(size_t* value)
	{
		uint32 raw;
		if (!UInt32(&raw) || (int32)raw < 0)
			return false;
		*value = raw;
		return true;
	}

	size_t
	Left() const
	{
		return left;
	}

private:
	const uint8* position;
	size_t left;
	bool swap;
};


enum class Layout { kNone, kR5, kHaiku };


Layout
detect_layout(const uint8* data, bool* swap)
{
	uint32 magic;
	memcpy(&magic, data, 4);
	*swap = false;
	if (magic == kR5Magic)
		return Layout::kR5;
	if (magic == kHaikuMagic)
		return Layout::kHaiku;
	*swap = true;
	if (magic == __swap_int32(kR5Magic))
		return Layout::kR5;
	if (magic == __swap_int32(kHaikuMagic))
		return Layout::kHaiku;
	return Layout::kNone;
}


// Collects the items read for one field, merging a field that appears
// twice with the same type.
class FieldSink {
public:
	FieldSink(MessageFields* target, int32 nesting, size_t fieldCount)
		: fields(target),
		  depth(nesting),
		  field(NULL)
	{
		// Known from the scan: no growing and rehashing on the way.
		fields->list.reserve(fieldCount);
		fields->byName.reserve(fieldCount);
	}

	status_t
	Begin(const uint8* name, size_t nameLength, type_code type, bool fixedSize)
	{
		if (nameLength == 0 || nameLength > BPrivate::kMaxFieldNameLength
			|| memchr(name, '\0', nameLength) != NULL)
			return B_BAD_DATA;
		// The wildcard of the finders is no type of its own.
		if (type == B_ANY_TYPE)
			return B_BAD_DATA;
		std::string key((const char*)name, nameLength);
		field = fields->Find(key.c_str());
		if (field != NULL) {
			if (field->type != type || field->fixedSize != fixedSize)
				return B_BAD_DATA;
			return B_OK;
		}
		field = fields->Add(key.c_str(), nameLength, type, fixedSize);
		return B_OK;
	}

	status_t
	Item(const uint8* data, size_t size, bool swap)
	{
		type_code type = field->type;
		if (type == B_MESSAGE_TYPE)
			return NestedItem(data, size);
		scratch.assign((const char*)data, size);
		status_t status = check_and_swap_item(type, scratch.data(), size, swap);
		if (status != B_OK)
			return status;
		return field->Append(scratch.data(), size) ? B_OK : B_BAD_DATA;
	}

private:
	// A nested message is read in full, which checks it, and kept in the
	// writer's own layout so that flattening again gives R5 bytes.
	status_t
	NestedItem(const uint8* data, size_t size)
	{
		uint32 nestedWhat;
		MessageFields nested;
		size_t consumed;
		status_t status = BPrivate::unflatten_any(
			data, size, depth + 1, &nestedWhat, &nested, &consumed);
		if (status != B_OK)
			return B_BAD_DATA;
		BPrivate::flatten_r5(nestedWhat, nested, &scratch);
		if (!field->Append(scratch.data(), scratch.size()))
			return B_BAD_DATA;
		if (nested.depth + 1 > fields->depth)
			fields->depth = nested.depth + 1;
		return B_OK;
	}

	MessageFields* fields;
	int32 depth;
	MessageField* field;
	std::string scratch;
};


// One field of an R5 message as its header gives it, its data unread.
struct R5Field {
	uint8 flags;
	type_code type;
	size_t count;
	size_t dataSize;
	const uint8* name;
	uint8 nameLength;
	const uint8* data;
};


// Calls visit for each field of the R5 message body in, checking every
// length of the field headers; stops at the first status visit returns that
// is not B_OK.
template <typename Visit>
status_t
walk_r5_fields(Cursor in, Visit visit)
{
	while (true) {
		uint8 fieldFlags;
		if (!in.UInt8(&fieldFlags))
			return B_BAD_DATA;
		if ((fieldFlags & kR5FieldValid) == 0)
			return B_OK;

		bool mini = (fieldFlags & kR5FieldMini) != 0;
		R5Field field;
		field.flags = fieldFlags;
		field.count = 1;
		uint8 byte;
		if (!in.UInt32(&field.type))
			return B_BAD_DATA;
		if ((fieldFlags & kR5FieldSingle) == 0) {
			if (mini) {
				if (!in.UInt8(&byte))
					return B_BAD_DATA;
				field.count = byte;
			} else if (!in.Size32(&field.count)) {
				return B_BAD_DATA;
			}
		}
		if (mini) {
			if (!in.UInt8(&byte))
				return B_BAD_DATA;
			field.dataSize = byte;
		} else if (!in.Size32(&field.dataSize)) {
			return B_BAD_DATA;
		}
		if (!in.UInt8(&field.nameLength)
			|| !in.Take(field.nameLength, &field.name)
			|| !in.Take(field.dataSize, &field.data))
			return B_BAD_DATA;
		if (field.count == 0)
			return B_BAD_DATA;
		status_t status = visit(field);
		if (status != B_OK)
			return status;
	}
}


status_t
read_r5(const uint8* data, size_t size, bool swap, int32 depth, uint32* what,
	MessageFields* fields, size_t* consumed)
{
	Cursor header(data, size, swap);
	size_t total;
	if (!header.Skip(8) || !header.Size32(&total))
		return B_BAD_DATA;
	if (total < kR5MinimumSize || total > size)
		return B_BAD_DATA;

	// Only the announced bytes belong to this message.
	Cursor in(data, total, swap);
	uint8 flags;
	if (!in.Skip(12) || !in.UInt32(what) || !in.UInt8(&flags))
		return B_BAD_DATA;
	if ((flags & kR5MessageValid) == 0)
		return B_BAD_DATA;
	if ((flags & kR5MessageHasTarget) != 0 && !in.Skip(kR5TargetSize))
		return B_BAD_DATA;
	if ((flags & kR5MessageHasReply) != 0 && !in.Skip(kR5ReplySize))
		return B_BAD_DATA;

	// First the headers alone: what the message would cost, before any of
	// it is kept.
	size_t fieldCount = 0;
	size_t cost = 0;
	size_t budget = memory_budget(total);
	status_t status = walk_r5_fields(in, [&](const R5Field& field) -> status_t {
		fieldCount++;
		cost += kFieldCost + 2 * field.nameLength + 2 * field.dataSize;
		return cost > budget ? B_NO_MEMORY : B_OK;
	});
	if (status != B_OK)
		return status == B_NO_MEMORY ? B_BAD_DATA : status;

	FieldSink sink(fields, depth, fieldCount);
	status = walk_r5_fields(in, [&](const R5Field& field) -> status_t {
		bool fixedSize = (field.flags & kR5FieldFixed) != 0;
		status_t result =
			sink.Begin(field.name, field.nameLength, field.type, fixedSize);
		if (result != B_OK)
			return result;
		size_t count = field.count;
		size_t dataSize = field.dataSize;
		if (fixedSize) {
			if (dataSize % count != 0 || dataSize / count == 0)
				return B_BAD_DATA;
			size_t itemSize = dataSize / count;
			for (size_t i = 0; i < count; i++) {
				result = sink.Item(field.data + i * itemSize, itemSize, swap);
				if (result != B_OK)
					return result;
			}
			return B_OK;
		}

		// Each variable item takes four bytes of length at least.
		if (count > dataSize / 4)
			return B_BAD_DATA;
		Cursor items(field.data, dataSize, swap);
		for (size_t i = 0; i < count; i++) {
			size_t length;
			const uint8* item;
			if (!items.Size32(&length) || !items.Take(length, &item))
				return B_BAD_DATA;
			result = sink.Item(item, length, swap);
			if (result != B_OK)
				return result;
			// The last item's padding may be cut short.
			size_t padding = padded_item_size(length) - 4 - length;
			items.Skip(padding < items.Left() ? padding : items.Left());
		}
		return B_OK;
	});
	if (status != B_OK)
		return status;
	*consumed = total;
	return B_OK;
}


status_t
read_haiku(const uint8* data, size_t size, bool swap, int32 depth, uint32* what,
	MessageFields* fields, size_t* consumed)
{
	Cursor in(data, size, swap);
	uint32 flags;
	uint32 dataSize;
	uint32 fieldCount;
	if (!in.Skip(4) || !in.UInt32(what) || !in.UInt32(&flags) || !in.Skip(6 * 4)
		|| !in.UInt32(&dataSize) || !in.UInt32(&fieldCount)
		|| !in.Skip(4 + 5 * 4))
		return B_BAD_DATA;
	// A message whose data lives in a shared memory area never comes from
	// a file.
	if ((flags & kHaikuMessagePassByArea) != 0)
		return B_BAD_DATA;
	if (fieldCount > (size - kHaikuHeaderSize) / kHaikuFieldSize)
		return B_BAD_DATA;
	size_t recordsSize = (size_t)fieldCount * kHaikuFieldSize;
	if (dataSize > size - kHaikuHeaderSize - recordsSize)
		return B_BAD_DATA;
	const uint8* dataPart = data + kHaikuHeaderSize + recordsSize;
	// The fields together fit the data part (checked below), so this is
	// what the message can cost at most.
	if ((uint64)fieldCount * kFieldCost + 2 * (uint64)dataSize
		> memory_budget(kHaikuHeaderSize + recordsSize + dataSize))
		return B_BAD_DATA;

	FieldSink sink(fields, depth, fieldCount);
	// Fields may name any part of the data; a writer lays them out one
	// after the other. Requiring that they fit the data part together
	// keeps fields that share their bytes from multiplying the memory a
	// small input takes.
	uint64 claimed = 0;
	for (uint32 i = 0; i < fieldCount; i++) {
		uint16 fieldFlags;
		uint16 nameLength;
		uint32 type;
		uint32 count;
		uint32 fieldSize;
		uint32 offset;
		if (!in.UInt16(&fieldFlags) || !in.UInt16(&nameLength)
			|| !in.UInt32(&type) || !in.UInt32(&count) || !in.UInt32(&fieldSize)
			|| !in.UInt32(&offset) || !in.Skip(4))
			return B_BAD_DATA;
		if ((fieldFlags & kHaikuFieldValid) == 0 || count == 0
			|| count > 0x7fffffff)
			return B_BAD_DATA;
		// The name, with its terminator, then the data, all inside the
		// data part.
		if ((uint64)offset + nameLength + fieldSize > dataSize)
			return B_BAD_DATA;
		claimed += (uint64)nameLength + fieldSize;
		if (claimed > dataSize)
			return B_BAD_DATA;
		if (nameLength < 2)
			return B_BAD_DATA;
		const uint8* name = dataPart + offset;
		if (name[nameLength - 1] != '\0')
			return B_BAD_DATA;
		bool fixedSize = (fieldFlags & kHaikuFieldFixed) != 0;
		status_t status = sink.Begin(name, nameLength - 1u, type, fixedSize);
		if (status != B_OK)
			return status;

		const uint8* fieldData = name + nameLength;
		if (fixedSize) {
			if (fieldSize % count != 0 || fieldSize / count == 0)
				return B_BAD_DATA;
			size_t itemSize = fieldSize / count;
			for (uint32 j = 0; j < count; j++) {
				status = sink.Item(fieldData + j * itemSize, itemSize, swap);
				if (status != B_OK)
					return status;
			}
			continue;
		}
		if (count > fieldSize / 4)
			return B_BAD_DATA;
		Cursor items(fieldData, fieldSize, swap);
		for (uint32 j = 0; j < count; j++) {
			uint32 length;
			const uint8* item;
			if (!items.UInt32(&length) || !items.Take(length, &item))
				return B_BAD_DATA;
			status = sink.Item(item, length, swap);
			if (status != B_OK)
				return status;
		}
	}
	*consumed = kHaikuHeaderSize + recordsSize + dataSize;
	return B_OK;
}


void
put8(char*& out, uint8 value)
{
	*out++ = (char)value;
}


void
put32(char*& out, uint32 value)
{
	value = B_HOST_TO_LENDIAN_INT32(value);
	memcpy(out, &value, 4);
	out += 4;
}


// Bytes of an item as they go into the file: little endian.
void
put_item(char*& out, const MessageField& field, int32 index)
{
	size_t size = field.ItemSize(index);
	memcpy(out, field.Item(index), size);
	if (B_HOST_IS_BENDIAN && field.type != B_MESSAGE_TYPE)
		check_and_swap_item(field.type, out, size, true);
	out += size;
}


status_t
read_fully(BDataIO* stream, char* buffer, size_t size)
{
	while (size > 0) {
		ssize_t got = stream->Read(buffer, size);
		if (got < 0)
			return (status_t)got;
		if (got == 0)
			return B_BAD_DATA;
		buffer += got;
		size -= (size_t)got;
	}
	return B_OK;
}


// Appends size bytes from the stream to buffer, a chunk at a time.
status_t
read_into(BDataIO* stream, std::string* buffer, size_t size)
{
	while (size > 0) {
		size_t chunk = size < kStreamChunk ? size : kStreamChunk;
		size_t start = buffer->size();
		buffer->resize(start + chunk);
		status_t status = read_fully(stream, buffer->data() + start, chunk);
		if (status != B_OK)
			return status;
		size -= chunk;
	}
	return B_OK;
}

} // namespace


namespace BPrivate {


size_t
flattened_r5_size(const MessageFields& fields)
{
	size_t size = kR5MinimumSize;
	for (const MessageField& field : fields.list) {
		size += 1 + 4 + (field.Count() == 1 ? 0 : 4) + 4 + 1 + field.name.size()
			+ field_data_size(field);
	}
	return size;
}


void
flatten_r5(uint32 what, const MessageFields& fields, std::string* out)
{
	size_t total = flattened_r5_size(fields);
	// Zero-filled, so that every padding byte is zero.
	out->assign(total, '\0');
	char* start = out->data();
	char* p = start;

	put32(p, kR5Magic);
	p += 4;
	put32(p, (uint32)total);
	put32(p, what);
	put8(p, kR5MessageValid);

	// The checksum adds the header bytes after it, from offset 8, read as
	// big-endian words; a last partial word counts byte by byte.
	uint32 checksum = 0;
	const uint8* sum = (const uint8*)start + 8;
	size_t summed = kR5HeaderSize - 8;
	size_t i = 0;
	for (; i + 4 <= summed; i += 4) {
		checksum += ((uint32)sum[i] << 24) | ((uint32)sum[i + 1] << 16)
			| ((uint32)sum[i + 2] << 8) | sum[i + 3];
	}
	uint32 rest = 0;
	for (; i < summed; i++)
		rest = (rest << 8) | sum[i];
	checksum += rest;
	char* checksumAt = start + 4;
	put32(checksumAt, checksum);

	for (const MessageField& field : fields.list) {
		int32 count = field.Count();
		uint8 flags = kR5FieldValid;
		if (field.fixedSize)
			flags |= kR5FieldFixed;
		if (count == 1)
			flags |= kR5FieldSingle;
		put8(p, flags);
		put32(p, field.type);
		if (count != 1)
			put32(p, (uint32)count);
		put32(p, (uint32)field_data_size(field));
		put8(p, (uint8)field.name.size());
		memcpy(p, field.name.data(), field.name.size());
		p += field.name.size();
		for (int32 j = 0; j < count; j++) {
			if (field.fixedSize) {
				put_item(p, field, j);
				continue;
			}
			size_t length = field.ItemSize(j);
			put32(p, (uint32)length);
			put_item(p, field, j);
			p += padded_item_size(length) - 4 - length;
		}
	}
	// The terminator is already zero.
}


status_t
check_item(type_code type, const void* data, size_t size, int32* nesting)
{
	*nesting = 0;
	if (type == B_MESSAGE_TYPE) {
		MessageFields nested;
		uint32 nestedWhat;
		size_t consumed;
		if (unflatten_any(
				(const uint8*)data, size, 1, &nestedWhat, &nested, &consumed)
			!= B_OK)
			return B_BAD_DATA;
		*nesting = nested.depth + 1;
		return B_OK;
	}
	// Unswapped, the item is only looked at.
	return check_and_swap_item(type, (char*)data, size, false);
}


status_t
unflatten_any(const uint8* data, size_t size, int32 depth, uint32* what,
	MessageFields* fields, size_t* consumed)
{
	if (depth > B_MESSAGE_MAX_NESTING)
		return B_BAD_DATA;
	if (data == NULL || size < 4)
		return B_BAD_DATA;
	bool swap;
	switch (detect_layout(data, &swap)) {
		case Layout::kR5:
			return read_r5(data, size, swap, depth, what, fields, consumed);
		case Layout::kHaiku:
			return read_haiku(data, size, swap, depth, what, fields, consumed);
		case Layout::kNone:
			break;
	}
	return B_NOT_A_MESSAGE;
}


} // namespace BPrivate


ssize_t
BMessage::FlattenedSize() const
{
	return (ssize_t)BPrivate::flattened_r5_size(data->fields);
}


status_t
BMessage::Flatten(char* buffer, ssize_t size) const
{
	if (buffer == NULL || size < 0)
		return B_BAD_VALUE;
	size_t needed = BPrivate::flattened_r5_size(data->fields);
	// The header holds the total size as an int32.
	if (needed > 0x7fffffff || (size_t)size < needed)
		return B_BAD_VALUE;
	std::string flat;
	BPrivate::flatten_r5(what, data->fields, &flat);
	memcpy(buffer, flat.data(), flat.size());
	return B_OK;
}


status_t
BMessage::Flatten(BDataIO* stream, ssize_t* size) const
{
	if (size != NULL)
		*size = 0;
	if (stream == NULL)
		return B_BAD_VALUE;
	if (BPrivate::flattened_r5_size(data->fields) > 0x7fffffff)
		return B_BAD_VALUE;
	std::string flat;
	BPrivate::flatten_r5(what, data->fields, &flat);
	const char* p = flat.data();
	size_t left = flat.size();
	while (left > 0) {
		ssize_t written = stream->Write(p, left);
		if (written < 0)
			return (status_t)written;
		if (written == 0)
			return B_IO_ERROR;
		p += written;
		left -= (size_t)written;
		if (size != NULL)
			*size += written;
	}
	return B_OK;
}


// The caller vouches that the buffer holds the whole message; the size is
// taken from the header (reading only the magic before deciding that there
// is a header) and the message is then read with every check of the sized
// reader, so a header that contradicts the fields is still caught.
status_t
BMessage::Unflatten(const char* flatBuffer)
{
	if (flatBuffer == NULL)
		return Unflatten(flatBuffer, 0);
	const uint8* bytes = (const uint8*)flatBuffer;
	bool swap;
	size_t size = 0;
	switch (detect_layout(bytes, &swap)) {
		case Layout::kR5:
		{
			uint32 total;
			memcpy(&total, bytes + 8, 4);
			if (swap)
				total = __swap_int32(total);
			size = (int32)total < 0 ? 0 : total;
			break;
		}
		case Layout::kHaiku:
		{
			uint32 dataSize;
			uint32 fieldCount;
			memcpy(&dataSize, bytes + 36, 4);
			memcpy(&fieldCount, bytes + 40, 4);
			if (swap) {
				dataSize = __swap_int32(dataSize);
				fieldCount = __swap_int32(fieldCount);
			}
			uint64 total = kHaikuHeaderSize
				+ (uint64)fieldCount * kHaikuFieldSize + dataSize;
			size = total > 0x7fffffff ? 0 : (size_t)total;
			break;
		}
		case Layout::kNone:
			// Four bytes are enough to tell.
			size = 4;
			break;
	}
	return Unflatten(flatBuffer, (ssize_t)size);
}


status_t
BMessage::Unflatten(const char* flatBuffer, ssize_t size)
{
	status_t status = B_BAD_VALUE;
	if (flatBuffer != NULL && size >= 0) {
		BPrivate::MessageFields read;
		uint32 readWhat = 0;
		size_t consumed;
		status = BPrivate::unflatten_any((const uint8*)flatBuffer, (size_t)size,
			0, &readWhat, &read, &consumed);
		if (status == B_OK) {
			std::swap(data->fields.list, read.list);
			std::swap(data->fields.byName, read.byName);
			data->fields.depth = read.depth;
			what = readWhat;
			return B_OK;
		}
	}
	// Callers see an empty message, never a partial one.
	data->fields.Clear();
	what = 0;
	return status;
}


status_t
BMessage::Unflatten(BDataIO* stream)
{
	status_t status = B_BAD_VALUE;
	std::string buffer;
	if (stream != NULL) {
		buffer.resize(4);
		status = read_fully(stream, buffer.data(), 4);
	}
	if (status == B_OK) {
		bool swap;
		Layout layout = detect_layout((const uint8*)buffer.data(), &swap);
		size_t total = 0;
		if (layout == Layout::kR5) {
			buffer.resize(12);
			status = read_fully(stream, buffer.data() + 4, 8);
			uint32 announced = 0;
			memcpy(&announced, buffer.data() + 8, 4);
			if (swap)
				announced = __swap_int32(announced);
			total = announced;
			if (status == B_OK
				&& (total < kR5MinimumSize || total > kMaxStreamMessage))
				status = B_BAD_DATA;
		} else if (layout == Layout::kHaiku) {
			buffer.resize(kHaikuHeaderSize);
			status =
				read_fully(stream, buffer.data() + 4, kHaikuHeaderSize - 4);
			uint32 dataSize = 0;
			uint32 fieldCount = 0;
			memcpy(&dataSize, buffer.data() + 36, 4);
			memcpy(&fieldCount, buffer.data() + 40, 4);
			if (swap) {
				dataSize = __swap_int32(dataSize);
				fieldCount = __swap_int32(fieldCount);
			}
			uint64 announced = kHaikuHeaderSize
				+ (uint64)fieldCount * kHaikuFieldSize + dataSize;
			total = announced > kMaxStreamMessage ? 0 : (size_t)announced;
			if (status == B_OK && total == 0)
				status = B_BAD_DATA;
		} else {
			status = B_NOT_A_MESSAGE;
		}
		if (status == B_OK)
			status = read_into(stream, &buffer, total - buffer.size());
	}
	if (status != B_OK) {
		data->fields.Clear();
		what = 0;
		return status;
	}
	return Unflatten(buffer.data(), (ssize_t)buffer.size());
}
