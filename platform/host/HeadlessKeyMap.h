/*
 * HeadlessKeyMap: what a key press on a US PC keyboard produces, in the
 * platform's terms, for the headless host's injected keys.
 */
#ifndef HEADLESS_KEY_MAP_H
#define HEADLESS_KEY_MAP_H

#include <string>

#include <SupportDefs.h>


struct HeadlessKeyMap {
	enum Kind {
		// A character key: B_KEY_DOWN / B_KEY_UP.
		kMapped,
		// No character: B_UNMAPPED_KEY_DOWN / B_UNMAPPED_KEY_UP.
		kUnmapped,
		// Shift, Control, Command, Option, Menu: they change the modifiers.
		kModifier,
		// Caps, Num and Scroll Lock toggle a lock (Scroll Lock also types
		// B_FUNCTION_KEY).
		kLock,
		// Print Screen sends no key-down.
		kSilent
	};

	struct Result {
		Kind kind = kUnmapped;
		int32 rawChar = 0;
		std::string bytes;
		// kModifier: the bits the key holds (generic and side); kLock: the
		// lock bit.
		uint32 modifierBits = 0;
	};

	// modifiers: the held modifier and lock bits at the time of the press.
	static Result Translate(int32 key, uint32 modifiers);
	// The key number of the key holding each side bit (0 when none).
	static int32 KeyForSideBit(uint32 sideBit);
	// The key and whether Shift is needed to type c; false when no key
	// types it.
	static bool KeyForChar(char c, int32* key, bool* shift);
};

#endif // HEADLESS_KEY_MAP_H
