/*
 * Key translation of the GTK host: key numbers, modifier bits with sides and
 * locks, the characters of a press, and the messages a key sequence makes.
 */
#include "host/GtkKeyboard.h"

#include <gdk/gdk.h>
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include <memory>

#include <AppDefs.h>
#include <Message.h>

namespace {

using Input = GtkKeyboard::Input;
using Output = GtkKeyboard::Output;

// Builds the event a test feeds to the keyboard. An unmodified of 0 means that the modifiers do
// not change the symbol, so Key(10, GDK_KEY_1, 0, GDK_CONTROL_MASK) has GDK_KEY_1 in both fields.
// Lock flags and the Latin symbol keep the defaults of Input; a test that needs them sets them
// afterwards.
Input
Key(uint16 keycode, uint32 keyval, uint32 unmodified = 0, uint32 state = 0)
{
	Input input;
	input.keycode = keycode;
	input.keyval = keyval;
	input.unmodifiedKeyval = unmodified != 0 ? unmodified : keyval;
	input.state = state;
	return input;
}


// input on a layout without Latin letters, whose key has latin in another.
Input
Latin(Input input, uint32 latin)
{
	input.latinKeyval = latin;
	return input;
}


// Reads one key out of the states array, whose bits run from the highest down within a byte. Key
// 0x3c is 60: byte 60 / 8 = 7, bit 7 - 60 % 8 = 3, so mask 0x08. The key map given to
// SetKeysDown() is indexed by keycode and runs from the lowest bit up, so the two must not share
// this helper.
bool
StateBit(const Output& out, int32 key)
{
	return (out.states[key / 8] & (1 << (7 - key % 8))) != 0;
}


// One row of the key table: the keycode and symbol going in, the platform's key number coming out.
struct KeyCase {
	uint16 keycode;
	uint32 keyval;
	// Expected number; 0 stands for a key that has none.
	int32 key;
};


// The keycode alone does not settle the number: 107 is 0x0e as Print but 0x7e as Sys_Req, and 127
// is 0x10 as Pause but 0x7f as Break. The symbol alone does not either: keycode 300 with the
// symbol "a" must give 0. Cut down to eight bits, 300 would become 44, which lies in the letter
// row between 38 and 46.
TEST(GtkKeyboardTest, KeycodesMapToPhysicalKeyNumbers)
{
	const KeyCase cases[] = {
		{9, GDK_KEY_Escape, 0x01},
		{67, GDK_KEY_F1, 0x02},
		{76, GDK_KEY_F10, 0x0b},
		{95, GDK_KEY_F11, 0x0c},
		{96, GDK_KEY_F12, 0x0d},
		{107, GDK_KEY_Print, 0x0e},
		{107, GDK_KEY_Sys_Req, 0x7e},
		{78, GDK_KEY_Scroll_Lock, 0x0f},
		{127, GDK_KEY_Pause, 0x10},
		{127, GDK_KEY_Break, 0x7f},
		{49, GDK_KEY_grave, 0x11},
		{10, GDK_KEY_1, 0x12},
		{19, GDK_KEY_0, 0x1b},
		{21, GDK_KEY_equal, 0x1d},
		{22, GDK_KEY_BackSpace, 0x1e},
		{118, GDK_KEY_Insert, 0x1f},
		{112, GDK_KEY_Page_Up, 0x21},
		{77, GDK_KEY_Num_Lock, 0x22},
		{106, GDK_KEY_KP_Divide, 0x23},
		{82, GDK_KEY_KP_Subtract, 0x25},
		{23, GDK_KEY_Tab, 0x26},
		{24, GDK_KEY_q, 0x27},
		{33, GDK_KEY_p, 0x30},
		{51, GDK_KEY_backslash, 0x33},
		{119, GDK_KEY_Delete, 0x34},
		{117, GDK_KEY_Page_Down, 0x36},
		{79, GDK_KEY_KP_7, 0x37},
		{86, GDK_KEY_KP_Add, 0x3a},
		{66, GDK_KEY_Caps_Lock, 0x3b},
		{38, GDK_KEY_a, 0x3c},
		{46, GDK_KEY_l, 0x44},
		{48, GDK_KEY_apostrophe, 0x46},
		{36, GDK_KEY_Return, 0x47},
		{84, GDK_KEY_KP_5, 0x49},
		{50, GDK_KEY_Shift_L, 0x4b},
		{52, GDK_KEY_z, 0x4c},
		{58, GDK_KEY_m, 0x52},
		{61, GDK_KEY_slash, 0x55},
		{62, GDK_KEY_Shift_R, 0x56},
		{111, GDK_KEY_Up, 0x57},
		{87, GDK_KEY_KP_1, 0x58},
		{104, GDK_KEY_KP_Enter, 0x5b},
		{37, GDK_KEY_Control_L, 0x5c},
		{64, GDK_KEY_Alt_L, 0x5d},
		{65, GDK_KEY_space, 0x5e},
		{108, GDK_KEY_ISO_Level3_Shift, 0x5f},
		{105, GDK_KEY_Control_R, 0x60},
		{113, GDK_KEY_Left, 0x61},
		{116, GDK_KEY_Down, 0x62},
		{114, GDK_KEY_Right, 0x63},
		{90, GDK_KEY_KP_0, 0x64},
		{91, GDK_KEY_KP_Decimal, 0x65},
		{133, GDK_KEY_Super_L, 0x66},
		{134, GDK_KEY_Super_R, 0x67},
		{135, GDK_KEY_Menu, 0x68},
		{94, GDK_KEY_less, 0x69},
		{125, GDK_KEY_KP_Equal, 0x6a},
		// No number on the platform.
		{191, GDK_KEY_F13, 0},
		{121, GDK_KEY_AudioMute, 0},
		{300, GDK_KEY_a, 0},
	};
	for (const KeyCase& c : cases) {
		EXPECT_EQ(c.key, GtkKeyboard::KeyFor(c.keycode, c.keyval))
			<< "keycode " << c.keycode;
	}
}


// One key press on a keyboard with nothing held, and what must come out of it.
struct CharCase {
	const char* name;
	Input input;
	GtkKeyboard::Kind kind;
	// The text typed, as UTF-8, after Shift, Control or num lock had their effect; empty for a key
	// that types nothing.
	std::string bytes;
	// The character without modifiers, as a code point: Shift+A has bytes "A" but 'a' here. On a
	// key without Latin letters, Command or Control turns it into the Latin letter, so that
	// shortcuts match: 0x439 becomes 'q'.
	int32 rawChar;
};


// Control keeps the low five bits of a letter: 'c' is 0x63 and gives 0x03, and the Latin 'q'
// behind a Cyrillic key is 0x71 and gives 0x11. A digit is left alone. Command changes no bytes,
// so the Cyrillic key still types its own letter and differs only in the raw character.
TEST(GtkKeyboardTest, PressesCarryTheirCharacters)
{
	const CharCase cases[] = {
		{"letter", Key(38, GDK_KEY_a), GtkKeyboard::kKeyDown, "a", 'a'},
		{"shifted letter", Key(38, GDK_KEY_A, GDK_KEY_a, GDK_SHIFT_MASK),
			GtkKeyboard::kKeyDown, "A", 'a'},
		{"shifted comma", Key(59, GDK_KEY_less, GDK_KEY_comma, GDK_SHIFT_MASK),
			GtkKeyboard::kKeyDown, "<", ','},
		{"enter", Key(36, GDK_KEY_Return), GtkKeyboard::kKeyDown, "\n", 10},
		{"keypad enter", Key(104, GDK_KEY_KP_Enter), GtkKeyboard::kKeyDown,
			"\n", 10},
		{"escape", Key(9, GDK_KEY_Escape), GtkKeyboard::kKeyDown, "\x1b", 0x1b},
		{"backspace", Key(22, GDK_KEY_BackSpace), GtkKeyboard::kKeyDown, "\x08",
			8},
		{"tab", Key(23, GDK_KEY_Tab), GtkKeyboard::kKeyDown, "\t", 9},
		{"left", Key(113, GDK_KEY_Left), GtkKeyboard::kKeyDown, "\x1c", 0x1c},
		{"right", Key(114, GDK_KEY_Right), GtkKeyboard::kKeyDown, "\x1d", 0x1d},
		{"up", Key(111, GDK_KEY_Up), GtkKeyboard::kKeyDown, "\x1e", 0x1e},
		{"down", Key(116, GDK_KEY_Down), GtkKeyboard::kKeyDown, "\x1f", 0x1f},
		{"home", Key(110, GDK_KEY_Home), GtkKeyboard::kKeyDown, "\x01", 1},
		{"end", Key(115, GDK_KEY_End), GtkKeyboard::kKeyDown, "\x04", 4},
		{"page up", Key(112, GDK_KEY_Page_Up), GtkKeyboard::kKeyDown, "\x0b",
			0x0b},
		{"page down", Key(117, GDK_KEY_Page_Down), GtkKeyboard::kKeyDown,
			"\x0c", 0x0c},
		{"insert", Key(118, GDK_KEY_Insert), GtkKeyboard::kKeyDown, "\x05", 5},
		{"delete", Key(119, GDK_KEY_Delete), GtkKeyboard::kKeyDown, "\x7f",
			0x7f},
		{"F5", Key(71, GDK_KEY_F5), GtkKeyboard::kKeyDown, "\x10", 0x10},
		{"F12", Key(96, GDK_KEY_F12), GtkKeyboard::kKeyDown, "\x10", 0x10},
		{"pause", Key(127, GDK_KEY_Pause), GtkKeyboard::kKeyDown, "\x10", 0x10},
		{"control I is a tab", Key(31, GDK_KEY_i, GDK_KEY_i, GDK_CONTROL_MASK),
			GtkKeyboard::kKeyDown, "\t", 'i'},
		{"control C", Key(54, GDK_KEY_c, GDK_KEY_c, GDK_CONTROL_MASK),
			GtkKeyboard::kKeyDown, "\x03", 'c'},
		{"control bracket", Key(34, GDK_KEY_bracketleft, 0, GDK_CONTROL_MASK),
			GtkKeyboard::kKeyDown, "\x1b", '['},
		{"control digit stays", Key(10, GDK_KEY_1, 0, GDK_CONTROL_MASK),
			GtkKeyboard::kKeyDown, "1", '1'},
		{"command leaves the letter",
			Key(38, GDK_KEY_a, GDK_KEY_a, GDK_MOD1_MASK), GtkKeyboard::kKeyDown,
			"a", 'a'},
		{"keypad without num lock", Key(87, GDK_KEY_KP_End),
			GtkKeyboard::kKeyDown, "\x04", 4},
		{"keypad with num lock", Key(87, GDK_KEY_KP_1, 0, GDK_MOD2_MASK),
			GtkKeyboard::kKeyDown, "1", '1'},
		{"two-byte character", Key(47, GDK_KEY_eacute), GtkKeyboard::kKeyDown,
			"\xc3\xa9", 0xe9},
		{"keypad 5 without num lock", Key(84, GDK_KEY_KP_Begin),
			GtkKeyboard::kUnmappedKeyDown, "", 0},
		{"mute", Key(121, GDK_KEY_AudioMute), GtkKeyboard::kUnmappedKeyDown, "",
			0},
		{"print screen sends no key-down", Key(107, GDK_KEY_Print),
			GtkKeyboard::kNothing, "\x10", 0x10},
		// The Q key of a Russian layout, with a Latin layout beside it.
		{"cyrillic letter", Latin(Key(24, GDK_KEY_Cyrillic_shorti), GDK_KEY_q),
			GtkKeyboard::kKeyDown, "\xd0\xb9", 0x439},
		{"command on a cyrillic key is the latin letter's shortcut",
			Latin(
				Key(24, GDK_KEY_Cyrillic_shorti, 0, GDK_MOD1_MASK), GDK_KEY_q),
			GtkKeyboard::kKeyDown, "\xd0\xb9", 'q'},
		{"control on a cyrillic key types the latin control character",
			Latin(Key(24, GDK_KEY_Cyrillic_shorti, 0, GDK_CONTROL_MASK),
				GDK_KEY_q),
			GtkKeyboard::kKeyDown, "\x11", 'q'},
	};
	for (const CharCase& c : cases) {
		// A new keyboard for each case: many rows use the same keycode and none is released, so a
		// shared one would take later presses for repeats.
		GtkKeyboard keyboard;
		Output out = keyboard.Press(c.input);
		EXPECT_EQ(c.kind, out.kind) << c.name;
		// Checked for kNothing too: Print yields the byte 0x10 although no key-down is to be sent,
		// so the kind, not the bytes, tells whether there is a message.
		EXPECT_EQ(c.bytes, out.bytes) << c.name;
		EXPECT_EQ(c.rawChar, out.rawChar) << c.name;
	}
}


// Follows each modifier through one press and one release. The event state lags behind by one
// event in both directions, so the result has to come from the key itself and not from the state
// alone.
TEST(GtkKeyboardTest, ModifierKeysReportTheirSide)
{
	struct {
		uint16 keycode;
		uint32 keyval;
		// The state bit still set when the key is released; 0 for Menu, which is followed without
		// any state bit.
		uint32 mask;
		// The low byte names the modifier and the high byte its side: both Shift keys have 0x01,
		// with 0x0100 for the left and 0x0200 for the right. Menu has no side. The symbol decides
		// which modifier a key is: keycode 108 gives 0x0802 as Alt_R but 0x8040 as the level-three
		// shift, and keycode 66, the Caps Lock key, can be the left Option.
		uint32 bits;
	} cases[] = {
		{50, GDK_KEY_Shift_L, GDK_SHIFT_MASK, 0x0101},
		{62, GDK_KEY_Shift_R, GDK_SHIFT_MASK, 0x0201},
		{64, GDK_KEY_Alt_L, GDK_MOD1_MASK, 0x0402},
		{108, GDK_KEY_Alt_R, GDK_MOD1_MASK, 0x0802},
		{108, GDK_KEY_ISO_Level3_Shift, GDK_MOD5_MASK, 0x8040},
		{66, GDK_KEY_ISO_Level3_Shift, GDK_MOD5_MASK, 0x4040},
		{37, GDK_KEY_Control_L, GDK_CONTROL_MASK, 0x1004},
		{105, GDK_KEY_Control_R, GDK_CONTROL_MASK, 0x2004},
		{133, GDK_KEY_Super_L, GDK_MOD4_MASK, 0x4040},
		{134, GDK_KEY_Super_R, GDK_MOD4_MASK, 0x8040},
		{135, GDK_KEY_Menu, 0, 0x80},
	};
	for (const auto& c : cases) {
		GtkKeyboard keyboard;
		// The press of a modifier comes with a state that lacks it.
		Output press = keyboard.Press(Key(c.keycode, c.keyval));
		EXPECT_EQ(GtkKeyboard::kModifiersChanged, press.kind);
		EXPECT_EQ(c.bits, press.modifiers) << "keycode " << c.keycode;
		EXPECT_EQ(0u, press.oldModifiers);
		// Symbol 0 is enough here, since the states array goes by the physical key, whatever
		// modifier the layout makes of it.
		EXPECT_TRUE(StateBit(press, GtkKeyboard::KeyFor(c.keycode, 0)));

		// Its release comes with a state that still has it.
		Output release = keyboard.Release(Key(c.keycode, c.keyval, 0, c.mask));
		EXPECT_EQ(GtkKeyboard::kModifiersChanged, release.kind);
		EXPECT_EQ(c.bits, release.oldModifiers);
		EXPECT_EQ(0u, release.modifiers) << "keycode " << c.keycode;
		EXPECT_FALSE(StateBit(release, GtkKeyboard::KeyFor(c.keycode, 0)));
	}
}


// One keyboard carries the whole sequence, so each output depends on the keys pressed before it.
TEST(GtkKeyboardTest, ModifiersFollowAKeySequence)
{
	GtkKeyboard keyboard;
	keyboard.Press(Key(62, GDK_KEY_Shift_R));
	keyboard.Press(Key(37, GDK_KEY_Control_L, 0, GDK_SHIFT_MASK));

	// Shift and Control together: Control wins for the bytes, 'A' being 0x41 and its low five bits
	// 0x01, while the raw character stays the plain 'a'.
	Output letter = keyboard.Press(
		Key(38, GDK_KEY_A, GDK_KEY_a, GDK_SHIFT_MASK | GDK_CONTROL_MASK));
	EXPECT_EQ(GtkKeyboard::kKeyDown, letter.kind);
	EXPECT_EQ(0x3cu, (uint32)letter.key);
	EXPECT_EQ(0x0201u | 0x1004u, letter.modifiers);
	EXPECT_EQ("\x01", letter.bytes);
	EXPECT_EQ('a', letter.rawChar);
	EXPECT_TRUE(StateBit(letter, 0x56));
	EXPECT_TRUE(StateBit(letter, 0x5c));
	EXPECT_TRUE(StateBit(letter, 0x3c));
	// Only the right Shift is down. The general Shift bit in the modifiers must not mark the left
	// key as held.
	EXPECT_FALSE(StateBit(letter, 0x4b));

	Output up = keyboard.Release(
		Key(38, GDK_KEY_A, GDK_KEY_a, GDK_SHIFT_MASK | GDK_CONTROL_MASK));
	EXPECT_EQ(GtkKeyboard::kKeyUp, up.kind);
	EXPECT_FALSE(StateBit(up, 0x3c));

	// The state still claims Shift, but this event is Shift going up, so 0x0201 drops out and left
	// Control's 0x1004 remains.
	Output shiftUp = keyboard.Release(
		Key(62, GDK_KEY_Shift_R, 0, GDK_SHIFT_MASK | GDK_CONTROL_MASK));
	EXPECT_EQ(0x1004u, shiftUp.modifiers);
}


// Tracking knows the side of a modifier, the event state knows whether it is held at all. Where
// they disagree on an ordinary key, the state wins.
TEST(GtkKeyboardTest, StateCorrectsWhatTrackingMissed)
{
	GtkKeyboard keyboard;
	// Shift held since before the window had the focus: only the state
	// knows it, and the side is unknown.
	Output held = keyboard.Press(Key(38, GDK_KEY_A, GDK_KEY_a, GDK_SHIFT_MASK));
	// With no side known, the left one is reported.
	EXPECT_EQ(0x0101u, held.modifiers);

	// Shift released in another window: tracking still has it down, the
	// state of the next key says otherwise.
	keyboard.Press(Key(62, GDK_KEY_Shift_R));
	Output after = keyboard.Press(Key(39, GDK_KEY_s));
	// Without the correction, the right Shift would still be reported as 0x0201 and stay stuck
	// until it was pressed and released again.
	EXPECT_EQ(0u, after.modifiers);
	EXPECT_EQ("s", after.bytes);
}


// Locks come in as flags of the event, not as tracked key presses. Caps is 0x08, num 0x20 and
// scroll 0x10, together 0x38.
TEST(GtkKeyboardTest, LocksSetTheirBitsAndStates)
{
	GtkKeyboard keyboard;
	Input input = Key(38, GDK_KEY_A, GDK_KEY_a, GDK_LOCK_MASK);
	input.capsLock = true;
	input.numLock = true;
	input.scrollLock = true;
	Output out = keyboard.Press(input);
	EXPECT_EQ(0x08u | 0x20u | 0x10u, out.modifiers);
	EXPECT_EQ("A", out.bytes);
	EXPECT_EQ('a', out.rawChar);
	// For the lock keys the states show the lock being on: none of these three keys was pressed
	// here.
	EXPECT_TRUE(StateBit(out, 0x3b));
	EXPECT_TRUE(StateBit(out, 0x22));
	EXPECT_TRUE(StateBit(out, 0x0f));

	// Only num lock, the second argument, stays on, so 0x38 shrinks to 0x20 and a change is
	// reported. The same call again finds nothing new and must yield no message.
	Output off = keyboard.LocksChanged(false, true, false);
	EXPECT_EQ(GtkKeyboard::kModifiersChanged, off.kind);
	EXPECT_EQ(0x20u, off.modifiers);
	EXPECT_FALSE(StateBit(off, 0x3b));
	EXPECT_EQ(
		GtkKeyboard::kNothing, keyboard.LocksChanged(false, true, false).kind);
}


// A press of a key that is already down counts as a repeat; a release sets the count back to 0.
TEST(GtkKeyboardTest, AutoRepeatCountsAndRestarts)
{
	GtkKeyboard keyboard;
	EXPECT_EQ(0, keyboard.Press(Key(38, GDK_KEY_a)).repeat);
	EXPECT_EQ(1, keyboard.Press(Key(38, GDK_KEY_a)).repeat);
	EXPECT_EQ(2, keyboard.Press(Key(38, GDK_KEY_a)).repeat);
	keyboard.Release(Key(38, GDK_KEY_a));
	EXPECT_EQ(0, keyboard.Press(Key(38, GDK_KEY_a)).repeat);

	// A held modifier repeating changes nothing.
	keyboard.Press(Key(50, GDK_KEY_Shift_L));
	// The state now includes Shift, as it does for a real repeat, and the modifiers are the same
	// as before, so there is nothing to report.
	EXPECT_EQ(GtkKeyboard::kNothing,
		keyboard.Press(Key(50, GDK_KEY_Shift_L, 0, GDK_SHIFT_MASK)).kind);
}


// Releases that happen without the focus never arrive, so tracking is emptied when the focus goes
// and filled from the server's key map when it returns.
TEST(GtkKeyboardTest, FocusLossAndKeyMapSeedTracking)
{
	GtkKeyboard keyboard;
	keyboard.Press(Key(38, GDK_KEY_a));
	keyboard.FocusLost();
	// No release came in between; without FocusLost() this would be repeat 1.
	EXPECT_EQ(0, keyboard.Press(Key(38, GDK_KEY_a)).repeat);

	// Right Control (keycode 105) down in the server's key map.
	uint8 keymap[32] = {};
	// The map has one bit for each of 256 keycodes, lowest bit first: keycode 105 is byte 13, mask
	// 0x02.
	keymap[105 / 8] |= 1 << (105 % 8);
	keyboard.SetKeysDown(keymap);
	// The state supplies Control, the seeded key supplies the right side.
	EXPECT_EQ(
		0x2004u, keyboard.Modifiers(GDK_CONTROL_MASK, false, false, false));
	// With an empty state the seeded key counts for nothing, as the state has the last word.
	EXPECT_EQ(0u, keyboard.Modifiers(0, false, false, false));
}


// AltGr is the level-three shift of the layout, not Alt: Option, and what
// it types is a character. The same keycode is Command where the layout
// makes it Alt, and no modifier at all where it is the Compose key.
TEST(GtkKeyboardTest, AltGrIsOptionAndTypesCharacters)
{
	// Shared by all layouts below, so each part has to let go of its keys before the next one uses
	// keycode 108 with another symbol.
	GtkKeyboard keyboard;
	// German: AltGr+Q is "@".
	Output altGr = keyboard.Press(Key(108, GDK_KEY_ISO_Level3_Shift));
	EXPECT_EQ(GtkKeyboard::kModifiersChanged, altGr.kind);
	EXPECT_EQ(0x8040u, altGr.modifiers);
	Output at = keyboard.Press(Key(24, GDK_KEY_at, GDK_KEY_q, GDK_MOD5_MASK));
	EXPECT_EQ(GtkKeyboard::kKeyDown, at.kind);
	EXPECT_EQ(0x8040u, at.modifiers);
	EXPECT_EQ("@", at.bytes);
	// The raw character comes from the unmodified symbol, so the key is still known as Q although
	// it typed "@".
	EXPECT_EQ('q', at.rawChar);
	keyboard.Release(Key(24, GDK_KEY_at, GDK_KEY_q, GDK_MOD5_MASK));
	keyboard.Release(Key(108, GDK_KEY_ISO_Level3_Shift, 0, GDK_MOD5_MASK));

	// Polish: AltGr+A is "ą", with Shift "Ą".
	keyboard.Press(Key(108, GDK_KEY_ISO_Level3_Shift));
	keyboard.Press(Key(50, GDK_KEY_Shift_L, 0, GDK_MOD5_MASK));
	// Option and Shift combine to 0x8141 without suppressing the character: U+0104 is the two
	// bytes c4 84 in UTF-8.
	Output ogonek = keyboard.Press(
		Key(38, GDK_KEY_Aogonek, GDK_KEY_a, GDK_MOD5_MASK | GDK_SHIFT_MASK));
	EXPECT_EQ(0x8040u | 0x0101u, ogonek.modifiers);
	EXPECT_EQ("\xc4\x84", ogonek.bytes);
	// AltGr, Shift and A are still down here. Forgetting them stands in for three releases;
	// otherwise the next press of keycode 108 would find that key already held.
	keyboard.FocusLost();

	// The same key as Alt on another layout, then as Compose.
	Output alt = keyboard.Press(Key(108, GDK_KEY_Alt_R));
	EXPECT_EQ(0x0802u, alt.modifiers);
	keyboard.Release(Key(108, GDK_KEY_Alt_R, 0, GDK_MOD1_MASK));
	Output compose = keyboard.Press(Key(108, GDK_KEY_Multi_key));
	// Compose keeps its physical number 0x5f, but it types nothing and sets no modifier bit.
	EXPECT_EQ(GtkKeyboard::kUnmappedKeyDown, compose.kind);
	EXPECT_EQ(0x5f, compose.key);
	EXPECT_EQ(0u, compose.modifiers);
	keyboard.Release(Key(108, GDK_KEY_Multi_key));

	// AltGr found held at focus-in: the layout's symbol for the keycode
	// says what it is.
	uint8 keymap[32] = {};
	keymap[108 / 8] |= 1 << (108 % 8);
	// The key map holds only keycodes, and this one was last pressed as Compose. The symbol is
	// therefore given before the map is read, so that the held key counts as Option. In the map,
	// 108 is byte 13, mask 0x10.
	keyboard.SetKeySymbol(108, GDK_KEY_ISO_Level3_Shift);
	keyboard.SetKeysDown(keymap);
	EXPECT_EQ(0x8040u, keyboard.Modifiers(GDK_MOD5_MASK, false, false, false));
}


// Every kind of output makes the message of its kind, with exactly the
// fields that kind has.
TEST(GtkKeyboardTest, MessagesCarryTheFieldsOfTheirKind)
{
	// The braces below are evaluated from top to bottom, so each release follows its own press on
	// this one keyboard. Reordering the rows changes what they test.
	GtkKeyboard keyboard;
	struct {
		const char* name;
		Output out;
		uint32 what;
		// Whether the message carries text: raw_char, bytes and byte come together or not at all.
		bool characters;
	} cases[] = {
		{"letter", keyboard.Press(Key(38, GDK_KEY_a)), B_KEY_DOWN, true},
		{"letter up", keyboard.Release(Key(38, GDK_KEY_a)), B_KEY_UP, true},
		{"mute", keyboard.Press(Key(121, GDK_KEY_AudioMute)),
			B_UNMAPPED_KEY_DOWN, false},
		{"mute up", keyboard.Release(Key(121, GDK_KEY_AudioMute)),
			B_UNMAPPED_KEY_UP, false},
		{"dead key", keyboard.Press(Key(21, GDK_KEY_dead_acute)),
			B_UNMAPPED_KEY_DOWN, false},
		{"shift", keyboard.Press(Key(50, GDK_KEY_Shift_L)), B_MODIFIERS_CHANGED,
			false},
	};
	for (const auto& c : cases) {
		// Takes over the message and frees it at the end of the turn; the states pointer found
		// below points into it and must not outlive it.
		std::unique_ptr<BMessage> message(c.out.Message());
		ASSERT_NE(message, nullptr) << c.name;
		EXPECT_EQ(c.what, message->what) << c.name;
		EXPECT_TRUE(message->HasInt64("when")) << c.name;
		EXPECT_TRUE(message->HasInt32("modifiers")) << c.name;
		const void* states = nullptr;
		ssize_t size = 0;
		EXPECT_EQ(
			B_OK, message->FindData("states", B_UINT8_TYPE, &states, &size))
			<< c.name;
		// 16 bytes are 128 bits, enough for key numbers up to 0x7f, which is Break.
		EXPECT_EQ(16, size) << c.name;
		// A modifier change names the old modifiers in place of a key; every other kind here names
		// the key, even when it types nothing.
		bool change = c.what == B_MODIFIERS_CHANGED;
		EXPECT_EQ(!change, message->HasInt32("key")) << c.name;
		EXPECT_EQ(change, message->HasInt32("be:old_modifiers")) << c.name;
		EXPECT_EQ(c.characters, message->HasInt32("raw_char")) << c.name;
		EXPECT_EQ(c.characters, message->HasString("bytes")) << c.name;
		EXPECT_EQ(c.characters, message->HasInt8("byte")) << c.name;
	}
	// An output of kind kNothing makes no message, so a caller must expect null from Message().
	Output print = keyboard.Press(Key(107, GDK_KEY_Print));
	EXPECT_EQ(nullptr, print.Message());
}

} // namespace
