/*
 * IHotKey: one keyboard shortcut and the test whether a key-down message is
 * that shortcut.
 */
#include "IHotKey.h"

#include <Message.h>


IHotKey::IHotKey(int32 newModifiers, int32 newKey, int32 newRawChar)
	: modifiers(newModifiers),
	  key(newKey),
	  rawChar(newRawChar)
{
}


void
IHotKey::SetKey(int32 newModifiers, int32 newKey, int32 newRawChar)
{
	modifiers = newModifiers;
	key = newKey;
	rawChar = newRawChar;
}


bool
IHotKey::IsMatching(BMessage* message) const
{
	// Without this test an unset hot key would match a key-down message whose three fields are all
	// 0.
	if (modifiers == 0 && key == 0 && rawChar == 0)
		return false;
	if (message == NULL)
		return false;

	int32 messageModifiers;
	int32 messageKey;
	int32 messageRawChar;
	// All three fields must be present: a missing one means no match, whereas IHotKeyFilter counts
	// it as 0 when capturing. The locals have no initial value, so they are compared only after
	// every lookup succeeded.
	if (message->FindInt32("modifiers", &messageModifiers) != B_OK
		|| message->FindInt32("key", &messageKey) != B_OK
		|| message->FindInt32("raw_char", &messageRawChar) != B_OK)
		return false;

	return messageModifiers == modifiers && messageKey == key
		&& messageRawChar == rawChar;
}
