/*
 * IHotKey: one keyboard shortcut as a key-down message reports it, the
 * modifier bits, the key code and the unmodified character. All three zero
 * is the empty hot key.
 */
#ifndef IHOTKEY_H
#define IHOTKEY_H

#include <SupportDefs.h>

class BMessage;


class IHotKey {
public:
	IHotKey(int32 modifiers = 0, int32 key = 0, int32 rawChar = 0);

	void SetKey(int32 modifiers, int32 key, int32 rawChar);

	// True when the key-down message carries exactly this hot key: every
	// modifier bit counts, lock and left/right bits included. The empty hot
	// key matches nothing.
	bool IsMatching(BMessage* message) const;

	int32 modifiers;
	int32 key;
	int32 rawChar;
};

#endif // IHOTKEY_H
