/*
 * Flattened messages: the R5 bytes this program writes, the layouts it
 * reads (R5 in both byte orders, compact fields, HMF1 in both orders),
 * built here by hand from their published layouts, and the refusal of
 * damaged or hostile input.
 */
#include <Message.h>

#include <string.h>

#include <DataIO.h>
#include <Entry.h>
#include <String.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>


namespace {

// Bytes in a chosen byte order.
class Bytes {
public:
	// The order is fixed at construction and used by each multi-byte write; single bytes and raw
	// strings go in unchanged.
	explicit Bytes(bool bigEndian = false)
		: big(bigEndian)
	{
	}

	Bytes&
	U8(uint8 value)
	{
		data.push_back((char)value);
		return *this;
	}

	Bytes&
	U16(uint16 value)
	{
		return Int(value, 2);
	}
	Bytes&
	U32(uint32 value)
	{
		return Int(value, 4);
	}
	Bytes&
	U64(uint64 value)
	{
		return Int(value, 8);
	}

	// The bit pattern is copied out with memcpy, which avoids reading a float through an integer
	// pointer, and then takes the same byte order path as an integer.
	Bytes&
	F32(float value)
	{
		uint32 bits;
		memcpy(&bits, &value, 4);
		return U32(bits);
	}

	Bytes&
	F64(double value)
	{
		uint64 bits;
		memcpy(&bits, &value, 8);
		return U64(bits);
	}

	Bytes&
	Raw(const std::string& bytes)
	{
		data += bytes;
		return *this;
	}

	Bytes&
	Zeros(size_t count)
	{
		data.append(count, '\0');
		return *this;
	}

	// Overwrites four bytes in this object's byte order, for values known only after the rest is
	// written, such as sizes and checksums. The four bytes must already exist: past the end the
	// string would grow or throw.
	void
	Patch32(size_t offset, uint32 value)
	{
		Bytes word(big);
		word.U32(value);
		data.replace(offset, 4, word.data);
	}

	// Public so that tests can load finished bytes into data and patch them in place.
	bool big;
	std::string data;

private:
	Bytes&
	Int(uint64 value, int size)
	{
		// Picks the shift for each output byte. 300 is 0x012c: as two little endian bytes the
		// shifts are 0 and 8, giving 2c 01; big endian has 8 and 0, giving 01 2c.
		for (int i = 0; i < size; i++) {
			int shift = big ? 8 * (size - 1 - i) : 8 * i;
			data.push_back((char)(value >> shift));
		}
		return *this;
	}
};


// A field as both layouts see it: items already in the writer's order.
struct Field {
	std::string name;
	uint32 type;
	// Fixed items are written back to back without lengths; the others each get a length in front.
	bool fixed;
	std::vector<std::string> items;
};


std::string
Cstr(const char* text)
{
	// The terminating zero is part of a string item, so an empty string still takes one byte.
	return std::string(text, strlen(text) + 1);
}


// One R5 variable item: int32 length, the bytes, zeros up to 8 bytes.
void
R5VarItem(Bytes& out, const std::string& item)
{
	// The length counts the bytes without the padding, while the padding counts the length word
	// too. "two" with its zero makes 4 + 4 = 8 bytes and needs none; "1" makes 4 + 2 = 6 and gets
	// two zeros.
	out.U32((uint32)item.size()).Raw(item);
	size_t taken = 4 + item.size();
	out.Zeros((taken + 7) / 8 * 8 - taken);
}


// Header checksum: the header from offset 8 as big-endian words, a short
// last word byte by byte.
uint32
R5Checksum(const std::string& message, size_t headerSize)
{
	uint32 sum = 0;
	// Starts behind the magic and the checksum itself, which cannot be part of its own sum.
	size_t i = 8;
	for (; i + 4 <= headerSize; i += 4) {
		sum += ((uint32)(uint8)message[i] << 24)
			| ((uint32)(uint8)message[i + 1] << 16)
			| ((uint32)(uint8)message[i + 2] << 8) | (uint8)message[i + 3];
	}
	// A plain header has 17 bytes: two words from offset 8, then the flag byte at 16 added as its
	// value. The unsigned sum simply wraps on overflow.
	uint32 rest = 0;
	for (; i < headerSize; i++)
		rest = rest * 256 + (uint8)message[i];
	return sum + rest;
}


struct R5Options {
	bool big = false;
	// Compact fields: item count and data size take one byte each instead of four.
	bool mini = false;
	// Target token and reply information in the header.
	bool delivery = false;
};


std::string
R5Message(uint32 what, const std::vector<Field>& fields, R5Options options)
{
	Bytes out(options.big);
	// The two zeros hold the places of the checksum at offset 4 and the total size at offset 8,
	// filled in at the end.
	out.U32('FOB1').U32(0).U32(0).U32(what);
	out.U8(options.delivery ? 0x07 : 0x01);
	// These 20 bytes sit between the flag byte and the first field, so a reader has to skip them
	// by the flags or it would take them for fields.
	if (options.delivery) {
		out.U32(77);
		out.U32(1234).U32(88).U32(999).U8(1).U8(1).U8(0).U8(0);
	}
	// Noted before any field is added, since the checksum covers the header alone: 17 bytes, or 37
	// with the delivery part.
	size_t headerSize = out.data.size();
	for (const Field& field : fields) {
		// Collected apart because the size of the data is written before the name and the data
		// itself.
		Bytes items(options.big);
		for (const std::string& item : field.items) {
			if (field.fixed)
				items.Raw(item);
			else
				R5VarItem(items, item);
		}
		bool single = field.items.size() == 1;
		// Describes how the rest of the field is laid out: one fixed item in the long form gives
		// 0x01 + 0x04 + 0x08 = 0x0d, several variable ones give 0x01.
		out.U8(0x01 | (options.mini ? 0x02 : 0) | (field.fixed ? 0x04 : 0)
			| (single ? 0x08 : 0));
		out.U32(field.type);
		// A single item is told by its flag and has no count at all.
		if (!single) {
			if (options.mini)
				out.U8((uint8)field.items.size());
			else
				out.U32((uint32)field.items.size());
		}
		// The compact form holds at most 255 here and the cast would cut off more, so compact
		// fields passed in must stay below that.
		if (options.mini)
			out.U8((uint8)items.data.size());
		else
			out.U32((uint32)items.data.size());
		out.U8((uint8)field.name.size()).Raw(field.name).Raw(items.data);
	}
	// A zero where the next field's flags would stand ends the list.
	out.U8(0);
	// The size goes in before the checksum is taken, because it lies at offset 8, inside the
	// summed range.
	out.Patch32(8, (uint32)out.data.size());
	out.Patch32(4, R5Checksum(out.data, headerSize));
	return out.data;
}


// Lays out a fixed header of 68 bytes, then one 24-byte record per field, then the names and items
// that the records point into. Records and data are built side by side, as each record needs the
// position and size of its data.
std::string
HaikuMessage(uint32 what, const std::vector<Field>& fields, bool big,
	uint32 flags = 0x01)
{
	Bytes records(big);
	Bytes dataPart(big);
	for (const Field& field : fields) {
		// Counted from the start of the data part, not of the message, and pointing at the name;
		// the items follow the name's terminator.
		uint32 offset = (uint32)dataPart.data.size();
		dataPart.Raw(field.name).U8(0);
		size_t start = dataPart.data.size();
		for (const std::string& item : field.items) {
			// Unlike the R5 form, a variable item is not padded. The three "ks_names" strings take
			// 6 + 8 + 5 = 19 bytes here and 24 there.
			if (!field.fixed)
				dataPart.U32((uint32)item.size());
			dataPart.Raw(item);
		}
		// The low bit marks the record as valid and the next one its items as fixed in size. The
		// name length includes the terminator, while the data size leaves the name out.
		records.U16(field.fixed ? 0x03 : 0x01)
			.U16((uint16)(field.name.size() + 1))
			.U32(field.type)
			.U32((uint32)field.items.size())
			.U32((uint32)(dataPart.data.size() - start))
			.U32(offset)
			.U32(0xffffffff);
	}
	Bytes out(big);
	out.U32('1FMH').U32(what).U32(flags);
	// target, current specifier, area, reply port, reply target, team
	for (int i = 0; i < 6; i++)
		out.U32(0xffffffff);
	out.U32((uint32)dataPart.data.size()).U32((uint32)fields.size()).U32(5);
	// The five slots are filled from the loop index and are not worked out from the names, yet a
	// reader must still find all twelve sample fields by name.
	for (int i = 0; i < 5; i++)
		out.U32(i < (int)fields.size() ? i : 0xffffffff);
	return out.data + records.data + dataPart.data;
}


using Encoder = std::function<std::string(uint32, const std::vector<Field>&)>;


// The sample fields in one byte order; nested messages are encoded by the
// same layout as their parent.
std::vector<Field>
SampleFields(bool big, const Encoder& encode)
{
	// Starts a fresh buffer in the chosen order for each value, so that every item is a separate
	// string of bytes.
	auto b = [big] { return Bytes(big); };
	std::vector<Field> childFields = {
		{"depth", 'LONG', true, {b().U32(1).data}}};
	// Names, types, item order and field order must match SampleMessage(), since the tests compare
	// the flattened results byte for byte. Repeated names there become several items of one field
	// here.
	return {
		{"ks_image", 'CSTR', false, {Cstr("/boot/home/pic.png")}},
		{"ks_rowsize", 'LONG', true, {b().U32(4).data}},
		{"ks_titleonly", 'BOOL', true, {b().U8(1).data}},
		{"frame", 'RECT', true,
			{b().F32(10.5f).F32(20).F32(610).F32(420).data}},
		{"ks_names", 'CSTR', false, {Cstr("1"), Cstr("two"), Cstr("")}},
		{"stamp", 'LLNG', true, {b().U64(0x0102030405060708ULL).data}},
		{"where", 'BPNT', true, {b().F32(7).F32(-8).data}},
		{"ratio", 'DBLE', true, {b().F64(3.25).data}},
		{"small", 'SHRT', true, {b().U16((uint16)-2).data, b().U16(300).data}},
		{"child", 'MSGG', false, {encode('chld', childFields)}},
		{"blob", 'Traw', false, {std::string("\x01\x02\x03", 3)}},
		{"ref", 'RREF', false,
			{b().U32(7).U64(0x0000000200000001ULL).Raw(Cstr("leaf")).data}},
	};
}


// The same message built through the API.
BMessage
SampleMessage()
{
	// Adding under an existing name appends an item, so "ks_names" ends up with three strings and
	// "small" with two numbers.
	BMessage message('smpl');
	message.AddString("ks_image", "/boot/home/pic.png");
	message.AddInt32("ks_rowsize", 4);
	message.AddBool("ks_titleonly", true);
	message.AddRect("frame", BRect(10.5f, 20, 610, 420));
	message.AddString("ks_names", "1");
	message.AddString("ks_names", "two");
	message.AddString("ks_names", "");
	message.AddInt64("stamp", 0x0102030405060708LL);
	message.AddPoint("where", BPoint(7, -8));
	message.AddDouble("ratio", 3.25);
	message.AddInt16("small", -2);
	message.AddInt16("small", 300);
	BMessage child('chld');
	child.AddInt32("depth", 1);
	message.AddMessage("child", &child);
	// The last argument says the items are not of a fixed size; the hand-built field is variable
	// too and the bytes would differ otherwise.
	message.AddData("blob", 'Traw', "\x01\x02\x03", 3, false);
	entry_ref ref(7, 0x0000000200000001LL, "leaf");
	message.AddRef("ref", &ref);
	return message;
}


std::string
Flat(const BMessage& message)
{
	// Sized by FlattenedSize(), so a size that is too small makes Flatten() fail and one that is
	// too large shows up in the comparisons.
	std::string bytes(message.FlattenedSize(), '\0');
	EXPECT_EQ(message.Flatten(bytes.data(), (ssize_t)bytes.size()), B_OK);
	return bytes;
}


void
ExpectSample(const BMessage& message)
{
	EXPECT_EQ(message.what, (uint32)'smpl');
	// Exactly the twelve sample names, which also shows that a field the message held before
	// reading is gone.
	EXPECT_EQ(message.CountNames(B_ANY_TYPE), 12);
	const char* text = nullptr;
	EXPECT_EQ(message.FindString("ks_image", &text), B_OK);
	EXPECT_STREQ(text, "/boot/home/pic.png");
	int32 rows = 0;
	EXPECT_EQ(message.FindInt32("ks_rowsize", &rows), B_OK);
	EXPECT_EQ(rows, 4);
	bool title = false;
	EXPECT_EQ(message.FindBool("ks_titleonly", &title), B_OK);
	EXPECT_TRUE(title);
	BRect frame;
	EXPECT_EQ(message.FindRect("frame", &frame), B_OK);
	EXPECT_EQ(frame, BRect(10.5f, 20, 610, 420));
	const char* names[3] = {};
	for (int32 i = 0; i < 3; i++)
		EXPECT_EQ(message.FindString("ks_names", i, &names[i]), B_OK);
	EXPECT_STREQ(names[0], "1");
	EXPECT_STREQ(names[1], "two");
	EXPECT_STREQ(names[2], "");
	int64 stamp = 0;
	EXPECT_EQ(message.FindInt64("stamp", &stamp), B_OK);
	EXPECT_EQ(stamp, 0x0102030405060708LL);
	BPoint where;
	EXPECT_EQ(message.FindPoint("where", &where), B_OK);
	EXPECT_EQ(where, BPoint(7, -8));
	double ratio = 0;
	EXPECT_EQ(message.FindDouble("ratio", &ratio), B_OK);
	EXPECT_EQ(ratio, 3.25);
	int16 small[2] = {};
	EXPECT_EQ(message.FindInt16("small", 0, &small[0]), B_OK);
	EXPECT_EQ(message.FindInt16("small", 1, &small[1]), B_OK);
	EXPECT_EQ(small[0], -2);
	EXPECT_EQ(small[1], 300);
	BMessage child;
	EXPECT_EQ(message.FindMessage("child", &child), B_OK);
	EXPECT_EQ(child.what, (uint32)'chld');
	int32 depth = 0;
	EXPECT_EQ(child.FindInt32("depth", &depth), B_OK);
	EXPECT_EQ(depth, 1);
	const void* blob = nullptr;
	ssize_t size = 0;
	EXPECT_EQ(message.FindData("blob", 'Traw', &blob, &size), B_OK);
	// Stops here on a wrong size, because the comparison below reads three bytes from the returned
	// pointer.
	ASSERT_EQ(size, 3);
	EXPECT_EQ(memcmp(blob, "\x01\x02\x03", 3), 0);
	entry_ref ref;
	EXPECT_EQ(message.FindRef("ref", &ref), B_OK);
	EXPECT_EQ(ref, entry_ref(7, 0x0000000200000001LL, "leaf"));
}


// Reads a copy of exactly these bytes, so that a read past them is caught
// by the address sanitizer.
status_t
ReadExactly(BMessage& message, const std::string& bytes)
{
	// Input of no bytes gives an empty vector, whose pointer may be null; the truncation test goes
	// through here with that case too.
	std::vector<char> copy(bytes.begin(), bytes.end());
	return message.Unflatten(copy.data(), (ssize_t)copy.size());
}


status_t
ReadFromStream(BMessage& message, const std::string& bytes)
{
	std::vector<char> copy(bytes.begin(), bytes.end());
	// Works on its own copy, so the stream ends exactly where the given bytes do.
	BMemoryIO stream(copy.data(), copy.size());
	return message.Unflatten(&stream);
}


// Gives a message a command and a field before it is read into. Without them a failed read that
// left the message untouched would look the same as one that cleared it.
void
FillWithStale(BMessage& message)
{
	message.what = 'old!';
	message.AddString("stale", "x");
}


// A stream that moves at most a few bytes per call, or fails after a
// number of bytes.
class TrickleIO : public BDataIO {
public:
	// By default there is no failure point. The chunk must be above zero, or reads and writes
	// would make no progress.
	TrickleIO(std::string bytes, size_t chunkSize, size_t failAfter = SIZE_MAX)
		: data(std::move(bytes)),
		  chunk(chunkSize),
		  limit(failAfter)
	{
	}

	ssize_t
	Read(void* buffer, size_t size) override
	{
		// Tested before the transfer, so a call that begins below the limit still succeeds, even
		// if it ends beyond it.
		if (position >= limit)
			return B_IO_ERROR;
		// At the end of the data the remaining count is 0, and the call returns 0 as the end of
		// the stream rather than an error.
		size_t n = std::min({size, chunk, data.size() - position});
		memcpy(buffer, data.data() + position, n);
		position += n;
		return (ssize_t)n;
	}

	ssize_t
	Write(const void* buffer, size_t size) override
	{
		// Measured by what the stream already holds, so with a limit of 20 the calls fail once 20
		// bytes have been taken.
		if (data.size() >= limit)
			return B_IO_ERROR;
		size_t n = std::min(size, chunk);
		data.append((const char*)buffer, n);
		return (ssize_t)n;
	}

	// Source for reads and destination for writes; tests look at it and at the read position
	// directly.
	std::string data;
	size_t position = 0;

private:
	size_t chunk;
	size_t limit;
};

} // namespace


TEST(MessageFlattenTest, WorkedExampleByteForByte)
{
	// Written out literally, so this test depends neither on the builders above nor on the reader.
	const uint8 expected[] = {0x31, 0x42, 0x4F, 0x46, 0x6A, 0x77, 0x70, 0xA1,
		0x34, 0x00, 0x00, 0x00, 0x6D, 0x70, 0x77, 0x69, 0x01, 0x0D, 0x54, 0x43,
		0x45, 0x52, 0x10, 0x00, 0x00, 0x00, 0x08, 0x53, 0x65, 0x74, 0x74, 0x69,
		0x6E, 0x67, 0x73, 0x00, 0x00, 0x48, 0x43, 0x00, 0x00, 0xC8, 0x42, 0x00,
		0xC0, 0x15, 0x44, 0x00, 0x80, 0xC7, 0x43, 0x00};
	BMessage message('iwpm');
	ASSERT_EQ(message.AddRect("Settings", BRect(200, 100, 599, 399)), B_OK);
	ASSERT_EQ(message.FlattenedSize(), (ssize_t)sizeof(expected));
	std::string bytes = Flat(message);
	EXPECT_EQ(bytes, std::string((const char*)expected, sizeof(expected)));

	// The stream overload must give the same bytes as the buffer one and report how many it wrote.
	BMallocIO stream;
	ssize_t written = 0;
	ASSERT_EQ(message.Flatten(&stream, &written), B_OK);
	EXPECT_EQ(written, (ssize_t)sizeof(expected));
	ASSERT_EQ(stream.BufferLength(), sizeof(expected));
	EXPECT_EQ(memcmp(stream.Buffer(), expected, sizeof(expected)), 0);

	// One byte less than needed has to be refused.
	char small[sizeof(expected) - 1];
	EXPECT_NE(message.Flatten(small, sizeof(small)), B_OK);

	BMessage back;
	ASSERT_EQ(ReadExactly(back, bytes), B_OK);
	EXPECT_EQ(back.what, (uint32)'iwpm');
	BRect rect;
	EXPECT_EQ(back.FindRect("Settings", &rect), B_OK);
	EXPECT_EQ(rect, BRect(200, 100, 599, 399));
	EXPECT_EQ(back.CountNames(B_ANY_TYPE), 1);
}


TEST(MessageFlattenTest, SettingsRecordFlattensToTheSameBytesEachTime)
{
	// Builds the message anew at each call. Two separate objects must flatten alike, so the output
	// may not depend on addresses or on leftover memory.
	auto build = [] {
		BMessage settings;
		settings.AddString("ks_image", "");
		const char* ints[] = {"ks_deskbardelay", "ks_rowsize", "ks_switchdelay",
			"ks_switchmode", "ks_primarybutton", "ks_secondarybutton",
			"ks_tertiarybutton", "ks_next_modifiers", "ks_next_code",
			"ks_next_key", "ks_prev_modifiers", "ks_prev_code", "ks_prev_key",
			"ks_desk_modifiers", "ks_desk_code", "ks_desk_key"};
		const char* bools[] = {"ks_titleonly", "ks_corneronly",
			"ks_pointertodeskbar", "ks_alwaysontop", "ks_autoback",
			"ks_menukey"};
		int32 value = 0;
		// Gives -3, 4, 11 and so on, so that a mixed-up field shows as a wrong value; the
		// sixteenth is 15 * 7 - 3 = 102.
		for (const char* name : ints)
			settings.AddInt32(name, value++ * 7 - 3);
		bool flag = false;
		// Alternates from true, which makes the sixth and last one false.
		for (const char* name : bools)
			settings.AddBool(name, flag = !flag);
		for (int i = 1; i <= 32; i++) {
			BString name;
			name << i;
			settings.AddString("ks_names", name);
		}
		return settings;
	};
	BMessage first = build();
	BMessage second = build();
	// One image string, sixteen numbers, six switches and the one name shared by 32 strings.
	ASSERT_EQ(first.CountNames(B_ANY_TYPE), 24);
	std::string bytes = Flat(first);
	EXPECT_EQ(bytes, Flat(second));
	// Flattening must not change the message, so a second pass gives the same result.
	EXPECT_EQ(bytes, Flat(first));

	BMallocIO stream;
	ASSERT_EQ(second.Flatten(&stream), B_OK);
	EXPECT_EQ(std::string((const char*)stream.Buffer(), stream.BufferLength()),
		bytes);

	BMessage back;
	// Flattening left the position at the end, where there would be nothing to read.
	stream.Seek(0, SEEK_SET);
	ASSERT_EQ(back.Unflatten(&stream), B_OK);
	EXPECT_EQ(Flat(back), bytes);
	EXPECT_EQ(back.what, 0u);
	int32 delay = 0;
	EXPECT_EQ(back.FindInt32("ks_desk_key", &delay), B_OK);
	EXPECT_EQ(delay, 15 * 7 - 3);
	// Preset to the opposite of the stored value, so a call that does not fill it in is noticed.
	bool menu = true;
	EXPECT_EQ(back.FindBool("ks_menukey", &menu), B_OK);
	EXPECT_FALSE(menu);
	const char* name = nullptr;
	// Indexes start at 0 while the strings start at "1": index 31 holds "32" and 32 is the first
	// one out of range.
	EXPECT_EQ(back.FindString("ks_names", 31, &name), B_OK);
	EXPECT_STREQ(name, "32");
	EXPECT_EQ(back.FindString("ks_names", 32, &name), B_BAD_INDEX);
}


TEST(MessageFlattenTest, WriterMatchesTheLayoutBuiltByHand)
{
	// Default options mean little endian, long fields and no delivery part, which is the form the
	// writer is held to.
	Encoder r5 = [](uint32 what, const std::vector<Field>& fields) {
		return R5Message(what, fields, R5Options());
	};
	std::string byHand =
		R5Message('smpl', SampleFields(false, r5), R5Options());
	EXPECT_EQ(Flat(SampleMessage()), byHand);
}


TEST(MessageFlattenTest, EveryLayoutReadsBackToTheSameFields)
{
	struct Layout {
		const char* label;
		bool big;
		std::function<std::string(uint32, const std::vector<Field>&, bool)>
			encode;
	};
	// The options are captured by value because the returned function is used after this call has
	// ended.
	auto r5 = [](R5Options options) {
		return
			[options](uint32 what, const std::vector<Field>& fields, bool big) {
				R5Options o = options;
				o.big = big;
				return R5Message(what, fields, o);
			};
	};
	// The byte order is left unset in these options; the returned function fills it in from the
	// layout row.
	R5Options mini;
	mini.mini = true;
	R5Options delivery;
	delivery.delivery = true;
	R5Options both;
	both.mini = true;
	both.delivery = true;
	auto haiku = [](uint32 what, const std::vector<Field>& fields, bool big) {
		return HaikuMessage(what, fields, big);
	};
	const Layout layouts[] = {
		{"R5 little endian", false, r5(R5Options())},
		{"R5 big endian", true, r5(R5Options())},
		{"R5 big endian with target and reply", true, r5(delivery)},
		{"R5 mini", false, r5(mini)},
		{"R5 mini big endian with target and reply", true, r5(both)},
		{"HMF1 little endian", false, haiku},
		{"HMF1 big endian", true, haiku},
	};
	// The yardstick for all layouts: whatever form the bytes had, reading them and writing them
	// again must end here.
	std::string canonical = Flat(SampleMessage());
	for (const Layout& layout : layouts) {
		SCOPED_TRACE(layout.label);
		// Handed to SampleFields() as well, so the nested message has the same layout and byte
		// order as the one around it.
		Encoder encode = [&layout](
							 uint32 what, const std::vector<Field>& fields) {
			return layout.encode(what, fields, layout.big);
		};
		std::string bytes = encode('smpl', SampleFields(layout.big, encode));

		BMessage fromBuffer;
		FillWithStale(fromBuffer);
		ASSERT_EQ(ReadExactly(fromBuffer, bytes), B_OK);
		ExpectSample(fromBuffer);
		// Whatever it was read from, it is written as R5, nested
		// messages included.
		EXPECT_EQ(Flat(fromBuffer), canonical);

		BMessage fromStream;
		ASSERT_EQ(ReadFromStream(fromStream, bytes), B_OK);
		EXPECT_EQ(Flat(fromStream), canonical);

		BMessage unsized;
		// This overload gets no length and has to take it from the header, so the copy is cut to
		// size to catch a read that goes too far.
		std::vector<char> copy(bytes.begin(), bytes.end());
		ASSERT_EQ(unsized.Unflatten(copy.data()), B_OK);
		EXPECT_EQ(Flat(unsized), canonical);
	}
}


TEST(MessageFlattenTest, EveryTruncationFailsAndLeavesTheMessageEmpty)
{
	Encoder r5be = [](uint32 what, const std::vector<Field>& fields) {
		R5Options options;
		options.big = true;
		return R5Message(what, fields, options);
	};
	Encoder haiku = [](uint32 what, const std::vector<Field>& fields) {
		return HaikuMessage(what, fields, false);
	};
	// One input per family of layouts: the program's own output, R5 in the other byte order and
	// HMF1.
	const std::string inputs[] = {
		Flat(SampleMessage()),
		r5be('smpl', SampleFields(true, r5be)),
		haiku('smpl', SampleFields(false, haiku)),
	};
	for (const std::string& full : inputs) {
		// Tries every length from 0 up to one byte short, so the cut falls within the magic, the
		// header, names, items and the final terminator in turn.
		for (size_t length = 0; length < full.size(); length++) {
			std::string cut = full.substr(0, length);
			BMessage message;
			FillWithStale(message);
			EXPECT_NE(ReadExactly(message, cut), B_OK) << length;
			EXPECT_TRUE(message.IsEmpty()) << length;
			EXPECT_EQ(message.what, 0u) << length;
			// The read from the buffer has emptied the message, so it is filled again before the
			// stream is tried.
			FillWithStale(message);
			EXPECT_NE(ReadFromStream(message, cut), B_OK) << length;
			EXPECT_TRUE(message.IsEmpty()) << length;
		}
		BMessage whole;
		// Shows that the failures above come from the cut and not from the input itself.
		EXPECT_EQ(ReadExactly(whole, full), B_OK);
	}
}


TEST(MessageFlattenTest, HostileInputIsRefused)
{
	// Raw R5 field bytes, little endian, no checks of their own.
	auto field = [](uint8 flags, uint32 type, int64 count, uint32 size,
					 const std::string& name, const std::string& data) {
		Bytes out;
		out.U8(flags).U32(type);
		// A negative count leaves the count word out, as fields flagged as single need. 0xffffffff
		// is positive in the 64-bit parameter and is written, which is how the negative count case
		// gets into the bytes.
		if (count >= 0)
			out.U32((uint32)count);
		out.U32(size).U8((uint8)name.size()).Raw(name).Raw(data);
		return out.data;
	};
	// A message around raw field bytes; total size patched in.
	auto message = [](const std::string& fields, uint8 flags = 0x01,
					   bool terminate = true) {
		Bytes out;
		// The checksum stays 0 and the "valid" case must still be read, so a reader may not insist
		// on a matching one.
		out.U32('FOB1').U32(0).U32(0).U32('host').U8(flags).Raw(fields);
		if (terminate)
			out.U8(0);
		out.Patch32(8, (uint32)out.data.size());
		return out.data;
	};
	auto varItem = [](const std::string& item) {
		Bytes out;
		R5VarItem(out, item);
		return out.data;
	};
	std::string int32One = Bytes().U32(1).data;
	// 17 header bytes, a field of 15 and the terminator make 33 bytes. The variants below each
	// damage a copy of it.
	std::string valid = message(field(0x0D, 'LONG', -1, 4, "n", int32One));
	std::string longTotal = valid;
	// The low byte of the total size, which comes first in little endian order. Writing it alone
	// is enough because the sizes here stay below 256.
	longTotal[8] = (char)(valid.size() + 1);
	std::string shortTotal = valid;
	// Covers the bytes up to the flags but leaves no room for the terminator.
	shortTotal[8] = 17;
	std::string badMagic = valid;
	badMagic[0] = 'X';

	struct Case {
		const char* label;
		std::string bytes;
		status_t expected;
	};
	// Each damaged row breaks one rule of the layout. The second row is used again by its index
	// after the loop, so new rows belong behind it.
	const Case cases[] = {
		{"valid", valid, B_OK},
		{"same name and type twice merges",
			message(field(0x0D, 'LONG', -1, 4, "n", int32One)
				+ field(0x0D, 'LONG', -1, 4, "n", int32One)),
			B_OK},
		{"unknown magic", badMagic, B_NOT_A_MESSAGE},
		{"too short for a magic", "FOB", B_BAD_DATA},
		{"total size past the input", longTotal, B_BAD_DATA},
		{"total size below a header", shortTotal, B_BAD_DATA},
		{"message not marked valid",
			message(field(0x0D, 'LONG', -1, 4, "n", int32One), 0x00),
			B_BAD_DATA},
		{"no terminator",
			message(field(0x0D, 'LONG', -1, 4, "n", int32One), 0x01, false),
			B_BAD_DATA},
		{"count 0", message(field(0x05, 'LONG', 0, 0, "n", "")), B_BAD_DATA},
		{"mini count 0", message(std::string("\x03LONG\x00\x00\x01n", 9)),
			B_BAD_DATA},
		{"negative count",
			message(field(0x05, 'LONG', 0xffffffff, 4, "n", int32One)),
			B_BAD_DATA},
		{"negative data size",
			message(field(0x09, 'CSTR', -1, 0xfffffff8, "n", varItem("a"))),
			B_BAD_DATA},
		{"field of the wildcard type",
			message(field(0x0D, 'ANYT', -1, 4, "n", int32One)), B_BAD_DATA},
		{"empty name", message(field(0x0D, 'LONG', -1, 4, "", int32One)),
			B_BAD_DATA},
		{"zero byte in the name",
			message(
				field(0x0D, 'LONG', -1, 4, std::string("a\0b", 3), int32One)),
			B_BAD_DATA},
		{"data past the message",
			message(field(0x0D, 'Traw', -1, 100, "n", "abcd")), B_BAD_DATA},
		{"fixed size not a multiple of the count",
			message(field(0x05, 'Traw', 3, 8, "n", "abcdefgh")), B_BAD_DATA},
		{"fixed items under one byte",
			message(field(0x05, 'Traw', 5, 4, "n", "abcd")), B_BAD_DATA},
		{"int32 of two bytes", message(field(0x0D, 'LONG', -1, 2, "n", "ab")),
			B_BAD_DATA},
		{"rect of eight bytes",
			message(field(0x0D, 'RECT', -1, 8, "n", "abcdefgh")), B_BAD_DATA},
		{"variable item past its field",
			message(field(
				0x09, 'CSTR', -1, 8, "n", Bytes().U32(9).Raw("abcd").data)),
			B_BAD_DATA},
		{"negative item length",
			message(field(0x09, 'CSTR', -1, 8, "n",
				Bytes().U32(0xffffffff).Raw("abcd").data)),
			B_BAD_DATA},
		{"more items than the data can hold",
			message(field(0x01, 'CSTR', 1000000, 8, "n", varItem("a"))),
			B_BAD_DATA},
		{"ref shorter than device and folder",
			message(field(0x09, 'RREF', -1, 16, "n", varItem("12345678"))),
			B_BAD_DATA},
		{"same name with another type",
			message(field(0x0D, 'LONG', -1, 4, "n", int32One)
				+ field(0x09, 'CSTR', -1, 8, "n", varItem("a"))),
			B_BAD_DATA},
		{"same name fixed then variable",
			message(field(0x0D, 'Traw', -1, 4, "n", "abcd")
				+ field(0x09, 'Traw', -1, 8, "n", varItem("abcd"))),
			B_BAD_DATA},
		{"nested message that is not one",
			message(field(0x09, 'MSGG', -1, 16, "n", varItem("garbage!"))),
			B_BAD_DATA},
		{"nested message cut short",
			message(field(0x09, 'MSGG', -1, 24, "n",
				varItem(valid.substr(0, valid.size() - 1)))),
			B_BAD_DATA},
	};
	for (const Case& c : cases) {
		BMessage read;
		FillWithStale(read);
		EXPECT_EQ(ReadExactly(read, c.bytes), c.expected) << c.label;
		// A refused message must be empty and have its command reset, even if earlier fields had
		// been read without trouble.
		if (c.expected != B_OK) {
			EXPECT_TRUE(read.IsEmpty()) << c.label;
			EXPECT_EQ(read.what, 0u) << c.label;
		} else {
			EXPECT_EQ(read.what, (uint32)'host') << c.label;
		}
		BMessage streamed;
		// The stream overload has to reach the same verdict with the same error code.
		EXPECT_EQ(ReadFromStream(streamed, c.bytes), c.expected) << c.label;
	}

	BMessage merged;
	// The two equal fields of the second case become one name with two items.
	ASSERT_EQ(ReadExactly(merged, cases[1].bytes), B_OK);
	type_code type;
	int32 count = 0;
	EXPECT_EQ(merged.GetInfo("n", &type, &count), B_OK);
	EXPECT_EQ(count, 2);
}


TEST(MessageFlattenTest, HostileHaikuInputIsRefused)
{
	std::vector<Field> fields = {{"n", 'LONG', true, {Bytes().U32(1).data}},
		{"s", 'CSTR', false, {Cstr("text")}}};
	// The data part holds "n" with its zero and four bytes of data, then "s" with its zero, a
	// length word and the text. The offsets patched below rest on this arrangement.
	std::string valid = HaikuMessage('host', fields, false);
	// Offsets: header 68, records of 24 bytes (flags 0, name length 2,
	// type 4, count 8, size 12, offset 16), then the data part.
	auto patched = [&](size_t offset, uint32 value) {
		// Starts from the valid bytes each time, so a case carries just its own damage.
		Bytes bytes;
		bytes.data = valid;
		bytes.Patch32(offset, value);
		return bytes.data;
	};
	// Start of the second field's record, at 92.
	const size_t second = 68 + 24;
	std::string nameless = valid;
	// The first name's terminator becomes a letter.
	nameless[68 + 48 + 1] = 'x';
	std::string invalidField = valid;
	// Fixed size, but the valid bit clear.
	invalidField[68] = 0x02;

	// Two fields whose bytes overlap: the second's name and data lie
	// inside the first's data.
	Bytes shared;
	// Built directly because HaikuMessage() gives each field its own stretch of data and cannot
	// make two overlap.
	shared.U32('1FMH').U32('host').U32(1);
	for (int i = 0; i < 6; i++)
		shared.U32(0xffffffff);
	// Ten bytes of data and two fields.
	shared.U32(10).U32(2).U32(5);
	for (int i = 0; i < 5; i++)
		shared.U32(0xffffffff);
	shared.U16(0x03).U16(2).U32('Traw').U32(1).U32(8).U32(0).U32(0xffffffff);
	// The first field covers bytes 0 to 9: its name at 0 and eight bytes of data from 2. This one
	// has its name at 2 and six bytes from 4. Each fits the data part by itself, so checking them
	// one at a time would not find the overlap.
	shared.U16(0x03).U16(2).U32('Traw').U32(1).U32(6).U32(2).U32(0xffffffff);
	shared.Raw(std::string("a\0b\0cdefgh", 10));

	struct Case {
		const char* label;
		std::string bytes;
		status_t expected;
	};
	// Numbers in the rows are byte offsets: 8 is the flags, 36 the data size, 40 the field count.
	// In the last row 68 + 48 is the start of the data and the 2 + 4 + 2 behind it skip the first
	// field and the second name, ending at the length word of the string.
	const Case cases[] = {
		{"valid", valid, B_OK},
		{"fields sharing their bytes", shared.data, B_BAD_DATA},
		{"data in a shared area", patched(8, 0x81), B_BAD_DATA},
		{"field count past the input", patched(40, 1000), B_BAD_DATA},
		{"data size past the input", patched(36, 5000), B_BAD_DATA},
		{"count 0", patched(second + 8, 0), B_BAD_DATA},
		{"offset outside the data", patched(second + 16, 4000), B_BAD_DATA},
		{"field size past the data", patched(second + 12, 4000), B_BAD_DATA},
		{"name without terminator", nameless, B_BAD_DATA},
		{"field not valid", invalidField, B_BAD_DATA},
		{"fixed size not a multiple", patched(68 + 8, 3), B_BAD_DATA},
		{"item past its field", patched(68 + 48 + 2 + 4 + 2, 100), B_BAD_DATA},
	};
	for (const Case& c : cases) {
		BMessage read;
		FillWithStale(read);
		EXPECT_EQ(ReadExactly(read, c.bytes), c.expected) << c.label;
		if (c.expected != B_OK) {
			EXPECT_TRUE(read.IsEmpty()) << c.label;
		}
		BMessage streamed;
		EXPECT_EQ(ReadFromStream(streamed, c.bytes), c.expected) << c.label;
	}
}


// Fields of count one-byte bools, each under a name of its own of at least
// minName bytes.
std::vector<Field>
ManyFields(int count, size_t minName)
{
	std::vector<Field> fields;
	for (int n = 0; n < count; n++) {
		std::string name;
		// Writes the number in base 26, lowest digit first: 0 gives "a", 25 gives "z" and 26 gives
		// "ab". The test for an empty name is what gives 0 its one letter.
		for (int v = n; name.empty() || v != 0; v /= 26)
			name += (char)('a' + v % 26);
		// Padding uses a character that is not among the letters, so names that differ stay
		// different. Names that are already long enough are not cut.
		name.resize(std::max(name.size(), minName), '_');
		fields.push_back({name, 'BOOL', true, {std::string(1, '\1')}});
	}
	return fields;
}


// A message of tiny fields takes some thirty times its bytes in memory;
// one whose fields are mostly overhead is refused before any of it is
// kept, while a message of as many ordinary fields is read.
TEST(MessageFlattenTest, MessagesOfTinyFieldsAreRefusedBeforeTheyAreKept)
{
	R5Options mini;
	mini.mini = true;
	// Numbers below 200000 need at most four letters. A field then takes at most 12 bytes in
	// compact form, 15 in the long one and 30 in the newer layout, against 32 for a compact field
	// with a 24-letter name.
	const std::vector<Field> tiny = ManyFields(200000, 1);
	const std::vector<Field> ordinary = ManyFields(200000, 24);
	struct Case {
		const char* label;
		std::string bytes;
		status_t expected;
	};
	const Case cases[] = {
		{"tiny fields, compact form", R5Message('host', tiny, mini),
			B_BAD_DATA},
		{"tiny fields, long form", R5Message('host', tiny, {}), B_BAD_DATA},
		// A field record of 24 bytes keeps any field of that layout
		// within the bound.
		{"tiny fields, newer layout", HaikuMessage('host', tiny, false), B_OK},
		{"ordinary fields", R5Message('host', ordinary, mini), B_OK},
		{"ordinary fields, newer layout", HaikuMessage('host', ordinary, false),
			B_OK},
	};
	for (const Case& c : cases) {
		BMessage read;
		FillWithStale(read);
		EXPECT_EQ(ReadExactly(read, c.bytes), c.expected) << c.label;
		// The names are all distinct, so nothing is merged and a successful read must show the
		// full count; a refusal must leave none.
		EXPECT_EQ(read.CountNames(B_ANY_TYPE), c.expected == B_OK ? 200000 : 0)
			<< c.label;
	}
}


TEST(MessageFlattenTest, NestingDeeperThanTheLimitIsRefused)
{
	// The deepest message the API builds reads back.
	BMessage deepest('leaf');
	// Wraps the message once per round, so the innermost one ends up as deep as the limit allows.
	for (int level = 0; level < B_MESSAGE_MAX_NESTING; level++) {
		BMessage outer('node');
		ASSERT_EQ(outer.AddMessage("child", &deepest), B_OK);
		// Copied out because the wrapper goes away at the end of each round.
		deepest = outer;
	}
	std::string bytes = Flat(deepest);
	BMessage read;
	EXPECT_EQ(ReadExactly(read, bytes), B_OK);
	EXPECT_EQ(Flat(read), bytes);

	// One level more, built by hand, does not.
	std::string tooDeep =
		R5Message('node', {{"child", 'MSGG', false, {bytes}}}, R5Options());
	// The deepest message flattened above is the nested item here, which adds the one level too
	// many. The reader still holds the earlier content, so the check below also shows that it is
	// cleared.
	EXPECT_EQ(ReadExactly(read, tooDeep), B_BAD_DATA);
	EXPECT_TRUE(read.IsEmpty());
}


TEST(MessageFlattenTest, StreamsReadExactlyOneMessage)
{
	BMessage first('one!');
	first.AddString("a", "first");
	BMessage second('two!');
	second.AddInt32("b", 2);
	// Nothing separates the messages, so the second can be read only if the first read stops
	// exactly at its end.
	std::string bytes = Flat(first) + Flat(second) + "tail";

	// A stream delivering three bytes at a time.
	TrickleIO trickle(bytes, 3);
	BMessage read;
	ASSERT_EQ(read.Unflatten(&trickle), B_OK);
	EXPECT_EQ(read.what, (uint32)'one!');
	// Reading ahead, even by one byte, would move the position further than this.
	EXPECT_EQ(trickle.position, Flat(first).size());
	ASSERT_EQ(read.Unflatten(&trickle), B_OK);
	EXPECT_EQ(read.what, (uint32)'two!');
	// The second read replaces the first message's fields and does not add to them.
	EXPECT_TRUE(read.HasInt32("b"));
	EXPECT_FALSE(read.HasString("a"));
	// "tail" supplies four bytes that match no magic. After them the stream is at its end, so the
	// next read cannot even get a magic and reports bad data instead.
	EXPECT_EQ(read.Unflatten(&trickle), B_NOT_A_MESSAGE);
	EXPECT_EQ(read.Unflatten(&trickle), B_BAD_DATA);

	// Sizes announced beyond what the stream holds or beyond reason.
	for (uint32 announced : {0x7fffff00u, 100000000u, 60000000u, 0x80000000u}) {
		std::string lying = Flat(first);
		Bytes patch;
		patch.data = lying;
		// Replaces the total size in the header. The value 0x80000000 would be negative as a
		// signed 32-bit size, while the others are positive but far beyond the bytes present.
		patch.Patch32(8, announced);
		BMessage message;
		FillWithStale(message);
		EXPECT_EQ(ReadFromStream(message, patch.data), B_BAD_DATA) << announced;
		EXPECT_TRUE(message.IsEmpty());
	}

	// A stream that fails part-way passes its error on.
	TrickleIO failing(Flat(first), 4, 8);
	// The stream breaks off at byte 8, inside the header. Its own error must come through, not the
	// one for damaged data, so a caller can tell the two apart.
	EXPECT_EQ(read.Unflatten(&failing), B_IO_ERROR);
	EXPECT_TRUE(read.IsEmpty());
}


TEST(MessageFlattenTest, FlattenToAStreamWritesEverythingOrFails)
{
	BMessage message = SampleMessage();
	// Takes at most five bytes per call, so the writer has to go on after short writes until
	// everything is out.
	TrickleIO slow("", 5);
	ssize_t size = 0;
	ASSERT_EQ(message.Flatten(&slow, &size), B_OK);
	EXPECT_EQ(slow.data, Flat(message));
	EXPECT_EQ(size, message.FlattenedSize());

	// Accepts data until it holds 20 bytes, less than the message needs, and then fails.
	TrickleIO full("", 5, 20);
	EXPECT_EQ(message.Flatten(&full, &size), B_IO_ERROR);
	// The cast selects the stream overload, as a bare null pointer would not tell which one is
	// meant.
	EXPECT_EQ(message.Flatten((BDataIO*)nullptr), B_BAD_VALUE);
}


TEST(MessageFlattenTest, UnsizedReadTakesTheSizeFromTheHeader)
{
	// Only four bytes are readable: an unknown magic must stop there.
	std::vector<char> fourBytes = {'J', 'U', 'N', 'K'};
	BMessage message;
	EXPECT_EQ(message.Unflatten(fourBytes.data()), B_NOT_A_MESSAGE);

	// A header that announces fewer bytes than its fields take.
	std::string bytes = Flat(SampleMessage());
	Bytes patch;
	patch.data = bytes;
	// The buffer itself stays complete. The read has to fail because the header's size is the
	// limit, even though the bytes behind it are present.
	patch.Patch32(8, (uint32)bytes.size() - 10);
	std::vector<char> copy(patch.data.begin(), patch.data.end());
	FillWithStale(message);
	EXPECT_EQ(message.Unflatten(copy.data()), B_BAD_DATA);
	EXPECT_TRUE(message.IsEmpty());
	// Without a size, a null buffer has to be refused before the header is looked at.
	EXPECT_EQ(message.Unflatten((const char*)nullptr), B_BAD_VALUE);
}
