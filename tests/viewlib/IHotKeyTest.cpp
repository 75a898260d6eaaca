/*
 * IHotKey matches a key-down message only when the modifiers, the key code
 * and the raw character are all present and all equal, every modifier bit
 * counted.
 */
#include "IHotKey.h"

#include <optional>

#include <AppDefs.h>
#include <InterfaceDefs.h>
#include <Message.h>

#include <gtest/gtest.h>

namespace {

// An unset optional leaves the field out of the message, which is not the same as a field holding
// 0: {0, 0, 0} still builds three fields, std::nullopt drops one.
struct KeyDown {
	std::optional<int32> modifiers;
	std::optional<int32> key;
	std::optional<int32> rawChar;
};


BMessage
MakeKeyDown(const KeyDown& fields)
{
	BMessage message(B_KEY_DOWN);
	if (fields.modifiers)
		message.AddInt32("modifiers", *fields.modifiers);
	if (fields.key)
		message.AddInt32("key", *fields.key);
	if (fields.rawChar)
		message.AddInt32("raw_char", *fields.rawChar);
	return message;
}


struct MatchCase {
	const char* what;
	IHotKey hotKey;
	KeyDown message;
	bool matches;
};

// Left shift held: the generic bit and its side bit.
const int32 kLeftShift = B_SHIFT_KEY | B_LEFT_SHIFT_KEY;
// Shares B_SHIFT_KEY with kLeftShift and differs only in the side bit, so a comparison that masked
// the side bits would take the two for equal.
const int32 kRightShift = B_SHIFT_KEY | B_RIGHT_SHIFT_KEY;
const int32 kCommand = B_COMMAND_KEY | B_LEFT_COMMAND_KEY;

// An all-zero hot key matches nothing, not even a message whose three fields are all 0, yet one
// nonzero value is enough to make it live: IHotKey(0, 0, 'a') matches {0, 0, 'a'}. From "recorded
// with caps lock" down, each row spoils a single value or field of an otherwise equal pair, so a
// failing row points at the comparison that broke.
const MatchCase kMatchCases[] = {
	{"empty hot key, empty message", IHotKey(0, 0, 0), {0, 0, 0}, false},
	{"empty hot key, real key", IHotKey(0, 0, 0), {kCommand, 0x3c, 'a'}, false},
	{"same key", IHotKey(kCommand, 0x3c, 'a'), {kCommand, 0x3c, 'a'}, true},
	{"character only is not empty", IHotKey(0, 0, 'a'), {0, 0, 'a'}, true},
	{"recorded with caps lock, pressed without",
		IHotKey(kCommand | B_CAPS_LOCK, 0x3c, 'a'), {kCommand, 0x3c, 'a'},
		false},
	{"recorded without caps lock, pressed with", IHotKey(kCommand, 0x3c, 'a'),
		{kCommand | B_CAPS_LOCK, 0x3c, 'a'}, false},
	{"num lock counts too", IHotKey(kCommand, 0x3c, 'a'),
		{kCommand | B_NUM_LOCK, 0x3c, 'a'}, false},
	{"left shift against right shift", IHotKey(kLeftShift, 0x3c, 'A'),
		{kRightShift, 0x3c, 'A'}, false},
	{"other key code", IHotKey(kCommand, 0x3c, 'a'), {kCommand, 0x3d, 'a'},
		false},
	{"other character", IHotKey(kCommand, 0x3c, 'a'), {kCommand, 0x3c, 'b'},
		false},
	{"no raw_char", IHotKey(kCommand, 0x3c, 'a'),
		{kCommand, 0x3c, std::nullopt}, false},
	{"no modifiers", IHotKey(0, 0x3c, 'a'), {std::nullopt, 0x3c, 'a'}, false},
	{"no key", IHotKey(kCommand, 0x3c, 'a'), {kCommand, std::nullopt, 'a'},
		false},
};


TEST(IHotKey, MatchingTable)
{
	for (const MatchCase& c : kMatchCases) {
		SCOPED_TRACE(c.what);
		BMessage message = MakeKeyDown(c.message);
		EXPECT_EQ(c.hotKey.IsMatching(&message), c.matches);
	}
}


TEST(IHotKey, FieldOfAnotherTypeDoesNotMatch)
{
	IHotKey hotKey(kCommand, 0x3c, 'a');
	BMessage message(B_KEY_DOWN);
	message.AddInt32("modifiers", kCommand);
	message.AddInt32("key", 0x3c);
	// Name and value agree with the hot key; only the type is int8 instead of int32, and that
	// counts as no match.
	message.AddInt8("raw_char", 'a');
	EXPECT_FALSE(hotKey.IsMatching(&message));
}


TEST(IHotKey, SetKeyReplacesAllThreeValues)
{
	IHotKey hotKey(kCommand, 0x3c, 'a');
	hotKey.SetKey(B_CONTROL_KEY, 0x02, '1');
	EXPECT_EQ(hotKey.modifiers, B_CONTROL_KEY);
	EXPECT_EQ(hotKey.key, 0x02);
	EXPECT_EQ(hotKey.rawChar, '1');

	// The two messages differ in all three values.
	BMessage old = MakeKeyDown({kCommand, 0x3c, 'a'});
	BMessage fresh = MakeKeyDown({B_CONTROL_KEY, 0x02, '1'});
	EXPECT_FALSE(hotKey.IsMatching(&old));
	EXPECT_TRUE(hotKey.IsMatching(&fresh));

	// Setting zeros returns the hot key to the empty state, in which no message matches.
	hotKey.SetKey(0, 0, 0);
	EXPECT_FALSE(hotKey.IsMatching(&fresh));
}

} // namespace
