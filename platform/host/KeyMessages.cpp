/*
 * KeyMessages: key events to the platform's key messages.
 */
#include "host/KeyMessages.h"

#include <AppDefs.h>
#include <Message.h>
#include <OS.h>

namespace host {

// The event's kind and text settle the message code first; that code then decides which fields are
// added.
BMessage*
MakeKeyMessage(const KeyEvent& event)
{
	uint32 what;
	// Counts for releases too: a key-up whose event carries no text becomes B_UNMAPPED_KEY_UP,
	// even if its press was mapped.
	bool mapped = !event.bytes.empty();
	switch (event.kind) {
		case KeyEvent::kDown:
			what = mapped ? B_KEY_DOWN : B_UNMAPPED_KEY_DOWN;
			break;
		case KeyEvent::kUp:
			what = mapped ? B_KEY_UP : B_UNMAPPED_KEY_UP;
			break;
		case KeyEvent::kModifiersChanged:
		default:
			what = B_MODIFIERS_CHANGED;
			break;
	}

	BMessage* message = new BMessage(what);
	message->AddInt64("when", event.when != 0 ? event.when : system_time());
	if (what != B_MODIFIERS_CHANGED)
		message->AddInt32("key", event.key);
	message->AddInt32("modifiers", (int32)event.modifiers);
	if (what == B_MODIFIERS_CHANGED)
		message->AddInt32("be:old_modifiers", (int32)event.oldModifiers);
	message->AddData("states", B_UINT8_TYPE, event.states.data(),
		(ssize_t)event.states.size());
	if (what == B_KEY_DOWN || what == B_KEY_UP) {
		message->AddInt32("raw_char", event.rawChar);
		message->AddString("bytes", event.bytes.c_str());
		// One item per byte, not per character: "é" (C3 A9) adds two, -61 and -87 as int8.
		for (char c : event.bytes)
			message->AddInt8("byte", (int8)c);
	}
	// Testing the kind rather than the code covers unmapped key-downs too; a count on a key-up is
	// dropped.
	if (event.repeat > 0 && event.kind == KeyEvent::kDown)
		message->AddInt32("be:key_repeat", event.repeat);
	return message;
}

} // namespace host
