/*
 * Feeds arbitrary bytes to the buffer and stream readers of BMessage. They
 * must agree, a failure must leave the message empty, and whatever was
 * read must flatten, read back and flatten again to the same bytes.
 */
#include <Message.h>

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <DataIO.h>

#include <string>


static void
check(bool condition)
{
	if (!condition)
		__builtin_trap();
}


static std::string
flat(const BMessage& message)
{
	std::string bytes(message.FlattenedSize(), '\0');
	check(message.Flatten(bytes.data(), (ssize_t)bytes.size()) == B_OK);
	return bytes;
}


// Reads every item of every field through the finders, so that the
// sanitizers see each pointer handed out.
static void
touch_everything(const BMessage& message)
{
	char* name;
	type_code type;
	int32 count;
	for (int32 i = 0;
		 message.GetInfo(B_ANY_TYPE, i, &name, &type, &count) == B_OK; i++) {
		for (int32 j = 0; j < count; j++) {
			const void* data;
			ssize_t size;
			check(message.FindData(name, type, j, &data, &size) == B_OK);
			uint8 sum = 0;
			for (ssize_t k = 0; k < size; k++)
				sum = (uint8)(sum + ((const uint8*)data)[k]);
			// Keeps the reads from being optimised away.
			asm volatile("" : : "r"(sum));
			if (type == B_STRING_TYPE) {
				const char* text;
				check(message.FindString(name, j, &text) == B_OK);
				check(strlen(text) <= (size_t)size);
			} else if (type == B_MESSAGE_TYPE) {
				BMessage nested;
				check(message.FindMessage(name, j, &nested) == B_OK);
			}
		}
		check(message.FindData(name, type, count, NULL, NULL) != B_OK);
	}
}


// Builds the message again, item by item, through AddData: whatever the
// readers accept, the adders must accept too, with the same result.
static void
rebuild_and_compare(const BMessage& message, const std::string& bytes)
{
	BMessage rebuilt(message.what);
	char* name;
	type_code type;
	int32 count;
	for (int32 i = 0;
		 message.GetInfo(B_ANY_TYPE, i, &name, &type, &count) == B_OK; i++) {
		bool fixedSize = false;
		check(message.GetInfo(name, &type, &fixedSize) == B_OK);
		for (int32 j = 0; j < count; j++) {
			const void* data;
			ssize_t size;
			check(message.FindData(name, type, j, &data, &size) == B_OK);
			check(rebuilt.AddData(name, type, data, size, fixedSize) == B_OK);
		}
	}
	check(flat(rebuilt) == bytes);
}


extern "C" int
LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	BMessage fromBuffer('old!');
	fromBuffer.AddInt32("stale", 1);
	status_t bufferStatus =
		fromBuffer.Unflatten((const char*)data, (ssize_t)size);

	BMemoryIO stream(data, size);
	BMessage fromStream;
	status_t streamStatus = fromStream.Unflatten(&stream);

	check((bufferStatus == B_OK) == (streamStatus == B_OK));
	if (bufferStatus != B_OK) {
		check(fromBuffer.IsEmpty() && fromBuffer.what == 0);
		check(fromStream.IsEmpty() && fromStream.what == 0);
		return 0;
	}

	touch_everything(fromBuffer);
	std::string bytes = flat(fromBuffer);
	rebuild_and_compare(fromBuffer, bytes);
	check(flat(fromStream) == bytes);

	// The header's size was checked against the input, so the unsized
	// reader stays inside it here.
	BMessage unsized;
	check(unsized.Unflatten((const char*)data) == B_OK);
	check(flat(unsized) == bytes);

	BMessage again;
	check(again.Unflatten(bytes.data(), (ssize_t)bytes.size()) == B_OK);
	check(again.what == fromBuffer.what);
	check(flat(again) == bytes);
	return 0;
}
