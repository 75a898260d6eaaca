/*
 * The US key map of the headless host.
 */
#include "host/HeadlessKeyMap.h"

#include <ctype.h>

#include <InterfaceDefs.h>

namespace {

// Works out what a key press yields on a US keyboard, and which key yields a wanted character,
// from constant tables with no state kept between calls. Translate tries modifiers, locks, the
// silent key, function keys, fixed keys, the keypad and printable keys in that order, and the
// first match returns. KeyForSideBit and KeyForChar search some of the same tables backwards, so
// an edited entry can change both directions, and the order of entries decides which key wins for
// a character listed twice.
struct KeyEntry {
	int32 key;
	// 0 means no character in that state, as keypad key 0x49 has without Num Lock.
	char normal;
	char shifted;
};

// Keys that type the same character class on every press: printable keys
// with their shifted character.
const KeyEntry kPrintable[] = {
	{0x11, '`', '~'},
	{0x12, '1', '!'},
	{0x13, '2', '@'},
	{0x14, '3', '#'},
	{0x15, '4', '$'},
	{0x16, '5', '%'},
	{0x17, '6', '^'},
	{0x18, '7', '&'},
	{0x19, '8', '*'},
	{0x1a, '9', '('},
	{0x1b, '0', ')'},
	{0x1c, '-', '_'},
	{0x1d, '=', '+'},
	{0x27, 'q', 'Q'},
	{0x28, 'w', 'W'},
	{0x29, 'e', 'E'},
	{0x2a, 'r', 'R'},
	{0x2b, 't', 'T'},
	{0x2c, 'y', 'Y'},
	{0x2d, 'u', 'U'},
	{0x2e, 'i', 'I'},
	{0x2f, 'o', 'O'},
	{0x30, 'p', 'P'},
	{0x31, '[', '{'},
	{0x32, ']', '}'},
	{0x33, '\\', '|'},
	{0x3c, 'a', 'A'},
	{0x3d, 's', 'S'},
	{0x3e, 'd', 'D'},
	{0x3f, 'f', 'F'},
	{0x40, 'g', 'G'},
	{0x41, 'h', 'H'},
	{0x42, 'j', 'J'},
	{0x43, 'k', 'K'},
	{0x44, 'l', 'L'},
	{0x45, ';', ':'},
	{0x46, '\'', '"'},
	{0x4c, 'z', 'Z'},
	{0x4d, 'x', 'X'},
	{0x4e, 'c', 'C'},
	{0x4f, 'v', 'V'},
	{0x50, 'b', 'B'},
	{0x51, 'n', 'N'},
	{0x52, 'm', 'M'},
	{0x53, ',', '<'},
	{0x54, '.', '>'},
	{0x55, '/', '?'},
	{0x5e, ' ', ' '},
	{0x23, '/', '/'},
	{0x24, '*', '*'},
	{0x25, '-', '-'},
	{0x3a, '+', '+'},
	{0x69, '\\', '|'},
};

// Keys whose character ignores Shift and Caps Lock.
const KeyEntry kFixed[] = {
	{0x01, B_ESCAPE, B_ESCAPE},
	{0x1e, B_BACKSPACE, B_BACKSPACE},
	{0x1f, B_INSERT, B_INSERT},
	{0x20, B_HOME, B_HOME},
	{0x21, B_PAGE_UP, B_PAGE_UP},
	{0x26, B_TAB, B_TAB},
	{0x34, B_DELETE, B_DELETE},
	{0x35, B_END, B_END},
	{0x36, B_PAGE_DOWN, B_PAGE_DOWN},
	{0x47, B_ENTER, B_ENTER},
	{0x5b, B_ENTER, B_ENTER},
	{0x57, B_UP_ARROW, B_UP_ARROW},
	{0x61, B_LEFT_ARROW, B_LEFT_ARROW},
	{0x62, B_DOWN_ARROW, B_DOWN_ARROW},
	{0x63, B_RIGHT_ARROW, B_RIGHT_ARROW},
	{0x10, B_FUNCTION_KEY, B_FUNCTION_KEY},
};

// The keypad: navigation without Num Lock, digits with it.
const KeyEntry kKeypad[] = {
	{0x37, B_HOME, '7'},
	{0x38, B_UP_ARROW, '8'},
	{0x39, B_PAGE_UP, '9'},
	{0x48, B_LEFT_ARROW, '4'},
	{0x49, 0, '5'},
	{0x4a, B_RIGHT_ARROW, '6'},
	{0x58, B_END, '1'},
	{0x59, B_DOWN_ARROW, '2'},
	{0x5a, B_PAGE_DOWN, '3'},
	{0x64, B_INSERT, '0'},
	{0x65, B_DELETE, '.'},
};

struct ModifierEntry {
	int32 key;
	uint32 bits;
};

// Except for the menu key, an entry joins the generic bit, shared by left and right, with the bit
// of its own side. KeyForSideBit needs the side bit to tell the two keys apart.
const ModifierEntry kModifiers[] = {
	{0x4b, B_SHIFT_KEY | B_LEFT_SHIFT_KEY},
	{0x56, B_SHIFT_KEY | B_RIGHT_SHIFT_KEY},
	{0x5c, B_CONTROL_KEY | B_LEFT_CONTROL_KEY},
	{0x60, B_CONTROL_KEY | B_RIGHT_CONTROL_KEY},
	{0x5d, B_COMMAND_KEY | B_LEFT_COMMAND_KEY},
	{0x5f, B_COMMAND_KEY | B_RIGHT_COMMAND_KEY},
	{0x66, B_OPTION_KEY | B_LEFT_OPTION_KEY},
	{0x67, B_OPTION_KEY | B_RIGHT_OPTION_KEY},
	{0x68, B_MENU_KEY},
};

} // namespace


HeadlessKeyMap::Result
HeadlessKeyMap::Translate(int32 key, uint32 modifiers)
{
	Result result;
	for (const ModifierEntry& entry : kModifiers) {
		if (entry.key == key) {
			result.kind = kModifier;
			result.modifierBits = entry.bits;
			return result;
		}
	}
	if (key == 0x3b || key == 0x22) {
		result.kind = kLock;
		// Only names the lock bit. Whether the lock is on comes in through modifiers, so the
		// caller has to keep that state.
		result.modifierBits = key == 0x3b ? B_CAPS_LOCK : B_NUM_LOCK;
		return result;
	}
	if (key == 0x0e) {
		result.kind = kSilent;
		return result;
	}

	// Only generic bits are tested here: a left or right side bit passed alone changes nothing.
	bool shift = (modifiers & B_SHIFT_KEY) != 0;
	bool caps = (modifiers & B_CAPS_LOCK) != 0;
	bool control = (modifiers & B_CONTROL_KEY) != 0;

	if ((key >= 0x02 && key <= 0x0d) || key == 0x0f) {
		result.kind = key == 0x0f ? kLock : kMapped;
		if (key == 0x0f)
			result.modifierBits = B_SCROLL_LOCK;
		result.rawChar = B_FUNCTION_KEY;
		// These keys share one byte, so a receiver can tell them apart only by key number.
		result.bytes = std::string(1, (char)B_FUNCTION_KEY);
		return result;
	}
	for (const KeyEntry& entry : kFixed) {
		if (entry.key == key) {
			result.kind = kMapped;
			result.rawChar = (uint8)entry.normal;
			result.bytes = std::string(1, entry.normal);
			return result;
		}
	}
	for (const KeyEntry& entry : kKeypad) {
		if (entry.key == key) {
			bool numLock = (modifiers & B_NUM_LOCK) != 0;
			// Shift reverses Num Lock: key 0x37 gives '7' with either one alone, and B_HOME with
			// both or neither.
			char c = numLock != shift ? entry.shifted : entry.normal;
			if (c == 0) {
				result.kind = kUnmapped;
				return result;
			}
			result.kind = kMapped;
			// The raw character ignores Num Lock: 0x37 typing '7' still reports B_HOME. Key 0x49
			// has no navigation character, so it reports '5'.
			result.rawChar = (uint8)entry.normal;
			if (result.rawChar == 0)
				result.rawChar = (uint8)entry.shifted;
			result.bytes = std::string(1, c);
			return result;
		}
	}
	for (const KeyEntry& entry : kPrintable) {
		if (entry.key != key)
			continue;
		result.kind = kMapped;
		result.rawChar = (uint8)entry.normal;
		bool letter = isalpha((unsigned char)entry.normal) != 0;
		// Caps Lock turns letters only; Shift undoes it on them.
		bool upper = letter ? shift != caps : shift;
		char c = upper ? entry.shifted : entry.normal;
		// Control keeps the low five bits of a letter, so C gives 0x63 & 0x1f = 0x03, with or
		// without Shift. Characters not handled here, such as digits, pass unchanged.
		if (control) {
			if (letter)
				c = (char)(tolower((unsigned char)c) & 0x1f);
			else if (c == '[' || c == '{')
				c = 0x1b;
			else if (c == '\\' || c == '|')
				c = 0x1c;
			else if (c == ']' || c == '}')
				c = 0x1d;
		}
		result.bytes = std::string(1, c);
		return result;
	}
	result.kind = kUnmapped;
	return result;
}


int32
HeadlessKeyMap::KeyForSideBit(uint32 sideBit)
{
	for (const ModifierEntry& entry : kModifiers) {
		// A generic bit occurs in both the left and right entries and would wrongly pick the left,
		// so B_SHIFT_KEY yields 0 while B_RIGHT_SHIFT_KEY yields 0x56.
		if ((entry.bits & sideBit) != 0 && sideBit != 0
			&& (sideBit
				   & (B_SHIFT_KEY | B_CONTROL_KEY | B_COMMAND_KEY
					   | B_OPTION_KEY))
				== 0)
			return entry.key;
	}
	if (sideBit == B_MENU_KEY)
		return 0x68;
	return 0;
}


bool
HeadlessKeyMap::KeyForChar(char c, int32* key, bool* shift)
{
	for (const KeyEntry& entry : kPrintable) {
		// The main block first: the keypad and the ISO key come later.
		if (entry.key == 0x23 || entry.key == 0x24 || entry.key == 0x25
			|| entry.key == 0x3a || entry.key == 0x69)
			continue;
		// Comparing with the normal column first in mind, space, which fills both columns, needs
		// no Shift, while '?' gives 0x55 with Shift.
		if (entry.normal == c || entry.shifted == c) {
			*key = entry.key;
			*shift = entry.normal != c;
			return true;
		}
	}
	for (const KeyEntry& entry : kFixed) {
		// B_ENTER is listed twice; the earlier entry wins, giving 0x47 and not 0x5b.
		if (entry.normal == c) {
			*key = entry.key;
			*shift = false;
			return true;
		}
	}
	// On failure key and shift are left unwritten, so check the result before using them.
	return false;
}
