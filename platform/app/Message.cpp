/*
 * BMessage: named, typed fields in insertion order, and the delivery state
 * the messaging kit keeps on a message.
 */
#include <Message.h>

#include <stdio.h>
#include <string.h>

#include <String.h>

#include "app/MessageFields.h"
#include "app/MessagePrivate.h"
#include "support/CNumbers.h"

using BPrivate::MessageField;
using BPrivate::MessageFields;


// Holds a message as a list of named fields, each packing items of one type into a byte buffer,
// with a name index beside the list for lookups. The typed Add, Find and Replace calls end in
// AddData, FindData and ReplaceData, which check name, type, index and size before a field's bytes
// are touched. Nested messages are stored flattened, and a nesting depth is kept so that too deep
// a message can be refused. Delivery state sits beside the fields and is not copied with them.
// Replies leave through function pointers that start as NULL; until one is set, SendReply returns
// B_BAD_REPLY.
status_t (*gMessageSendReply)(BMessage* original, BMessage* reply,
	BHandler* replyTo, BMessage* replyToReply, bigtime_t sendTimeout,
	bigtime_t replyTimeout) = NULL;
// Called by the destructor for a message whose sender still waits without a reply. While it is
// NULL, that step is skipped.
void (*gMessageReleaseDelivery)(BMessage* message) = NULL;
void (*gMessageReturnAddress)(
	const BMessage* message, BMessenger* address) = NULL;


namespace BPrivate {


// The alignment an item of this size needs: the largest power of two
// that divides the size, up to 8. A C type's size is a multiple of its
// alignment, so this is enough for whatever type the bytes hold.
static size_t
item_alignment(size_t size)
{
	size_t align = 1;
	// Size 12 gives 4, since 12 divides by 4 but not by 8; size 16 stops at the limit of 8. Size 0
	// would divide by everything, so it is kept at 1.
	while (align < 8 && size % (align * 2) == 0 && size != 0)
		align *= 2;
	return align;
}


static size_t
align_up(size_t value, size_t align)
{
	// Divides instead of masking because align need not be a power of two: Append passes a whole
	// stride, which is 24 for 16-byte items.
	return (value + align - 1) / align * align;
}


// Variable-size items are raw bytes of any kind: align them for anything.
static const size_t kVariableItemAlignment = 8;


// The storage is counted in 8-byte words, so an offset that is a multiple of 8 is also an address
// aligned to 8.
char*
MessageField::Bytes()
{
	return reinterpret_cast<char*>(words.data());
}


const char*
MessageField::Bytes() const
{
	return reinterpret_cast<const char*>(words.data());
}


// The distance between two fixed-size items. The extra byte guarantees at least one zero after
// each item, and the rounding keeps the next one aligned: 4-byte items lie 8 apart, 8-byte items
// 16, 1-byte items 2.
size_t
MessageField::Stride() const
{
	return align_up(itemSize + 1, item_alignment(itemSize));
}


// Appends size bytes at the next multiple of align and returns their offset. taken is the room the
// item claims and must be at least size; the rest of it becomes zeros. With used 6, size 5, align
// 8 and taken 6, the data goes to 8 to 12, byte 13 is zero and used becomes 14.
size_t
MessageField::Put(const void* data, size_t size, size_t align, size_t taken)
{
	size_t start = align_up(used, align);
	size_t end = start + taken;
	if (end > words.size() * sizeof(uint64_t)) {
		// Rounds up to whole words, so an end of 14 needs 2. If a field of 4 words needs 5, the
		// doubling below gives it 8. Growing may move the buffer, so pointers obtained from Item
		// do not outlast an append.
		size_t wanted = (end + sizeof(uint64_t) - 1) / sizeof(uint64_t);
		// Grow geometrically: fields are mostly built one item at a time.
		if (wanted < words.size() * 2)
			wanted = words.size() * 2;
		words.resize(wanted);
	}
	// Padding and the terminator are zero, whatever was there before.
	memset(Bytes() + used, 0, start - used);
	// AddData accepts NULL for an item of no bytes, and memcpy must not be given a null pointer
	// even for a length of 0.
	if (size > 0)
		memcpy(Bytes() + start, data, size);
	memset(Bytes() + start + size, 0, taken - size);
	used = end;
	return start;
}


// For a fixed-size field the index plays no part. For a variable one it must be in range; nothing
// is checked here, the callers compare it with Count first.
size_t
MessageField::ItemSize(int32 index) const
{
	if (fixedSize)
		return itemSize;
	return spans[index].size;
}


const char*
MessageField::Item(int32 index) const
{
	// Fixed-size items need no table of positions, as index times stride finds them. Variable ones
	// are looked up in spans, which has one entry per item.
	if (fixedSize)
		return Bytes() + (size_t)index * Stride();
	return Bytes() + spans[index].start;
}


// Adds one item at the end. In a fixed-size field the first item sets the size, and a later one of
// another size is refused with nothing changed.
bool
MessageField::Append(const void* data, size_t size)
{
	if (fixedSize) {
		if (count > 0 && size != itemSize)
			return false;
		// Must come before the Stride calls below, which compute from itemSize.
		itemSize = size;
		// Items lie a stride apart, each padded with zeros up to the next.
		Put(data, size, Stride(), Stride());
	} else {
		// The one byte beyond size is the zero terminator that FindString and print_item rely on
		// when they treat the bytes as text.
		size_t start = Put(data, size, kVariableItemAlignment, size + 1);
		spans.push_back(Span{start, size});
	}
	count++;
	return true;
}


// Overwrites one item; count stays the same. For a fixed-size field the caller must have made sure
// that size equals the item size, as ReplaceData does, because the copy is not bounded here.
void
MessageField::Replace(int32 index, const void* data, size_t size)
{
	if (fixedSize) {
		memcpy(Bytes() + (size_t)index * Stride(), data, size);
		return;
	}
	// With an equal length no other item has to move, and the terminator behind the item is still
	// in place.
	if (size == spans[index].size) {
		memcpy(Bytes() + spans[index].start, data, size);
		return;
	}

	// Lay the items from index on out again: they move, and each must stay
	// aligned.
	std::vector<std::string> tail;
	// The later items are copied out first, because laying out the new one may overwrite them.
	// With items of 3 and 5 bytes at offsets 0 and 8, replacing the first by 9 bytes ends it at
	// 10, terminator included, and the second moves to 16.
	for (size_t i = (size_t)index + 1; i < spans.size(); i++)
		tail.emplace_back(Bytes() + spans[i].start, spans[i].size);
	// The start of the replaced item is already a multiple of 8, so the new item begins at exactly
	// the same offset.
	used = spans[index].start;
	spans.resize((size_t)index);
	size_t start = Put(data, size, kVariableItemAlignment, size + 1);
	spans.push_back(Span{start, size});
	for (const std::string& item : tail) {
		size_t itemStart = Put(
			item.data(), item.size(), kVariableItemAlignment, item.size() + 1);
		spans.push_back(Span{itemStart, item.size()});
	}
}


// Takes out one item and closes the gap, so later items move down by one index. A field may be
// left with no items here; RemoveData avoids that by dropping the whole field instead.
void
MessageField::Remove(int32 index)
{
	count--;
	if (fixedSize) {
		size_t stride = Stride();
		// With three items 8 apart, used is 24. Removing index 1 moves the 8 bytes at 16 down to 8
		// and leaves used at 16.
		size_t start = (size_t)index * stride;
		// used is count strides: fixed-size items take whole strides.
		memmove(
			Bytes() + start, Bytes() + start + stride, used - start - stride);
		used -= stride;
		return;
	}

	// Same scheme as in Replace: save the later items, cut back to the removed one, then put them
	// in again so that each gets an aligned start and a fresh span.
	std::vector<std::string> tail;
	for (size_t i = (size_t)index + 1; i < spans.size(); i++)
		tail.emplace_back(Bytes() + spans[i].start, spans[i].size);
	used = spans[index].start;
	spans.resize((size_t)index);
	for (const std::string& item : tail) {
		size_t itemStart = Put(
			item.data(), item.size(), kVariableItemAlignment, item.size() + 1);
		spans.push_back(Span{itemStart, item.size()});
	}
}


// byName gives the position in list. The pointer refers to an element of list, so it must not be
// kept across adding or removing fields.
MessageField*
MessageFields::Find(const char* name)
{
	auto found = byName.find(name);
	return found == byName.end() ? NULL : &list[found->second];
}


const MessageField*
MessageFields::Find(const char* name) const
{
	auto found = byName.find(name);
	return found == byName.end() ? NULL : &list[found->second];
}


// Appends an empty field. The caller must have checked that the name is not in use: emplace leaves
// an existing entry alone, so a second field of that name could not be found by it.
MessageField*
MessageFields::Add(
	const char* name, size_t nameLength, type_code type, bool fixedSize)
{
	MessageField field;
	field.name.assign(name, nameLength);
	field.type = type;
	field.fixedSize = fixedSize;
	// Has to run before push_back: list.size() is still the position the new field will get, and
	// field.name has not yet been moved away.
	byName.emplace(field.name, list.size());
	list.push_back(std::move(field));
	return &list.back();
}


// The position is taken by value, so callers may pass the number held in the very map entry that
// is erased here.
void
MessageFields::RemoveAt(size_t position)
{
	// The index entry goes first, while the name can still be read from the list.
	byName.erase(list[position].name);
	list.erase(list.begin() + position);
	// Fields behind the removed one moved down by one, so their index entries must follow. With a,
	// b and c at 0, 1 and 2, removing a leaves b at 0 and c at 1.
	for (size_t i = position; i < list.size(); i++)
		byName[list[i].name] = i;
}


void
MessageFields::Clear()
{
	list.clear();
	byName.clear();
	// Only raised by AddData and ReplaceData, and not lowered when an item is removed, so after a
	// removal it is an upper bound on the nesting. Emptying the message resets it.
	depth = 0;
}


bool
valid_field_name(const char* name)
{
	if (name == NULL || name[0] == '\0')
		return false;
	// Looks at one character more than allowed at most, so an overlong name is rejected without
	// being read to its end. A name of exactly kMaxFieldNameLength passes.
	return strnlen(name, kMaxFieldNameLength + 1) <= kMaxFieldNameLength;
}


// Marks the message as dropped and stores where, for DropPoint to read back. The flag is set even
// if adding a field then fails.
status_t
MessageAccess::SetDropped(BMessage* m, BPoint dropPoint, BPoint dropOffset)
{
	m->data->wasDropped = true;
	// Old values must go first: AddPoint would append behind them, while DropPoint reads index 0.
	// A missing field is no error here, so the results are ignored.
	m->RemoveName(kDropPointField);
	m->RemoveName(kDropOffsetField);
	status_t status = m->AddPoint(kDropPointField, dropPoint);
	if (status == B_OK)
		status = m->AddPoint(kDropOffsetField, dropOffset);
	return status;
}


// The message takes ownership of previous and deletes the one it held. Passing the same pointer
// again must not delete it, hence the comparison.
void
MessageAccess::SetPrevious(BMessage* m, BMessage* previous)
{
	if (m->data->previous != previous)
		delete m->data->previous;
	m->data->previous = previous;
}


} // namespace BPrivate


// The item size of the types the typed adders make fixed-size fields of;
// 0 for others.
static size_t
fixed_size_of(type_code type)
{
	// AddValue only asks whether the result is nonzero; a type that is not listed gets a
	// variable-size field.
	switch (type) {
		case B_INT8_TYPE:
		case B_UINT8_TYPE:
		case B_BOOL_TYPE:
			return 1;
		case B_INT16_TYPE:
		case B_UINT16_TYPE:
			return 2;
		case B_INT32_TYPE:
		case B_UINT32_TYPE:
		case B_FLOAT_TYPE:
			return 4;
		case B_INT64_TYPE:
		case B_UINT64_TYPE:
		case B_DOUBLE_TYPE:
		case B_POINT_TYPE:
			return 8;
		case B_RECT_TYPE:
			return 16;
		case B_POINTER_TYPE:
			return sizeof(void*);
		default:
			return 0;
	}
}


BMessage::BMessage()
	: BMessage((uint32)0)
{
}


BMessage::BMessage(uint32 command)
	: what(command),
	  data(new Data)
{
	InitDelivery();
}


// Copies what and the fields but starts with fresh delivery state. The copy therefore does not own
// the original's previous message, and deleting the copy does not release the original's waiting
// sender.
BMessage::BMessage(const BMessage& other)
	: what(other.what),
	  data(new Data)
{
	data->fields = other.data->fields;
	InitDelivery();
}


BMessage::~BMessage()
{
	// A synchronous sender still waiting must learn that no answer comes.
	if (data->replyWaiter != NULL && !data->replySent
		&& gMessageReleaseDelivery != NULL)
		gMessageReleaseDelivery(this);
	// Must follow the hook above, because it clears the reply state that the hook is called for.
	ClearDelivery();
	delete data;
}


// Replaces content only. The target keeps its own delivery state, so a received message that is
// assigned to still knows where its replies go.
BMessage&
BMessage::operator=(const BMessage& other)
{
	if (this != &other) {
		what = other.what;
		data->fields = other.data->fields;
	}
	return *this;
}


// Overwrites the pointers without freeing anything, so it may run only on new data or after
// ClearDelivery has deleted the previous message.
void
BMessage::InitDelivery()
{
	data->wasDelivered = false;
	data->wasDropped = false;
	data->isReply = false;
	data->sourceRemote = false;
	data->replySent = false;
	data->replyLooper = NULL;
	data->replyHandler = NULL;
	data->replyToPreferred = false;
	data->replyWaiter = NULL;
	data->previous = NULL;
	data->deliveryCookie = NULL;
}


void
BMessage::ClearDelivery()
{
	delete data->previous;
	InitDelivery();
}


// Finds the index-th field among those of the requested type, in list order; the outputs are
// zeroed first, so a failure leaves nothing stale. The name returned points into the field itself:
// it must not be changed or freed, and is gone once the field is removed.
status_t
BMessage::GetInfo(type_code typeRequested, int32 index, char** nameFound,
	type_code* typeFound, int32* countFound) const
{
	if (nameFound != NULL)
		*nameFound = NULL;
	if (typeFound != NULL)
		*typeFound = 0;
	if (countFound != NULL)
		*countFound = 0;
	if (index < 0)
		return B_BAD_INDEX;

	int32 matches = 0;
	for (const MessageField& field : data->fields.list) {
		if (typeRequested != B_ANY_TYPE && field.type != typeRequested)
			continue;
		// With int32 a, string b and int32 c, asking for int32 at index 1 passes a, skips b and
		// returns c.
		if (matches++ == index) {
			if (nameFound != NULL)
				*nameFound = const_cast<char*>(field.name.c_str());
			if (typeFound != NULL)
				*typeFound = field.type;
			if (countFound != NULL)
				*countFound = field.Count();
			return B_OK;
		}
	}
	// No field of that type at all is B_BAD_TYPE; some, but not enough, is B_BAD_INDEX. An empty
	// message gives B_BAD_TYPE even for B_ANY_TYPE.
	return matches == 0 ? B_BAD_TYPE : B_BAD_INDEX;
}


status_t
BMessage::GetInfo(
	const char* name, type_code* typeFound, int32* countFound) const
{
	return GetInfo(name, typeFound, countFound, (bool*)NULL);
}


status_t
BMessage::GetInfo(const char* name, type_code* typeFound, bool* fixedSize) const
{
	return GetInfo(name, typeFound, (int32*)NULL, fixedSize);
}


// The other two lookups by name end here. Each output may be NULL, and all are cleared before the
// name is checked.
status_t
BMessage::GetInfo(const char* name, type_code* typeFound, int32* countFound,
	bool* fixedSize) const
{
	if (typeFound != NULL)
		*typeFound = 0;
	if (countFound != NULL)
		*countFound = 0;
	if (fixedSize != NULL)
		*fixedSize = false;
	if (name == NULL)
		return B_BAD_VALUE;
	const MessageField* field = data->fields.Find(name);
	if (field == NULL)
		return B_NAME_NOT_FOUND;
	if (typeFound != NULL)
		*typeFound = field->type;
	if (countFound != NULL)
		*countFound = field->Count();
	if (fixedSize != NULL)
		*fixedSize = field->fixedSize;
	return B_OK;
}


// Counts fields, not items: one field with five items counts once.
int32
BMessage::CountNames(type_code type) const
{
	if (type == B_ANY_TYPE)
		return (int32)data->fields.list.size();
	int32 count = 0;
	for (const MessageField& field : data->fields.list) {
		if (field.type == type)
			count++;
	}
	return count;
}


bool
BMessage::IsEmpty() const
{
	// Only fields count; a message with a what code and no fields is empty.
	return data->fields.list.empty();
}


static void
print_type_code(uint32 code)
{
	char text[5];
	// Goes from the highest byte to the lowest and shows unprintable ones as dots, so 0x00000041
	// prints as '...A'.
	for (int i = 0; i < 4; i++) {
		char c = (char)(code >> (24 - 8 * i));
		text[i] = c >= 0x20 && c < 0x7f ? c : '.';
	}
	text[4] = '\0';
	printf("'%s'", text);
}


static void
print_item(const MessageField& field, int32 index)
{
	const char* item = field.Item(index);
	size_t size = field.ItemSize(index);
	// Copies the item only when its size fits the C type exactly. Otherwise the case breaks out of
	// the switch, and the item is printed as type code and byte count, as for types without a
	// case.
	auto value = [&](auto* out) {
		if (size != sizeof(*out))
			return false;
		memcpy(out, item, sizeof(*out));
		return true;
	};
	int8 i8;
	int16 i16;
	int32 i32;
	int64 i64;
	float f;
	double d;
	BPoint p;
	BRect r;
	switch (field.type) {
		case B_STRING_TYPE:
			// Printing with %s is possible because a zero byte follows each stored item, even one
			// that lacks its own terminator.
			printf("string(\"%s\", %zu bytes)\n", item, size);
			return;
		case B_BOOL_TYPE:
			if (value(&i8)) {
				printf("bool(%s)\n", i8 != 0 ? "true" : "false");
				return;
			}
			break;
		case B_INT8_TYPE:
			if (value(&i8)) {
				printf("int8(%d)\n", i8);
				return;
			}
			break;
		case B_INT16_TYPE:
			if (value(&i16)) {
				printf("int16(%d)\n", i16);
				return;
			}
			break;
		case B_INT32_TYPE:
			if (value(&i32)) {
				printf("int32(%d or 0x%x)\n", i32, (uint32)i32);
				return;
			}
			break;
		case B_INT64_TYPE:
			if (value(&i64)) {
				printf("int64(%lld)\n", (long long)i64);
				return;
			}
			break;
		case B_FLOAT_TYPE:
			if (value(&f)) {
				printf("float(%.4f)\n", f);
				return;
			}
			break;
		case B_DOUBLE_TYPE:
			if (value(&d)) {
				printf("double(%.8f)\n", d);
				return;
			}
			break;
		case B_POINT_TYPE:
			if (value(&p)) {
				printf("BPoint(x:%.1f, y:%.1f)\n", p.x, p.y);
				return;
			}
			break;
		case B_RECT_TYPE:
			if (value(&r)) {
				printf("BRect(l:%.1f, t:%.1f, r:%.1f, b:%.1f)\n", r.left, r.top,
					r.right, r.bottom);
				return;
			}
			break;
		case B_MESSAGE_TYPE:
		{
			// Shows only the what code and the number of fields, without descending further. Bytes
			// that do not unflatten are printed in the general form.
			BMessage nested;
			if (nested.Unflatten(item, (ssize_t)size) == B_OK) {
				printf("BMessage(");
				print_type_code(nested.what);
				printf(") with %d fields\n", nested.CountNames(B_ANY_TYPE));
				return;
			}
			break;
		}
	}
	print_type_code(field.type);
	printf(", %zu bytes\n", size);
}


void
BMessage::PrintToStream() const
{
	BPrivate::ScopedCNumbers numbers;
	printf("BMessage(");
	print_type_code(what);
	printf(") {\n");
	for (const MessageField& field : data->fields.list) {
		for (int32 i = 0; i < field.Count(); i++) {
			if (field.Count() == 1)
				printf("        %s = ", field.name.c_str());
			else
				printf("        %s[%d] = ", field.name.c_str(), i);
			print_item(field, i);
		}
	}
	printf("}\n");
}


status_t
BMessage::Rename(const char* oldEntry, const char* newEntry)
{
	if (oldEntry == NULL || !BPrivate::valid_field_name(newEntry))
		return B_BAD_VALUE;
	auto found = data->fields.byName.find(oldEntry);
	if (found == data->fields.byName.end())
		return B_NAME_NOT_FOUND;
	// Comes after the lookup, so renaming a missing field to itself still fails, and before the
	// next check, which would otherwise find the field's own name in use.
	if (strcmp(oldEntry, newEntry) == 0)
		return B_OK;
	if (data->fields.byName.count(newEntry) != 0)
		return B_NAME_IN_USE;
	// Saved before the erase, which invalidates found. The field stays where it is in the list, so
	// the order of fields does not change.
	size_t position = found->second;
	data->fields.byName.erase(found);
	data->fields.list[position].name = newEntry;
	data->fields.byName.emplace(newEntry, position);
	return B_OK;
}


bool
BMessage::WasDelivered() const
{
	return data->wasDelivered;
}


bool
BMessage::IsSourceWaiting() const
{
	// The same condition decides in the destructor whether the sender must be released.
	return data->replyWaiter != NULL && !data->replySent;
}


bool
BMessage::IsSourceRemote() const
{
	return data->sourceRemote;
}


const BMessage*
BMessage::Previous() const
{
	return data->previous;
}


bool
BMessage::WasDropped() const
{
	return data->wasDropped;
}


BPoint
BMessage::DropPoint(BPoint* offset) const
{
	BPoint point;
	BPoint pointerOffset;
	// A message that was not dropped leaves both points at their initial values, even if it
	// happens to have fields with these names.
	if (data->wasDropped) {
		FindPoint(BPrivate::MessageAccess::kDropPointField, &point);
		FindPoint(BPrivate::MessageAccess::kDropOffsetField, &pointerOffset);
	}
	if (offset != NULL)
		*offset = pointerOffset;
	return point;
}


bool
BMessage::IsReply() const
{
	return data->isReply;
}


status_t
BMessage::SendReply(uint32 command, BHandler* replyTo)
{
	// The reply lives only until this call returns, so whatever sends it must not hold on to the
	// pointer.
	BMessage reply(command);
	return SendReply(&reply, replyTo);
}


status_t
BMessage::SendReply(BMessage* reply, BHandler* replyTo, bigtime_t timeout)
{
	if (reply == NULL)
		return B_BAD_VALUE;
	if (gMessageSendReply == NULL)
		return B_BAD_REPLY;
	// No message to fill in is passed, so this form asks for no answer to the reply; an answer
	// would go to replyTo.
	return gMessageSendReply(
		this, reply, replyTo, NULL, timeout, B_INFINITE_TIMEOUT);
}


status_t
BMessage::SendReply(uint32 command, BMessage* replyToReply)
{
	BMessage reply(command);
	return SendReply(&reply, replyToReply);
}


status_t
BMessage::SendReply(BMessage* reply, BMessage* replyToReply,
	bigtime_t sendTimeout, bigtime_t replyTimeout)
{
	if (reply == NULL)
		return B_BAD_VALUE;
	if (gMessageSendReply == NULL)
		return B_BAD_REPLY;
	// Here the answer to the reply is wanted in replyToReply, with separate limits for sending and
	// for waiting.
	return gMessageSendReply(
		this, reply, NULL, replyToReply, sendTimeout, replyTimeout);
}


status_t
BMessage::AddData(const char* name, type_code type, const void* bytes,
	ssize_t numBytes, bool isFixedSize, int32 count)
{
	(void)count;
	if (!BPrivate::valid_field_name(name) || numBytes < 0
		|| (bytes == NULL && numBytes > 0) || type == B_ANY_TYPE)
		return B_BAD_VALUE;
	// Items and the flattened message must stay within int32 sizes.
	if (numBytes > 0x7fff0000)
		return B_BAD_VALUE;

	// The first item fixes the field's type and whether it is fixed-size; for an existing field
	// isFixedSize is not looked at. ItemSize(0) below is valid because RemoveData never leaves a
	// field without items.
	MessageField* field = data->fields.Find(name);
	if (field != NULL) {
		if (field->type != type)
			return B_BAD_TYPE;
		if (field->fixedSize && (size_t)numBytes != field->ItemSize(0))
			return B_BAD_VALUE;
	} else if (isFixedSize && numBytes == 0) {
		// A fixed-size field keeps one byte per item at least.
		return B_BAD_VALUE;
	}
	// Nothing goes in that could not be read back once flattened.
	int32 nesting;
	// Checked before the field is created, so a rejected item does not leave an empty field
	// behind. nesting reports how deep the item goes.
	if (BPrivate::check_item(type, bytes, numBytes, &nesting) != B_OK)
		return B_BAD_VALUE;
	if (field == NULL)
		field = data->fields.Add(name, strlen(name), type, isFixedSize);
	if (!field->Append(bytes, numBytes))
		return B_BAD_VALUE;
	if (nesting > data->fields.depth)
		data->fields.depth = nesting;
	return B_OK;
}


status_t
BMessage::RemoveData(const char* name, int32 index)
{
	if (name == NULL)
		return B_BAD_VALUE;
	auto found = data->fields.byName.find(name);
	if (found == data->fields.byName.end())
		return B_NAME_NOT_FOUND;
	MessageField& field = data->fields.list[found->second];
	if (index < 0 || index >= field.Count())
		return B_BAD_INDEX;
	// Removing the last item removes the field, which keeps the rule that a field has at least one
	// item. Adding under that name later starts a new field at the end, possibly of another type.
	if (field.Count() == 1)
		data->fields.RemoveAt(found->second);
	else
		field.Remove(index);
	return B_OK;
}


status_t
BMessage::RemoveName(const char* name)
{
	if (name == NULL)
		return B_BAD_VALUE;
	auto found = data->fields.byName.find(name);
	if (found == data->fields.byName.end())
		return B_NAME_NOT_FOUND;
	data->fields.RemoveAt(found->second);
	return B_OK;
}


status_t
BMessage::MakeEmpty()
{
	data->fields.Clear();
	return B_OK;
}


status_t
BMessage::FindData(const char* name, type_code type, const void** bytes,
	ssize_t* numBytes) const
{
	return FindData(name, type, 0, bytes, numBytes);
}


status_t
BMessage::FindData(const char* name, type_code type, int32 index,
	const void** bytes, ssize_t* numBytes) const
{
	// Cleared before any check, so callers such as FindString can use *bytes as NULL after every
	// failure.
	if (bytes != NULL)
		*bytes = NULL;
	if (numBytes != NULL)
		*numBytes = 0;
	if (name == NULL || bytes == NULL)
		return B_BAD_VALUE;
	const MessageField* field = data->fields.Find(name);
	if (field == NULL)
		return B_NAME_NOT_FOUND;
	// B_ANY_TYPE accepts whatever type the field has. On success the caller gets a pointer into
	// the message, good only until the field is changed or removed.
	if (type != B_ANY_TYPE && field->type != type)
		return B_BAD_TYPE;
	if (index < 0 || index >= field->Count())
		return B_BAD_INDEX;
	*bytes = field->Item(index);
	if (numBytes != NULL)
		*numBytes = (ssize_t)field->ItemSize(index);
	return B_OK;
}


status_t
BMessage::ReplaceData(
	const char* name, type_code type, const void* bytes, ssize_t numBytes)
{
	return ReplaceData(name, type, 0, bytes, numBytes);
}


// Changes an existing item and never adds one. Unlike in FindData, B_ANY_TYPE is no wildcard here:
// the type must equal the field's, and a fixed-size item must keep its size.
status_t
BMessage::ReplaceData(const char* name, type_code type, int32 index,
	const void* bytes, ssize_t numBytes)
{
	if (name == NULL || numBytes < 0 || (bytes == NULL && numBytes > 0)
		|| numBytes > 0x7fff0000)
		return B_BAD_VALUE;
	MessageField* field = data->fields.Find(name);
	if (field == NULL)
		return B_NAME_NOT_FOUND;
	if (field->type != type)
		return B_BAD_TYPE;
	if (index < 0 || index >= field->Count())
		return B_BAD_INDEX;
	if (field->fixedSize && (size_t)numBytes != field->ItemSize(index))
		return B_BAD_VALUE;
	int32 nesting;
	if (BPrivate::check_item(type, bytes, numBytes, &nesting) != B_OK)
		return B_BAD_VALUE;
	field->Replace(index, bytes, numBytes);
	if (nesting > data->fields.depth)
		data->fields.depth = nesting;
	return B_OK;
}


bool
BMessage::HasData(const char* name, type_code type, int32 index) const
{
	if (name == NULL)
		return false;
	const MessageField* field = data->fields.Find(name);
	return field != NULL && (type == B_ANY_TYPE || field->type == type)
		&& index >= 0 && index < field->Count();
}


template <typename T>
status_t
BMessage::AddValue(const char* name, type_code type, const T& value)
{
	// Stores the raw bytes of the value, so T must be a type that can be copied byte by byte.
	return AddData(name, type, &value, sizeof(T), fixed_size_of(type) != 0);
}


template <typename T>
status_t
BMessage::FindValue(
	const char* name, type_code type, int32 index, T* value) const
{
	if (value == NULL)
		return B_BAD_VALUE;
	*value = T();
	const void* bytes;
	ssize_t size;
	// value was already reset to T(), so after a failure the caller reads a zero value rather than
	// an old one.
	status_t status = FindData(name, type, index, &bytes, &size);
	if (status != B_OK)
		return status;
	// Read from a file, an item of a known type may have a foreign size.
	if (size != (ssize_t)sizeof(T))
		return B_BAD_DATA;
	memcpy((void*)value, bytes, sizeof(T));
	return B_OK;
}


template <typename T>
status_t
BMessage::ReplaceValue(
	const char* name, type_code type, int32 index, const T& value)
{
	return ReplaceData(name, type, index, &value, sizeof(T));
}


// Each typed call in three forms: Add, Find at index 0 and at an index,
// Replace at index 0 and at an index, Has.
#define TYPED_CALLS(Name, Type, TypeCode)                                      \
	status_t BMessage::Add##Name(const char* name, Type value)                 \
	{                                                                          \
		return AddValue(name, TypeCode, value);                                \
	}                                                                          \
	status_t BMessage::Find##Name(const char* name, Type* value) const         \
	{                                                                          \
		return FindValue(name, TypeCode, 0, value);                            \
	}                                                                          \
	status_t BMessage::Find##Name(const char* name, int32 index, Type* value)  \
		const                                                                  \
	{                                                                          \
		return FindValue(name, TypeCode, index, value);                        \
	}                                                                          \
	status_t BMessage::Replace##Name(const char* name, Type value)             \
	{                                                                          \
		return ReplaceValue(name, TypeCode, 0, value);                         \
	}                                                                          \
	status_t BMessage::Replace##Name(                                          \
		const char* name, int32 index, Type value)                             \
	{                                                                          \
		return ReplaceValue(name, TypeCode, index, value);                     \
	}                                                                          \
	bool BMessage::Has##Name(const char* name, int32 index) const              \
	{                                                                          \
		return HasData(name, TypeCode, index);                                 \
	}

// Each line defines six methods. The type code must belong to the C type, and lookups compare it
// exactly: a value stored by AddInt32 is not found by FindUInt32, which returns B_BAD_TYPE.
TYPED_CALLS(Rect, BRect, B_RECT_TYPE)
TYPED_CALLS(Point, BPoint, B_POINT_TYPE)
TYPED_CALLS(Int8, int8, B_INT8_TYPE)
TYPED_CALLS(UInt8, uint8, B_UINT8_TYPE)
TYPED_CALLS(Int16, int16, B_INT16_TYPE)
TYPED_CALLS(UInt16, uint16, B_UINT16_TYPE)
TYPED_CALLS(Int32, int32, B_INT32_TYPE)
TYPED_CALLS(UInt32, uint32, B_UINT32_TYPE)
TYPED_CALLS(Int64, int64, B_INT64_TYPE)
TYPED_CALLS(UInt64, uint64, B_UINT64_TYPE)
TYPED_CALLS(Float, float, B_FLOAT_TYPE)
TYPED_CALLS(Double, double, B_DOUBLE_TYPE)

#undef TYPED_CALLS


// Bools are one byte, 1 or 0; any other byte read from a file is true.
status_t
BMessage::AddBool(const char* name, bool value)
{
	uint8 byte = value ? 1 : 0;
	return AddData(name, B_BOOL_TYPE, &byte, 1, true);
}


status_t
BMessage::FindBool(const char* name, bool* value) const
{
	return FindBool(name, 0, value);
}


status_t
BMessage::FindBool(const char* name, int32 index, bool* value) const
{
	if (value == NULL)
		return B_BAD_VALUE;
	// Read as a byte and then compared with 0, since a stored byte other than 0 or 1 must not be
	// copied straight into a bool. On failure the output is false.
	uint8 byte = 0;
	status_t status = FindValue(name, B_BOOL_TYPE, index, &byte);
	*value = status == B_OK && byte != 0;
	return status;
}


status_t
BMessage::ReplaceBool(const char* name, bool value)
{
	return ReplaceBool(name, 0, value);
}


status_t
BMessage::ReplaceBool(const char* name, int32 index, bool value)
{
	uint8 byte = value ? 1 : 0;
	return ReplaceData(name, B_BOOL_TYPE, index, &byte, 1);
}


bool
BMessage::HasBool(const char* name, int32 index) const
{
	return HasData(name, B_BOOL_TYPE, index);
}


status_t
BMessage::AddPointer(const char* name, const void* pointer)
{
	// Stores the address, not what it points to. The message does not own the target, which must
	// still exist when the pointer is used.
	return AddValue(name, B_POINTER_TYPE, pointer);
}


status_t
BMessage::FindPointer(const char* name, void** pointer) const
{
	return FindPointer(name, 0, pointer);
}


status_t
BMessage::FindPointer(const char* name, int32 index, void** pointer) const
{
	return FindValue(name, B_POINTER_TYPE, index, pointer);
}


status_t
BMessage::ReplacePointer(const char* name, const void* pointer)
{
	return ReplacePointer(name, 0, pointer);
}


status_t
BMessage::ReplacePointer(const char* name, int32 index, const void* pointer)
{
	return ReplaceValue(name, B_POINTER_TYPE, index, pointer);
}


bool
BMessage::HasPointer(const char* name, int32 index) const
{
	return HasData(name, B_POINTER_TYPE, index);
}


// Strings are stored with their terminating zero byte.
status_t
BMessage::AddString(const char* name, const char* string)
{
	if (string == NULL)
		return B_BAD_VALUE;
	// "abc" is stored as 4 bytes, and the field adds its own zero behind them.
	return AddData(name, B_STRING_TYPE, string, strlen(string) + 1, false);
}


status_t
BMessage::AddString(const char* name, const BString& string)
{
	return AddData(
		name, B_STRING_TYPE, string.String(), string.Length() + 1, false);
}


status_t
BMessage::FindString(const char* name, const char** string) const
{
	return FindString(name, 0, string);
}


status_t
BMessage::FindString(const char* name, int32 index, const char** string) const
{
	if (string == NULL)
		return B_BAD_VALUE;
	const void* bytes;
	// On failure FindData has set bytes to NULL, so the caller's pointer is NULL too. On success
	// it points into the message and must not be freed.
	status_t status = FindData(name, B_STRING_TYPE, index, &bytes, NULL);
	// Every stored item is followed by a zero byte, so even an item read
	// without its terminator ends here.
	*string = (const char*)bytes;
	return status;
}


status_t
BMessage::FindString(const char* name, BString* string) const
{
	return FindString(name, 0, string);
}


status_t
BMessage::FindString(const char* name, int32 index, BString* string) const
{
	if (string == NULL)
		return B_BAD_VALUE;
	const char* text;
	status_t status = FindString(name, index, &text);
	// The output is set on failure as well, so text from an earlier call does not remain in it.
	string->SetTo(status == B_OK ? text : "");
	return status;
}


status_t
BMessage::ReplaceString(const char* name, const char* string)
{
	return ReplaceString(name, 0, string);
}


status_t
BMessage::ReplaceString(const char* name, int32 index, const char* string)
{
	if (string == NULL)
		return B_BAD_VALUE;
	return ReplaceData(name, B_STRING_TYPE, index, string, strlen(string) + 1);
}


status_t
BMessage::ReplaceString(const char* name, const BString& string)
{
	return ReplaceString(name, 0, string);
}


status_t
BMessage::ReplaceString(const char* name, int32 index, const BString& string)
{
	return ReplaceData(
		name, B_STRING_TYPE, index, string.String(), string.Length() + 1);
}


bool
BMessage::HasString(const char* name, int32 index) const
{
	return HasData(name, B_STRING_TYPE, index);
}


// A nested message is kept flattened, as it travels in a file.
status_t
BMessage::AddMessage(const char* name, const BMessage* message)
{
	if (message == NULL)
		return B_BAD_VALUE;
	// The stored message sits one level below this one, hence the added 1. A message whose depth
	// already equals B_MESSAGE_MAX_NESTING is refused before any flattening.
	if (message->data->fields.depth + 1 > B_MESSAGE_MAX_NESTING)
		return B_BAD_VALUE;
	std::string flat;
	// Only what and the fields are written, so delivery state is not nested. The bytes are
	// complete before this message changes, which lets a message be added to itself.
	BPrivate::flatten_r5(message->what, message->data->fields, &flat);
	status_t status =
		AddData(name, B_MESSAGE_TYPE, flat.data(), flat.size(), false);
	return status;
}


status_t
BMessage::FindMessage(const char* name, BMessage* message) const
{
	return FindMessage(name, 0, message);
}


status_t
BMessage::FindMessage(const char* name, int32 index, BMessage* message) const
{
	if (message == NULL)
		return B_BAD_VALUE;
	const void* bytes;
	ssize_t size;
	status_t status = FindData(name, B_MESSAGE_TYPE, index, &bytes, &size);
	if (status != B_OK) {
		// A failed lookup still resets the output, so a reused message does not show content from
		// an earlier call.
		message->MakeEmpty();
		message->what = 0;
		return status;
	}
	return message->Unflatten((const char*)bytes, size);
}


status_t
BMessage::ReplaceMessage(const char* name, const BMessage* message)
{
	return ReplaceMessage(name, 0, message);
}


status_t
BMessage::ReplaceMessage(const char* name, int32 index, const BMessage* message)
{
	if (message == NULL)
		return B_BAD_VALUE;
	if (message->data->fields.depth + 1 > B_MESSAGE_MAX_NESTING)
		return B_BAD_VALUE;
	// As in AddMessage, the new bytes are built in full first; ReplaceData then checks them before
	// the old item is overwritten.
	std::string flat;
	BPrivate::flatten_r5(message->what, message->data->fields, &flat);
	status_t status =
		ReplaceData(name, B_MESSAGE_TYPE, index, flat.data(), flat.size());
	return status;
}


bool
BMessage::HasMessage(const char* name, int32 index) const
{
	return HasData(name, B_MESSAGE_TYPE, index);
}


bool
BMessage::IsSystem() const
{
	// Accepts an underscore followed by three capital letters: '_ABC' passes, while '_aBC' and
	// '_AB1' do not. The loop reads the lower three bytes from high to low.
	char first = (char)(what >> 24);
	if (first != '_')
		return false;
	for (int shift = 16; shift >= 0; shift -= 8) {
		char c = (char)(what >> shift);
		if (c < 'A' || c > 'Z')
			return false;
	}
	return true;
}


// The finders that return the value; each gives what the status form left
// in its zeroed output when it failed.
#define KS_EASY_FINDER(Type, Name)                                             \
	Type BMessage::Find##Name(const char* name, int32 index) const             \
	{                                                                          \
		Type value{};                                                          \
		Find##Name(name, index, &value);                                       \
		return value;                                                          \
	}

// The status is dropped, so a missing field looks the same as a stored zero or false. Callers that
// must tell them apart need the matching Has method or the status form.
KS_EASY_FINDER(BRect, Rect)
KS_EASY_FINDER(BPoint, Point)
KS_EASY_FINDER(int8, Int8)
KS_EASY_FINDER(int16, Int16)
KS_EASY_FINDER(int32, Int32)
KS_EASY_FINDER(int64, Int64)
KS_EASY_FINDER(bool, Bool)
KS_EASY_FINDER(float, Float)
KS_EASY_FINDER(double, Double)

#undef KS_EASY_FINDER


const char*
BMessage::FindString(const char* name, int32 index) const
{
	// Stays NULL when the item is not found. Otherwise the text belongs to the message and lasts
	// only as long as the field is unchanged.
	const char* string = NULL;
	FindString(name, index, &string);
	return string;
}
