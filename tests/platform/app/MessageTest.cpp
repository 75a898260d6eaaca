/*
 * BMessage in memory: the status of every typed call, one type per name,
 * item order, deep copies, nested messages, refs and the delivery state.
 */
#include <Message.h>

#include <string.h>

#include <Entry.h>
#include <Messenger.h>
#include <String.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/MessagePrivate.h"


namespace {

// One typed family of calls, each reporting its status and whether its
// output was left zeroed.
struct Family {
	// Shown through SCOPED_TRACE, so a failed check inside the loop over families says which one
	// it belongs to.
	const char* label;
	// Appends one item of the family's type under the given name and returns the status of that
	// call.
	std::function<status_t(BMessage&, const char*)> add;
	// Looks up one item into an output that already holds a stale, non-empty value. The flag then
	// tells a call that cleared its output from one that merely left it alone.
	std::function<status_t(const BMessage&, const char*, int32, bool*)> find;
	// Overwrites an existing item. It does not change the item count, so the cases of one test can
	// run one after another on the same message.
	std::function<status_t(BMessage&, const char*, int32)> replace;
};


// Compares the raw bytes of a value with those of a value-initialised one. For a number or bool
// that means zero; for a class such as BRect it means whatever its default constructor sets up.
template <typename T>
bool
IsZero(const T& value)
{
	T zero{};
	return memcmp(&value, &zero, sizeof(T)) == 0;
}


// Builds a Family from one name: #Name becomes the label, and Add##Name, Find##Name and
// Replace##Name are pasted into three lambdas. The output starts as the same value that was
// stored, so a failed find that does not touch it is seen as not zeroed. An argument such as
// BRect(1, 2, 3, 4) passes as one macro argument because its commas lie within parentheses.
#define FAMILY(Name, Type, value)                                              \
	Family                                                                     \
	{                                                                          \
#Name,                                                             \
			[](BMessage& m, const char* n) { return m.Add##Name(n, value); }, \
			[](const BMessage& m, const char* n, int32 i, bool* zero) {   \
				Type out = value;                                          \
				status_t s = m.Find##Name(n, i, &out);                     \
				*zero = IsZero(out);                                       \
				return s;                                                  \
			},                                                             \
			[](BMessage& m, const char* n, int32 i) {                     \
				return m.Replace##Name(n, i, value);                       \
			}           \
	}


// One entry per typed family. The plain value types come from the macro; the rest are written out
// because their outputs are pointers or objects that need their own stale value and their own test
// for being cleared. The unsigned samples lie above the signed maximum of the same width, for
// example 200 for uint8 and 60000 for uint16.
std::vector<Family>
Families()
{
	// Static, so the lambdas can use its address without capturing it, and the address stays valid
	// after this function has returned.
	static int target;
	return {
		FAMILY(Int8, int8, (int8)-5),
		FAMILY(UInt8, uint8, (uint8)200),
		FAMILY(Int16, int16, (int16)-300),
		FAMILY(UInt16, uint16, (uint16)60000),
		FAMILY(Int32, int32, (int32)-70000),
		FAMILY(UInt32, uint32, (uint32)4000000000u),
		FAMILY(Int64, int64, (int64)-5000000000LL),
		FAMILY(UInt64, uint64, (uint64)1ULL << 63),
		FAMILY(Bool, bool, true),
		FAMILY(Float, float, 2.5f),
		FAMILY(Double, double, -1e100),
		FAMILY(Rect, BRect, BRect(1, 2, 3, 4)),
		FAMILY(Point, BPoint, BPoint(5, 6)),
		Family{"Pointer",
			[](BMessage& m, const char* n) { return m.AddPointer(n, &target); },
			[](const BMessage& m, const char* n, int32 i, bool* zero) {
				// Starts as a valid address, so a null afterwards can only come from the call.
				void* out = &target;
				status_t s = m.FindPointer(n, i, &out);
				*zero = out == nullptr;
				return s;
			},
			[](BMessage& m, const char* n, int32 i) {
				return m.ReplacePointer(n, i, &target);
			}},
		Family{"String",
			[](BMessage& m, const char* n) { return m.AddString(n, "text"); },
			[](const BMessage& m, const char* n, int32 i, bool* zero) {
				const char* out = "stale";
				status_t s = m.FindString(n, i, &out);
				*zero = out == nullptr;
				return s;
			},
			[](BMessage& m, const char* n, int32 i) {
				return m.ReplaceString(n, i, "other");
			}},
		Family{"BString",
			[](BMessage& m, const char* n) {
				return m.AddString(n, BString("text"));
			},
			[](const BMessage& m, const char* n, int32 i, bool* zero) {
				BString out("stale");
				status_t s = m.FindString(n, i, &out);
				*zero = out.Length() == 0;
				return s;
			},
			[](BMessage& m, const char* n, int32 i) {
				return m.ReplaceString(n, i, BString("other"));
			}},
		Family{"Message",
			[](BMessage& m, const char* n) {
				// Built on the stack and gone when the lambda returns, so the outer message must
				// hold its own copy.
				BMessage nested('nest');
				nested.AddInt32("x", 1);
				return m.AddMessage(n, &nested);
			},
			[](const BMessage& m, const char* n, int32 i, bool* zero) {
				// Carries both a code and a field, because a cleared message must have lost both:
				// no fields left and a what of 0.
				BMessage out('old!');
				out.AddInt32("stale", 1);
				status_t s = m.FindMessage(n, i, &out);
				*zero = out.IsEmpty() && out.what == 0;
				return s;
			},
			[](BMessage& m, const char* n, int32 i) {
				BMessage nested('new!');
				return m.ReplaceMessage(n, i, &nested);
			}},
		Family{"Data",
			[](BMessage& m, const char* n) {
				return m.AddData(n, 'Tdat', "abc", 3);
			},
			[](const BMessage& m, const char* n, int32 i, bool* zero) {
				const void* out = "stale";
				// A stale size next to the stale pointer; a failed FindData has to reset the two
				// together.
				ssize_t size = 99;
				status_t s = m.FindData(n, 'Tdat', i, &out, &size);
				*zero = out == nullptr && size == 0;
				return s;
			},
			[](BMessage& m, const char* n, int32 i) {
				return m.ReplaceData(n, 'Tdat', i, "xyz", 3);
			}},
	};
}

} // namespace


// Runs the same table of faults through every family. The message holds one item of the family
// under "field" and one item of a foreign type under "other", which is enough to provoke a missing
// name, a wrong type and a bad index in turn.
TEST(MessageTest, TypedCallsReportTheFaultAndZeroTheirOutput)
{
	for (const Family& family : Families()) {
		SCOPED_TRACE(family.label);
		BMessage message;
		ASSERT_EQ(family.add(message, "field"), B_OK);
		// Another family's type under the same name.
		ASSERT_EQ(message.AddData("other", 'Toth', "q", 1), B_OK);

		struct Case {
			const char* name;
			int32 index;
			status_t expected;
		};
		// "field" has a single item, so index 0 is the last valid one, 1 is just past the end and
		// -1 lies before the start; both bad indexes give the same status.
		const Case cases[] = {
			{"field", 0, B_OK},
			{"missing", 0, B_NAME_NOT_FOUND},
			{"other", 0, B_BAD_TYPE},
			{"field", 1, B_BAD_INDEX},
			{"field", -1, B_BAD_INDEX},
		};
		for (const Case& c : cases) {
			bool zeroed = false;
			EXPECT_EQ(
				family.find(message, c.name, c.index, &zeroed), c.expected)
				<< "find " << c.name << "[" << c.index << "]";
			// Checked on failure only: a successful find fills the output with the stored sample,
			// which is not zero.
			if (c.expected != B_OK) {
				EXPECT_TRUE(zeroed)
					<< "find " << c.name << "[" << c.index << "]";
			}
			// Replacing must report the same status as finding for the same name and index.
			EXPECT_EQ(family.replace(message, c.name, c.index), c.expected)
				<< "replace " << c.name << "[" << c.index << "]";
		}
		// One type per name: adding this family under "other" fails and
		// leaves the field as it was.
		EXPECT_EQ(family.add(message, "other"), B_BAD_TYPE);
		type_code type;
		int32 count;
		EXPECT_EQ(message.GetInfo("other", &type, &count), B_OK);
		EXPECT_EQ(type, (type_code)'Toth');
		EXPECT_EQ(count, 1);
		// The same call under the family's own name succeeds and appends, taking the field from
		// one item to two.
		EXPECT_EQ(family.add(message, "field"), B_OK);
		EXPECT_EQ(message.GetInfo("field", &type, &count), B_OK);
		EXPECT_EQ(count, 2);
	}
}


// Stores one value per type and reads it back unchanged. The samples show up a loss of width or
// precision: -64000000000 does not fit in 32 bits, and 1.0 / 3 would change if it passed through a
// float.
TEST(MessageTest, TypedValuesComeBackAsStored)
{
	BMessage message('test');
	static int target;
	BMessage nested('nest');
	nested.AddString("inner", "deep");
	ASSERT_EQ(message.AddInt8("i8", -8), B_OK);
	ASSERT_EQ(message.AddInt16("i16", -16), B_OK);
	ASSERT_EQ(message.AddInt32("i32", -32), B_OK);
	ASSERT_EQ(message.AddInt64("i64", -64000000000LL), B_OK);
	ASSERT_EQ(message.AddBool("yes", true), B_OK);
	ASSERT_EQ(message.AddBool("no", false), B_OK);
	ASSERT_EQ(message.AddFloat("f", 0.25f), B_OK);
	ASSERT_EQ(message.AddDouble("d", 1.0 / 3), B_OK);
	ASSERT_EQ(message.AddRect("r", BRect(1.5, 2, 300, 400)), B_OK);
	ASSERT_EQ(message.AddPoint("p", BPoint(-1, 7)), B_OK);
	ASSERT_EQ(message.AddPointer("ptr", &target), B_OK);
	ASSERT_EQ(message.AddMessage("msg", &nested), B_OK);
	ASSERT_EQ(message.AddString("s", ""), B_OK);

	int8 i8;
	int16 i16;
	int32 i32;
	int64 i64;
	bool yes, no;
	float f;
	double d;
	BRect r;
	BPoint p;
	void* ptr;
	BMessage found;
	const char* s;
	EXPECT_EQ(message.FindInt8("i8", &i8), B_OK);
	EXPECT_EQ(message.FindInt16("i16", &i16), B_OK);
	EXPECT_EQ(message.FindInt32("i32", &i32), B_OK);
	EXPECT_EQ(message.FindInt64("i64", &i64), B_OK);
	EXPECT_EQ(message.FindBool("yes", &yes), B_OK);
	EXPECT_EQ(message.FindBool("no", &no), B_OK);
	EXPECT_EQ(message.FindFloat("f", &f), B_OK);
	EXPECT_EQ(message.FindDouble("d", &d), B_OK);
	EXPECT_EQ(message.FindRect("r", &r), B_OK);
	EXPECT_EQ(message.FindPoint("p", &p), B_OK);
	EXPECT_EQ(message.FindPointer("ptr", &ptr), B_OK);
	EXPECT_EQ(message.FindMessage("msg", &found), B_OK);
	EXPECT_EQ(message.FindString("s", &s), B_OK);
	EXPECT_EQ(i8, -8);
	EXPECT_EQ(i16, -16);
	EXPECT_EQ(i32, -32);
	EXPECT_EQ(i64, -64000000000LL);
	EXPECT_TRUE(yes);
	EXPECT_FALSE(no);
	EXPECT_EQ(f, 0.25f);
	EXPECT_EQ(d, 1.0 / 3);
	EXPECT_EQ(r, BRect(1.5, 2, 300, 400));
	EXPECT_EQ(p, BPoint(-1, 7));
	// A pointer is stored as an address; what comes back is the same address, not a copy of what
	// it points to.
	EXPECT_EQ(ptr, &target);
	EXPECT_EQ(found.what, (uint32)'nest');
	const char* inner = nullptr;
	EXPECT_EQ(found.FindString("inner", &inner), B_OK);
	EXPECT_STREQ(inner, "deep");
	EXPECT_STREQ(s, "");

	// Finders of one size do not read another: int32 is not an int16.
	EXPECT_EQ(message.FindInt16("i32", &i16), B_BAD_TYPE);
	// The variable still held -16 from the successful find above, so the 0 shows that the failed
	// call cleared it.
	EXPECT_EQ(i16, 0);
}


// Checks the limits on names first, then the rule that the items of a fixed-size field share one
// size.
TEST(MessageTest, NamesAreOneTo255Bytes)
{
	BMessage message;
	// The longest name that is accepted; one byte more is refused with B_BAD_VALUE.
	std::string longest(255, 'n');
	std::string tooLong(256, 'n');
	EXPECT_EQ(message.AddInt32(longest.c_str(), 1), B_OK);
	EXPECT_EQ(message.AddInt32(tooLong.c_str(), 1), B_BAD_VALUE);
	EXPECT_EQ(message.AddInt32("", 1), B_BAD_VALUE);
	EXPECT_EQ(message.AddInt32(nullptr, 1), B_BAD_VALUE);
	EXPECT_EQ(message.AddString("s", (const char*)nullptr), B_BAD_VALUE);
	// Counts the fields after the refused calls: the 255-byte name is the only one, so a refused
	// add leaves no empty field behind.
	EXPECT_EQ(message.CountNames(B_ANY_TYPE), 1);

	// A fixed-size field takes items of its own size only.
	EXPECT_EQ(message.AddData("fixed", 'Tfix', "abcd", 4, true), B_OK);
	// The first item set the size of this field to four bytes, so three bytes are refused here,
	// and so are two bytes in the replace below.
	EXPECT_EQ(message.AddData("fixed", 'Tfix', "abc", 3, true), B_BAD_VALUE);
	EXPECT_EQ(message.ReplaceData("fixed", 'Tfix', 0, "ab", 2), B_BAD_VALUE);
	EXPECT_EQ(message.AddData("empty", 'Tfix', "", 0, true), B_BAD_VALUE);
	EXPECT_EQ(message.AddData("var", 'Tvar', "abc", 3, false), B_OK);
	EXPECT_EQ(message.AddData("var", 'Tvar', "", 0, false), B_OK);
	EXPECT_EQ(message.AddData("var", 'Tvar', "longer one", 10, false), B_OK);
	// Starts as true, so the false checked below must have been written by GetInfo.
	bool fixedSize = true;
	type_code type;
	int32 count;
	EXPECT_EQ(message.GetInfo("var", &type, &count, &fixedSize), B_OK);
	EXPECT_FALSE(fixedSize);
	EXPECT_EQ(count, 3);
}


// AddData takes raw bytes along with a type code, so it could store something the typed finders
// cannot read. For the known types in the table the bytes are checked when they go in, and a bad
// item is refused instead of being stored.
TEST(MessageTest, NothingGoesInThatCouldNotBeReadBack)
{
	BMessage valid('good');
	valid.AddInt32("x", 1);
	// A properly flattened message, used as the valid counterpart to the junk bytes given as
	// B_MESSAGE_TYPE.
	std::vector<char> flat(valid.FlattenedSize());
	ASSERT_EQ(valid.Flatten(flat.data(), (ssize_t)flat.size()), B_OK);

	struct Case {
		const char* label;
		type_code type;
		// A std::string keeps its own length, so flattened data with zero bytes in it is passed on
		// whole.
		std::string bytes;
		bool fixedSize;
		status_t expected;
	};
	// Sizes are checked against the type even for a variable-size field: three bytes are no int16.
	// The ref has five bytes, less than the twelve that its device and folder take. A type code of
	// the program's own, such as 'Traw', carries no size rule.
	const Case cases[] = {
		{"int32 of two bytes", B_INT32_TYPE, "ab", true, B_BAD_VALUE},
		{"int32 of four bytes", B_INT32_TYPE, "abcd", true, B_OK},
		{"variable int16 of three bytes", B_INT16_TYPE, "abc", false,
			B_BAD_VALUE},
		{"rect of eight bytes", B_RECT_TYPE, std::string(8, 'r'), true,
			B_BAD_VALUE},
		{"ref without its folder", B_REF_TYPE, "12345", false, B_BAD_VALUE},
		{"message that is not one", B_MESSAGE_TYPE, "not a message", false,
			B_BAD_VALUE},
		{"flattened message", B_MESSAGE_TYPE,
			std::string(flat.data(), flat.size()), false, B_OK},
		{"raw bytes of any size", 'Traw', "abc", false, B_OK},
	};
	for (const Case& c : cases) {
		BMessage message;
		EXPECT_EQ(message.AddData("field", c.type, c.bytes.data(),
					  (ssize_t)c.bytes.size(), c.fixedSize),
			c.expected)
			<< c.label;
		// The field exists exactly when the add succeeded; a refused item must not leave an empty
		// field.
		EXPECT_EQ(message.HasData("field", c.type), c.expected == B_OK)
			<< c.label;
	}

	BMessage message;
	ASSERT_EQ(message.AddData("m", B_MESSAGE_TYPE, flat.data(),
				  (ssize_t)flat.size(), false),
		B_OK);
	BMessage found;
	EXPECT_EQ(message.FindMessage("m", &found), B_OK);
	EXPECT_EQ(found.what, (uint32)'good');
	// A refused replace must leave the old item in place, which the find after it confirms.
	EXPECT_EQ(message.ReplaceData("m", B_MESSAGE_TYPE, "junk", 4), B_BAD_VALUE);
	EXPECT_EQ(message.FindMessage("m", &found), B_OK);
}


// Follows item indexes and field order through removal, replacement, renaming and adding again.
// Later checks build on the state left by earlier ones, so the order of the steps matters.
TEST(MessageTest, ItemsKeepOrderThroughRemoval)
{
	BMessage message;
	for (const char* name : {"a", "b", "c", "d"})
		ASSERT_EQ(message.AddString("names", name), B_OK);
	ASSERT_EQ(message.AddInt32("first", 1), B_OK);
	ASSERT_EQ(message.AddInt32("second", 2), B_OK);

	// Removing "b" moves the later items down: a, c, d. Index 3 is then past the end, and index 2,
	// which was "c" before, now names "d".
	EXPECT_EQ(message.RemoveData("names", 1), B_OK);
	EXPECT_EQ(message.RemoveData("names", 3), B_BAD_INDEX);
	EXPECT_EQ(message.ReplaceString("names", 2, "D"), B_OK);
	std::string joined;
	const char* item;
	// Ends at the first index that has no item, so the joined text shows both the order and the
	// number of items: "acD".
	for (int32 i = 0; message.FindString("names", i, &item) == B_OK; i++)
		joined += item;
	EXPECT_EQ(joined, "acD");

	// Removing the last item removes the field; fields keep their order.
	EXPECT_EQ(message.RemoveData("first"), B_OK);
	EXPECT_FALSE(message.HasInt32("first"));
	EXPECT_EQ(message.RemoveData("first"), B_NAME_NOT_FOUND);
	// Adding the name again makes a new field at the end, so the int32 fields are now "second",
	// then "first".
	EXPECT_EQ(message.AddInt32("first", 3), B_OK);
	char* name = nullptr;
	type_code type = 0;
	int32 count = 0;
	EXPECT_EQ(message.GetInfo(B_ANY_TYPE, 0, &name, &type, &count), B_OK);
	EXPECT_STREQ(name, "names");
	EXPECT_EQ(count, 3);
	// The index counts fields of the asked type only. "names" is skipped, so int32 index 1 is
	// "first", although it is the third field of the message.
	EXPECT_EQ(message.GetInfo(B_INT32_TYPE, 1, &name, &type, &count), B_OK);
	EXPECT_STREQ(name, "first");
	// There are two int32 fields, so index 2 is out of range. A type that no field has, such as
	// the rect below, gives B_BAD_TYPE instead, whatever the index.
	EXPECT_EQ(message.GetInfo(B_INT32_TYPE, 2, &name, &type), B_BAD_INDEX);
	// The name pointer is reset on failure and does not keep "first" from the call before.
	EXPECT_EQ(name, nullptr);
	EXPECT_EQ(message.GetInfo(B_RECT_TYPE, 0, &name, &type), B_BAD_TYPE);
	EXPECT_EQ(message.GetInfo("nothing", &type, &count), B_NAME_NOT_FOUND);
	EXPECT_EQ(count, 0);
	EXPECT_EQ(message.CountNames(B_INT32_TYPE), 2);
	EXPECT_EQ(message.CountNames(B_STRING_TYPE), 1);

	// Renaming does not overwrite or merge with an existing field. After the refusal "second" is
	// still there, so the next rename can succeed.
	EXPECT_EQ(message.Rename("second", "first"), B_NAME_IN_USE);
	EXPECT_EQ(message.Rename("second", "renamed"), B_OK);
	int32 value = 0;
	EXPECT_EQ(message.FindInt32("renamed", &value), B_OK);
	EXPECT_EQ(value, 2);
	// Removes the field with its three items in one call, where RemoveData takes out a single
	// item.
	EXPECT_EQ(message.RemoveName("names"), B_OK);
	EXPECT_EQ(message.RemoveName("names"), B_NAME_NOT_FOUND);
	EXPECT_EQ(message.FindInt32("first", &value), B_OK);
	EXPECT_EQ(value, 3);
	EXPECT_EQ(message.MakeEmpty(), B_OK);
	EXPECT_TRUE(message.IsEmpty());
}


// Makes one copy by constructor and one by assignment, changes both, and checks that the original
// has kept its content.
TEST(MessageTest, CopiesAreDeep)
{
	BMessage original('orig');
	original.AddString("s", "one");
	original.AddRect("r", BRect(0, 0, 9, 9));
	BMessage copy(original);
	BMessage assigned;
	// A field the original does not have: assignment must replace the old content, not merge into
	// it.
	assigned.AddInt32("gone", 1);
	assigned = original;

	// Replacing, appending and removing are tried on the copies; with shared storage, a change of
	// this kind could show up in the original.
	copy.ReplaceString("s", "changed");
	copy.AddString("s", "more");
	assigned.RemoveName("r");
	const char* text = nullptr;
	EXPECT_EQ(original.FindString("s", &text), B_OK);
	EXPECT_STREQ(text, "one");
	EXPECT_TRUE(original.HasRect("r"));
	EXPECT_FALSE(assigned.HasInt32("gone"));
	EXPECT_EQ(assigned.what, (uint32)'orig');
	EXPECT_EQ(copy.what, (uint32)'orig');

	// FindString hands out a pointer into the message it was asked.
	const char* inCopy = nullptr;
	EXPECT_EQ(copy.FindString("s", 1, &inCopy), B_OK);
	EXPECT_STREQ(inCopy, "more");
	const void* data = nullptr;
	ssize_t size = 0;
	EXPECT_EQ(copy.FindData("s", B_ANY_TYPE, 1, &data, &size), B_OK);
	// Both finders give the same address for the same item, so neither hands out a temporary copy.
	EXPECT_EQ(data, (const void*)inCopy);
	// Four letters and the terminating zero, which is stored as part of a string item.
	EXPECT_EQ(size, 5);
}


// Wraps a message in another until the limit is reached. With B_MESSAGE_MAX_NESTING levels below
// it, a message can still be built and read, but it can no longer be added to another one.
TEST(MessageTest, NestingIsBoundedWhenAdding)
{
	BMessage inner('in00');
	inner.AddInt32("level", 0);
	for (int level = 1; level <= B_MESSAGE_MAX_NESTING; level++) {
		BMessage outer('out0');
		ASSERT_EQ(outer.AddMessage("child", &inner), B_OK) << level;
		// A deep copy is needed here, since outer is destroyed at the end of each pass.
		inner = outer;
	}
	BMessage tooDeep;
	EXPECT_EQ(tooDeep.AddMessage("child", &inner), B_BAD_VALUE);

	// The deepest message a reader accepts comes back whole.
	BMessage walk(inner);
	// Counts the successful steps down. When the innermost message is reached, the find fails and
	// clears child, but walk still holds that innermost message for the check of "level".
	int depth = 0;
	BMessage child;
	while (walk.FindMessage("child", &child) == B_OK) {
		walk = child;
		depth++;
	}
	EXPECT_EQ(depth, B_MESSAGE_MAX_NESTING);
	// Starts at -1, so the 0 has to come from the field stored before the first wrapping.
	int32 level = -1;
	EXPECT_EQ(walk.FindInt32("level", &level), B_OK);
	EXPECT_EQ(level, 0);
}


// Sends refs with and without a name through a message, then checks the stored bytes of the first
// one.
TEST(MessageTest, RefsKeepDeviceFolderAndName)
{
	BMessage message;
	// The folder number is larger than 32 bits can hold, so cutting it short would be noticed.
	entry_ref ref(3, 123456789012LL, "file name");
	entry_ref noName(4, 5, nullptr);
	ASSERT_EQ(message.AddRef("refs", &ref), B_OK);
	ASSERT_EQ(message.AddRef("refs", &noName), B_OK);
	entry_ref found;
	EXPECT_EQ(message.FindRef("refs", &found), B_OK);
	EXPECT_EQ(found, ref);
	EXPECT_EQ(message.FindRef("refs", 1, &found), B_OK);
	EXPECT_EQ(found.device, (dev_t)4);
	EXPECT_EQ(found.directory, (ino_t)5);
	// The ref held "file name" from the first find; reading an item without a name must drop that
	// old name.
	EXPECT_EQ(found.name, nullptr);
	EXPECT_EQ(message.FindRef("refs", 2, &found), B_BAD_INDEX);
	EXPECT_EQ(found.name, nullptr);

	// The item is an int32 device, an int64 folder and the name.
	const void* data;
	ssize_t size;
	ASSERT_EQ(message.FindData("refs", B_REF_TYPE, &data, &size), B_OK);
	// Four bytes of device and eight of folder make 12; "file name" has nine characters and a
	// terminating zero, which makes 10.
	ASSERT_EQ(size, 12 + 10);
	int32 device;
	int64 directory;
	memcpy(&device, data, 4);
	// Copied out instead of read through a cast, because the folder starts four bytes into the
	// item and need not be aligned for an int64.
	memcpy(&directory, (const char*)data + 4, 8);
	EXPECT_EQ(device, 3);
	EXPECT_EQ(directory, 123456789012LL);
	EXPECT_STREQ((const char*)data + 12, "file name");
}


// Sends two messengers through flattening and back and compares them byte for byte, then checks
// what the finder does for a bad index and for an item of the wrong size.
TEST(MessageTest, MessengersAreStoredAsFixedSizeValues)
{
	// A messenger is a plain value; give one recognisable bytes.
	BMessenger messenger;
	// Gives neighbouring bytes different values: 1, 38, 75 and so on. The cast wraps at 256, so
	// byte 7 becomes 260 - 256 = 4. Bytes that were lost or swapped would show up in the
	// comparison.
	std::vector<uint8> pattern(sizeof(BMessenger));
	for (size_t i = 0; i < pattern.size(); i++)
		pattern[i] = (uint8)(i * 37 + 1);
	memcpy((void*)&messenger, pattern.data(), pattern.size());

	BMessage message;
	ASSERT_EQ(message.AddMessenger("target", messenger), B_OK);
	ASSERT_EQ(message.AddMessenger("target", BMessenger()), B_OK);
	type_code type = 0;
	bool fixedSize = false;
	EXPECT_EQ(message.GetInfo("target", &type, &fixedSize), B_OK);
	EXPECT_EQ(type, (type_code)B_MESSENGER_TYPE);
	EXPECT_TRUE(fixedSize);

	BMessage copy;
	std::vector<char> flat(message.FlattenedSize());
	ASSERT_EQ(message.Flatten(flat.data(), (ssize_t)flat.size()), B_OK);
	ASSERT_EQ(copy.Unflatten(flat.data(), (ssize_t)flat.size()), B_OK);
	BMessenger found;
	EXPECT_EQ(copy.FindMessenger("target", &found), B_OK);
	EXPECT_EQ(memcmp((const void*)&found, pattern.data(), pattern.size()), 0);
	EXPECT_EQ(copy.FindMessenger("target", 1, &found), B_OK);
	EXPECT_TRUE(found == BMessenger());
	// Puts the pattern back, because found already equals an empty messenger here and the reset by
	// the failing find would otherwise go unseen.
	memcpy((void*)&found, pattern.data(), pattern.size());
	EXPECT_EQ(copy.FindMessenger("target", 2, &found), B_BAD_INDEX);
	EXPECT_TRUE(found == BMessenger());

	// Messengers of another size, as a foreign file may hold, are not
	// taken for ours.
	BMessage foreign;
	// AddData accepts the three bytes, unlike a wrongly sized int32, so the size has to be checked
	// when the messenger is read.
	ASSERT_EQ(foreign.AddData("target", B_MESSENGER_TYPE, "abc", 3), B_OK);
	EXPECT_EQ(foreign.FindMessenger("target", &found), B_BAD_DATA);
}


namespace {

// The hooks are plain function pointers without a context argument, so what they record has to
// live in globals. HookScope resets these at the start of a test.
int gReleased;
BMessage* gReleasedMessage;


void
RecordRelease(BMessage* message)
{
	gReleased++;
	gReleasedMessage = message;
}


// The arguments of the latest reply that reached the send hook.
struct SentReply {
	BMessage* original = nullptr;
	uint32 replyWhat = 0;
	BMessage* replyToReply = nullptr;
	bigtime_t sendTimeout = 0;
	bigtime_t replyTimeout = 0;
} gSent;


// Stands in for real delivery: it records the arguments and marks the original as answered.
// Without that mark the message would still count as having a waiting sender, and its destructor
// would call the release hook.
status_t
RecordReply(BMessage* original, BMessage* reply, BHandler*,
	BMessage* replyToReply, bigtime_t sendTimeout, bigtime_t replyTimeout)
{
	// Keeps the reply's code and not its address, so the record does not depend on how long the
	// reply message lives.
	gSent = {original, reply->what, replyToReply, sendTimeout, replyTimeout};
	BPrivate::MessageAccess::SetReplySent(original, true);
	return B_OK;
}


// Installs hooks for one test and puts the previous ones back.
class HookScope {
public:
	// The initialiser list saves the current hooks before the body overwrites them; the destructor
	// relies on that order.
	HookScope()
		: release(gMessageReleaseDelivery),
		  send(gMessageSendReply)
	{
		gMessageReleaseDelivery = RecordRelease;
		gMessageSendReply = RecordReply;
		gReleased = 0;
		gReleasedMessage = nullptr;
		gSent = SentReply();
	}

	// Also runs when a failed ASSERT leaves the test early, so later tests do not inherit the
	// recording hooks.
	~HookScope()
	{
		gMessageReleaseDelivery = release;
		gMessageSendReply = send;
	}

private:
	void (*release)(BMessage*);
	status_t (*send)(
		BMessage*, BMessage*, BHandler*, BMessage*, bigtime_t, bigtime_t);
};

} // namespace


// Follows a message whose sender waits through its possible ends: destroyed without an answer, it
// calls the release hook; answered first, it does not.
TEST(MessageTest, UnansweredWaitingMessageIsReleasedOnce)
{
	HookScope hooks;
	using Access = BPrivate::MessageAccess;
	// Serves as an identity only; the test uses its address and not its value.
	int waiter;
	{
		BMessage message('ask?');
		Access::SetReplyWaiter(&message, &waiter);
		EXPECT_TRUE(message.IsSourceWaiting());
		EXPECT_FALSE(message.IsSourceRemote());
		// A copy is a new message: no waiting sender, nothing to release.
		BMessage copy(message);
		EXPECT_FALSE(copy.IsSourceWaiting());
		BMessage assigned;
		assigned = message;
		EXPECT_FALSE(assigned.IsSourceWaiting());
	}
	// Three messages were destroyed with the block, but only the one with a waiter was released.
	EXPECT_EQ(gReleased, 1);

	gReleased = 0;
	{
		BMessage message('ask?');
		Access::SetReplyWaiter(&message, &waiter);
		EXPECT_EQ(message.SendReply('ok!!'), B_OK);
		EXPECT_EQ(gSent.original, &message);
		EXPECT_EQ(gSent.replyWhat, (uint32)'ok!!');
		// The recording hook has marked the message as answered, which ends the waiting.
		EXPECT_FALSE(message.IsSourceWaiting());
	}
	EXPECT_EQ(gReleased, 0);

	BMessage answer;
	BMessage message('ask?');
	// The same message serves as the reply and as the place for the answer to it. The two timeouts
	// differ, so swapping them on the way to the hook would be noticed.
	EXPECT_EQ(message.SendReply(&answer, &answer, 10, 20), B_OK);
	EXPECT_EQ(gSent.replyToReply, &answer);
	EXPECT_EQ(gSent.sendTimeout, 10);
	EXPECT_EQ(gSent.replyTimeout, 20);
	EXPECT_EQ(message.SendReply((BMessage*)nullptr), B_BAD_VALUE);
}


// The send hook is the only way out for a reply; while it is null, SendReply returns B_BAD_REPLY.
// The check is an EXPECT, so the saved hook is put back even when it fails.
TEST(MessageTest, WithoutTheMessagingKitThereIsNobodyToAnswer)
{
	auto saved = gMessageSendReply;
	gMessageSendReply = nullptr;
	BMessage message('ask?');
	EXPECT_EQ(message.SendReply('ok!!'), B_BAD_REPLY);
	gMessageSendReply = saved;
}


// Separates the two kinds of state: the dropped and reply flags and the previous message belong to
// this one delivery, while the drop points are stored as fields.
TEST(MessageTest, DropStateLivesInTheMessageButIsNotCopied)
{
	using Access = BPrivate::MessageAccess;
	BMessage message('drag');
	// Not zero, so the check below shows that DropPoint writes the offset even when nothing was
	// dropped.
	BPoint offset(9, 9);
	EXPECT_FALSE(message.WasDropped());
	EXPECT_EQ(message.DropPoint(&offset), BPoint(0, 0));
	EXPECT_EQ(offset, BPoint(0, 0));

	ASSERT_EQ(
		Access::SetDropped(&message, BPoint(100, 200), BPoint(3, 4)), B_OK);
	ASSERT_EQ(
		Access::SetDropped(&message, BPoint(110, 210), BPoint(5, 6)), B_OK);
	EXPECT_TRUE(message.WasDropped());
	EXPECT_EQ(message.DropPoint(&offset), BPoint(110, 210));
	EXPECT_EQ(offset, BPoint(5, 6));
	int32 count = 0;
	type_code type;
	EXPECT_EQ(message.GetInfo("_drop_point_", &type, &count), B_OK);
	// The second SetDropped replaced the first point. Had it appended, the count would be 2 and
	// the old point would still be at index 0.
	EXPECT_EQ(count, 1);

	// Previous is owned by the reply and goes with it.
	BMessage* previous = new BMessage('prev');
	Access::SetPrevious(&message, previous);
	Access::SetIsReply(&message, true);
	EXPECT_EQ(message.Previous(), previous);
	EXPECT_TRUE(message.IsReply());

	BMessage copy(message);
	// False although the copy has the point fields, so the flag is not derived from their
	// presence.
	EXPECT_FALSE(copy.WasDropped());
	EXPECT_FALSE(copy.IsReply());
	EXPECT_EQ(copy.Previous(), nullptr);
	// The points are ordinary fields and travel with the copy.
	EXPECT_TRUE(copy.HasPoint("_drop_point_"));
}


// FindData hands out pointers that code casts to the item's type, as BeOS
// programs do; every item must be aligned for it, whatever was added
// before it, after unflattening, and after removing and replacing items.
TEST(MessageTest, FoundItemsAreAlignedForTheirType)
{
	struct Case {
		const char* what;
		type_code type;
		size_t size;
		size_t alignment;
	};
	// The expected alignment grows with the item size up to 8: two bytes need 2, four need 4, and
	// 8, 16 and 24 bytes need 8. A pointer follows the platform.
	const Case cases[] = {
		{"int16", B_INT16_TYPE, 2, 2},
		{"int32", B_INT32_TYPE, 4, 4},
		{"int64", B_INT64_TYPE, 8, 8},
		{"double", B_DOUBLE_TYPE, 8, 8},
		{"point", B_POINT_TYPE, 8, 8},
		{"rect", B_RECT_TYPE, 16, 8},
		{"pointer", B_POINTER_TYPE, sizeof(void*), alignof(void*)},
		{"raw, 24 bytes", 'trip', 24, 8},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		std::vector<char> bytes(c.size, 0x5a);
		BMessage message;
		// Odd-sized items first, so that a packed layout would misalign.
		ASSERT_EQ(message.AddBool("b", true), B_OK);
		ASSERT_EQ(message.AddString("s", "x"), B_OK);
		for (int i = 0; i < 5; i++)
			ASSERT_EQ(message.AddData("f", c.type, bytes.data(), c.size), B_OK);
		// Variable-size items of odd sizes.
		const char raw[16] = "variable items";
		// Item sizes 3, 6, 9, 12 and 15, all within the 16 bytes of raw; packed end to end, most
		// of them would start at an odd or unaligned offset.
		for (int i = 1; i < 6; i++)
			ASSERT_EQ(message.AddData("v", 'VARS', raw, i * 3, false), B_OK);

		// Checks content and alignment of the fixed items, then the alignment of the variable
		// ones. A failed ASSERT in here leaves the lambda only, and the test goes on after the
		// call.
		auto checkAll = [&](const BMessage& m, int32 fixedCount) {
			for (int32 i = 0; i < fixedCount; i++) {
				const void* data = nullptr;
				ssize_t size = 0;
				ASSERT_EQ(m.FindData("f", c.type, i, &data, &size), B_OK);
				EXPECT_EQ((size_t)size, c.size);
				EXPECT_EQ((uintptr_t)data % c.alignment, 0u) << "item " << i;
				EXPECT_EQ(memcmp(data, bytes.data(), c.size), 0);
			}
			// Stops at the first index without an item, so callers need not pass the number of
			// variable items, which changes with the removal below.
			for (int32 i = 0;; i++) {
				const void* data = nullptr;
				ssize_t size = 0;
				if (m.FindData("v", B_ANY_TYPE, i, &data, &size) != B_OK)
					break;
				EXPECT_EQ((uintptr_t)data % 8, 0u) << "variable item " << i;
			}
		};
		checkAll(message, 5);

		std::vector<char> flat(message.FlattenedSize());
		ASSERT_EQ(message.Flatten(flat.data(), (ssize_t)flat.size()), B_OK);
		BMessage read;
		ASSERT_EQ(read.Unflatten(flat.data(), (ssize_t)flat.size()), B_OK);
		checkAll(read, 5);

		// Leaves four fixed items, which is the count passed to checkAll next. Among the variable
		// items the 3-byte one goes, so index 1 is then the 9-byte one, and it grows to 11 bytes.
		ASSERT_EQ(read.RemoveData("f", 1), B_OK);
		ASSERT_EQ(read.RemoveData("v", 0), B_OK);
		ASSERT_EQ(read.ReplaceData("v", 'VARS', 1, "abcdefghijk", 11), B_OK);
		checkAll(read, 4);
		const void* replaced = nullptr;
		ssize_t size = 0;
		ASSERT_EQ(read.FindData("v", B_ANY_TYPE, 1, &replaced, &size), B_OK);
		EXPECT_EQ(size, 11);
		// Comparing as a C string needs a zero byte right after the eleven stored ones, which the
		// item's size does not count.
		EXPECT_STREQ((const char*)replaced, "abcdefghijk");

		// The flattened bytes stay the packed R5 layout.
		BMessage again;
		for (int i = 0; i < 5; i++)
			again.AddData("f", c.type, bytes.data(), c.size);
		// The constant parts add up to 33 and the five items come on top, so int16 gives 43 bytes
		// and a rect 113. Padding kept for alignment in memory must not reach the flattened form,
		// or the sum would be larger.
		EXPECT_EQ(again.FlattenedSize(),
			(ssize_t)(17 + 1 + 4 + 4 + 4 + 1 + 1 + 5 * c.size + 1));
	}
}


// Reads items by casting the pointer from FindData, which works only if the message keeps them
// aligned for their type.
TEST(MessageTest, FoundValuesReadInPlace)
{
	// The BeOS idiom: read the item where it lies, through its own type.
	BMessage message;
	// A one-byte item at the front, which would push the later ones off their alignment in a
	// packed layout.
	message.AddInt8("pad", 1);
	message.AddRect("frame", BRect(1, 2, 3, 4));
	message.AddRect("frame", BRect(5, 6, 7, 8));
	message.AddInt64("big", -5);
	message.AddDouble("d", 2.5);
	message.AddMessenger("m", BMessenger());

	const void* data;
	ssize_t size;
	ASSERT_EQ(message.FindData("frame", B_RECT_TYPE, 1, &data, &size), B_OK);
	EXPECT_EQ(*(const BRect*)data, BRect(5, 6, 7, 8));
	ASSERT_EQ(message.FindData("big", B_INT64_TYPE, &data, &size), B_OK);
	EXPECT_EQ(*(const int64*)data, -5);
	ASSERT_EQ(message.FindData("d", B_DOUBLE_TYPE, &data, &size), B_OK);
	EXPECT_EQ(*(const double*)data, 2.5);
	ASSERT_EQ(message.FindData("m", B_MESSENGER_TYPE, &data, &size), B_OK);
	EXPECT_TRUE(*(const BMessenger*)data == BMessenger());
}


// Covers the finders that return the value itself. They have no status to report, so a caller
// cannot tell a stored zero from a missing item.
TEST(MessageTest, OlderFindersReturnTheItemOrZero)
{
	BMessage message;
	message.AddRect("rect", BRect(1, 2, 3, 4));
	message.AddPoint("point", BPoint(5, 6));
	message.AddString("string", "zero");
	message.AddString("string", "one");
	message.AddInt8("int8", -8);
	message.AddInt16("int16", -16);
	message.AddInt32("int32", -32);
	message.AddInt32("int32", 33);
	message.AddInt64("int64", -64);
	message.AddBool("bool", true);
	message.AddFloat("float", 1.5f);
	message.AddDouble("double", 2.25);

	EXPECT_EQ(message.FindRect("rect"), BRect(1, 2, 3, 4));
	EXPECT_EQ(message.FindPoint("point"), BPoint(5, 6));
	EXPECT_STREQ(message.FindString("string"), "zero");
	EXPECT_STREQ(message.FindString("string", 1), "one");
	EXPECT_EQ(message.FindInt8("int8"), -8);
	EXPECT_EQ(message.FindInt16("int16"), -16);
	EXPECT_EQ(message.FindInt32("int32"), -32);
	EXPECT_EQ(message.FindInt32("int32", 1), 33);
	EXPECT_EQ(message.FindInt64("int64"), -64);
	EXPECT_TRUE(message.FindBool("bool"));
	EXPECT_EQ(message.FindFloat("float"), 1.5f);
	EXPECT_EQ(message.FindDouble("double"), 2.25);

	// Absent, another type, or past the last item.
	EXPECT_EQ(message.FindString("absent"), nullptr);
	// The name exists but holds int32 items, and a number is not turned into text. In the same way
	// FindDouble below does not convert the stored float 1.5.
	EXPECT_EQ(message.FindString("int32"), nullptr);
	EXPECT_EQ(message.FindString("string", 2), nullptr);
	EXPECT_EQ(message.FindInt32("int32", 2), 0);
	EXPECT_EQ(message.FindInt32("string"), 0);
	EXPECT_FALSE(message.FindBool("absent"));
	EXPECT_EQ(message.FindDouble("float"), 0.0);
	EXPECT_EQ(message.FindPoint("rect"), BPoint());
	EXPECT_EQ(message.FindRect("absent"), BRect());
}


TEST(MessageTest, SystemCodesAreAnUnderscoreAndThreeCapitals)
{
	struct Case {
		uint32 what;
		bool system;
	};
	// Near misses next to real system codes: lower-case letters, a digit in last place, and an
	// underscore that is not in front.
	const Case cases[] = {
		{B_QUIT_REQUESTED, true},
		{B_KEY_DOWN, true},
		{B_MOUSE_MOVED, true},
		{'_abc', false},
		{'_AB1', false},
		{'A_BC', false},
		{B_COPY, false},
		{0, false},
	};
	for (const Case& c : cases)
		EXPECT_EQ(BMessage(c.what).IsSystem(), c.system) << std::hex << c.what;
}


namespace {

// A flattenable pair of numbers; its type code and fixed size are set per
// test, and it also reads an older type.
class Pair : public BFlattenable {
public:
	// The defaults make an empty pair that tests use as the target of a find.
	Pair(int32 first = 0, int32 second = 0, bool fixedSize = true)
		: a(first),
		  b(second),
		  fixed(fixedSize)
	{
	}

	bool
	IsFixedSize() const override
	{
		// Chosen per object, so the same class can fill a fixed-size or a variable-size field.
		return fixed;
	}
	type_code
	TypeCode() const override
	{
		// The same for every Pair; of the two properties, only the fixed size is set by the
		// constructor.
		return 'PAIR';
	}
	ssize_t
	FlattenedSize() const override
	{
		return 8;
	}

	status_t
	Flatten(void* buffer, ssize_t size) const override
	{
		// Refuses a short buffer before writing to it, so nothing is left half written.
		if (size < 8)
			return B_NO_MEMORY;
		memcpy(buffer, &a, 4);
		memcpy((char*)buffer + 4, &b, 4);
		return B_OK;
	}

	bool
	AllowsTypeCode(type_code code) const override
	{
		// Lets FindFlat read fields stored under the older code, while new ones are written as
		// 'PAIR'.
		return code == 'PAIR' || code == 'OLDP';
	}

	status_t
	Unflatten(type_code, const void* buffer, ssize_t size) override
	{
		// Needs exactly the eight bytes that Flatten writes and leaves both numbers as they were
		// otherwise. The type code is ignored, as both accepted types share one layout.
		if (size != 8)
			return B_BAD_VALUE;
		memcpy(&a, buffer, 4);
		memcpy(&b, (const char*)buffer + 4, 4);
		return B_OK;
	}

	int32 a;
	int32 b;
	// Not part of the flattened bytes, so reading an item back does not change it.
	bool fixed;
};

} // namespace


// Runs a flattenable object through add, find, replace and a flattened round trip, once as a
// fixed-size and once as a variable-size field, and then reads an item stored under the older
// type.
TEST(MessageTest, FlattenableObjectsGoInAndComeBack)
{
	for (bool fixed : {true, false}) {
		SCOPED_TRACE(fixed ? "fixed size" : "variable size");
		BMessage message;
		Pair first(1, 2, fixed);
		Pair second(3, 4, fixed);
		ASSERT_EQ(message.AddFlat("pair", &first), B_OK);
		ASSERT_EQ(message.AddFlat("pair", &second), B_OK);
		type_code type = 0;
		// Starts as the opposite of what is expected, so the check fails if GetInfo does not write
		// it.
		bool fixedSize = !fixed;
		EXPECT_EQ(message.GetInfo("pair", &type, &fixedSize), B_OK);
		EXPECT_EQ(type, (type_code)'PAIR');
		EXPECT_EQ(fixedSize, fixed);
		EXPECT_TRUE(message.HasFlat("pair", 1, &first));
		EXPECT_FALSE(message.HasFlat("pair", 2, &first));

		// Made with the default fixed size in both passes, so a find must also work when the
		// target's setting differs from the field's.
		Pair found;
		EXPECT_EQ(message.FindFlat("pair", 1, &found), B_OK);
		EXPECT_EQ(found.a, 3);
		EXPECT_EQ(found.b, 4);
		Pair replacement(5, 6, fixed);
		EXPECT_EQ(message.ReplaceFlat("pair", 0, &replacement), B_OK);
		EXPECT_EQ(message.ReplaceFlat("pair", 2, &replacement), B_BAD_INDEX);

		// Through the flattened form and back.
		std::vector<char> flat(message.FlattenedSize());
		ASSERT_EQ(message.Flatten(flat.data(), (ssize_t)flat.size()), B_OK);
		BMessage read;
		ASSERT_EQ(read.Unflatten(flat.data(), (ssize_t)flat.size()), B_OK);
		EXPECT_EQ(read.FindFlat("pair", &found), B_OK);
		// Item 0 was replaced by (5, 6) before flattening, so these values show that the
		// replacement reached the flattened form.
		EXPECT_EQ(found.a, 5);
		EXPECT_EQ(found.b, 6);

		EXPECT_EQ(read.FindFlat("absent", &found), B_NAME_NOT_FOUND);
		EXPECT_EQ(read.FindFlat("pair", 2, &found), B_BAD_INDEX);
		read.AddInt32("number", 1);
		// B_INT32_TYPE is not among the codes that Pair allows, so the object is not offered the
		// bytes.
		EXPECT_EQ(read.FindFlat("number", &found), B_BAD_TYPE);
		EXPECT_FALSE(read.HasFlat("number", &found));
		EXPECT_EQ(read.AddFlat("number", &first), B_BAD_TYPE);
	}

	// An older type the object allows is read as well.
	BMessage message;
	int32 old[2] = {7, 8};
	// Stored as raw bytes under the old code, since AddFlat would use the object's own code,
	// 'PAIR'.
	message.AddData("old", 'OLDP', old, sizeof(old));
	Pair found;
	EXPECT_EQ(message.FindFlat("old", &found), B_OK);
	EXPECT_EQ(found.b, 8);
	EXPECT_EQ(message.AddFlat("x", nullptr), B_BAD_VALUE);
	EXPECT_EQ(message.FindFlat("old", nullptr), B_BAD_VALUE);
}
