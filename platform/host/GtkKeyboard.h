/*
 * GtkKeyboard: turns X key events into the key messages of the platform.
 * It knows the physical key numbers of a PC keyboard, tracks which modifier
 * keys are down on which side, and derives the characters a key press
 * produces. It holds no display objects, so it runs without an X server.
 */
#ifndef GTK_KEYBOARD_H
#define GTK_KEYBOARD_H

#include <array>
#include <bitset>
#include <string>

#include <SupportDefs.h>

class BMessage;


class GtkKeyboard {
public:
	// One X key event, as GDK reports it, plus what the key map says about
	// the key: keyval is the key symbol after layout and modifiers,
	// unmodifiedKeyval the level-0 symbol of the same key (Num Lock kept for
	// the keypad). latinKeyval is the level-0 symbol the same key has in
	// the first layout of the key map where it is a Latin character, when
	// its own is not (a Cyrillic or Greek layout); 0 otherwise. The lock
	// flags are the keyboard's lock state.
	struct Input {
		uint16 keycode = 0;
		uint32 state = 0;
		uint32 keyval = 0;
		uint32 unmodifiedKeyval = 0;
		uint32 latinKeyval = 0;
		bool capsLock = false;
		bool numLock = false;
		bool scrollLock = false;
	};

	enum Kind {
		// Nothing to send (the key-down of Print Screen).
		kNothing,
		kKeyDown,
		kKeyUp,
		kUnmappedKeyDown,
		kUnmappedKeyUp,
		// A modifier key alone changes the modifiers and types nothing.
		kModifiersChanged,
	};

	struct Output {
		Kind kind = kNothing;
		int32 key = 0;
		uint32 modifiers = 0;
		uint32 oldModifiers = 0;
		int32 rawChar = 0;
		// UTF-8 with the modifiers applied; empty for unmapped keys.
		std::string bytes;
		// 1, 2, ... for auto-repeated presses, 0 for the first.
		int32 repeat = 0;
		// One bit per key number: byte k / 8, mask 1 << (7 - k % 8).
		std::array<uint8, 16> states{};

		// The platform's message for this output (host/KeyMessages.h), new;
		// NULL for kNothing.
		BMessage* Message() const;
	};

	GtkKeyboard();

	Output Press(const Input& input);
	Output Release(const Input& input);

	// The lock state moved (the key map says so after a lock key).
	Output LocksChanged(bool capsLock, bool numLock, bool scrollLock);

	// Keys released while another program had the focus never reach us:
	// forget them when the focus goes.
	void FocusLost();
	// The 32 bytes of the server's key map (bit k = X keycode k is down).
	void SetKeysDown(const uint8* keymap);
	// The layout's symbol for a keycode: whether it is a modifier and which
	// (the right Alt key is Command on one layout and AltGr, Option, on
	// another). Every key event tells it too; this is for keys found down
	// with SetKeysDown.
	void SetKeySymbol(uint16 keycode, uint32 keyval);

	// The modifier bits for a pointer event: its GDK state and the locks.
	uint32 Modifiers(
		uint32 state, bool capsLock, bool numLock, bool scrollLock) const;

	// The key number of an X keycode; 0 for keys the platform has no number
	// for. keyval tells SysRq and Break from Print Screen and Pause.
	static int32 KeyFor(uint16 keycode, uint32 keyval);
	// The character a key symbol stands for, in the platform's terms: its
	// UTF-8 text, or the one-byte constant of an arrow, editing or function
	// key; empty when it has none.
	static std::string CharactersFor(uint32 keyval);

private:
	bool TrackKey(const Input& input, bool pressed, Output& out, bool* wasDown);
	void UpdateModifiers(const Input& input, bool modifierKey, Output& out);
	uint32 ComputeModifiers(const Input& input, bool modifierEvent) const;
	std::array<uint8, 16> States(const Input& input) const;
	static void SetCharacters(const Input& input, Output& out);
	bool IsModifier(uint16 keycode) const;

	std::bitset<256> down;
	// Per keycode: its modifier role and side (GtkKeyboard.cpp).
	std::array<uint8, 256> roles;
	uint32 lastModifiers;
	int32 repeatCount;
};

#endif // GTK_KEYBOARD_H
