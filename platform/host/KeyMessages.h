/*
 * KeyMessages: the one place where the hosts turn a key event into the
 * platform's key messages, so that every host sends the same fields in the
 * same order and no message promises a field it lacks.
 *
 *  - B_KEY_DOWN / B_KEY_UP: "when", "key", "modifiers", "states",
 *    "raw_char", "bytes" (the UTF-8 text, never empty) and one "byte" item
 *    per byte of it; "be:key_repeat" on repeated key-downs.
 *  - B_UNMAPPED_KEY_DOWN / B_UNMAPPED_KEY_UP, for keys without a
 *    character (Mute, keypad 5 without Num Lock, a dead key): "when",
 *    "key", "modifiers", "states"; "be:key_repeat" on repeats. A key-down
 *    asked for with no bytes becomes one of these.
 *  - B_MODIFIERS_CHANGED: "when", "modifiers", "be:old_modifiers",
 *    "states".
 */
#ifndef HOST_KEY_MESSAGES_H
#define HOST_KEY_MESSAGES_H

#include <array>
#include <string>

#include <SupportDefs.h>

class BMessage;

namespace host {

struct KeyEvent {
	enum Kind {
		kDown,
		kUp,
		kModifiersChanged,
	};

	Kind kind = kDown;
	int64 when = 0;
	// The physical key number; 0 for keys the platform has none for.
	int32 key = 0;
	uint32 modifiers = 0;
	uint32 oldModifiers = 0;
	// The key's character without modifiers; 0 when it has none.
	int32 rawChar = 0;
	// What the key types, UTF-8; empty for a key without a character.
	std::string bytes;
	// 1, 2, ... for auto-repeated presses, 0 for the first.
	int32 repeat = 0;
	// One bit per key number: byte k / 8, mask 1 << (7 - k % 8).
	std::array<uint8, 16> states{};
};

// The message for event, new; when 0 takes the time now.
BMessage* MakeKeyMessage(const KeyEvent& event);

} // namespace host

#endif // HOST_KEY_MESSAGES_H
