/*
 * IHotKeyControl and IHotKeyFilter: capture of a keyboard shortcut.
 */
#include "IHotKeyControl.h"

#include <AppDefs.h>
#include <InterfaceDefs.h>
#include <Message.h>
#include <String.h>
#include <TextView.h>

#include "IButton.h"
#include "ITextControl.h"


// The message of the "Clear" button.
static const uint32 kClearHotKey = 0;


struct KeyName {
	int32 key;
	const char* name;
};


// Keys named by their key code; other keys show their character.
static const KeyName kKeyNames[] = {
	{0x01, "escape"},
	{0x02, "f1"},
	{0x03, "f2"},
	{0x04, "f3"},
	{0x05, "f4"},
	{0x06, "f5"},
	{0x07, "f6"},
	{0x08, "f7"},
	{0x09, "f8"},
	{0x0a, "f9"},
	{0x0b, "f10"},
	{0x0c, "f11"},
	{0x0d, "f12"},
	{0x1e, "backspace"},
	{0x1f, "insert"},
	{0x20, "home"},
	{0x21, "page up"},
	{0x26, "tab"},
	{0x34, "delete"},
	{0x35, "end"},
	{0x36, "page down"},
	{0x47, "enter"},
	{0x57, "up"},
	{0x5e, "space"},
	{0x61, "left"},
	{0x62, "down"},
	{0x63, "right"},
};


// In this order, whatever order the keys were pressed in. Lock keys and the
// left/right bits are not named.
static const KeyName kModifierNames[] = {
	{B_SHIFT_KEY, "shift "},
	{B_COMMAND_KEY, "command "},
	{B_CONTROL_KEY, "control "},
	{B_OPTION_KEY, "option "},
};


// The text of a key's unmodified character.
static BString
CharacterName(int32 rawChar)
{
	uint32 c = (uint32)rawChar;
	char text[5] = {};
	if (c < 0x80)
		text[0] = (char)c;
	else if (c < 0x800) {
		text[0] = (char)(0xc0 | (c >> 6));
		text[1] = (char)(0x80 | (c & 0x3f));
	} else if (c < 0x10000) {
		if (c >= 0xd800 && c <= 0xdfff)
			return BString();
		text[0] = (char)(0xe0 | (c >> 12));
		text[1] = (char)(0x80 | ((c >> 6) & 0x3f));
		text[2] = (char)(0x80 | (c & 0x3f));
	} else if (c < 0x110000) {
		text[0] = (char)(0xf0 | (c >> 18));
		text[1] = (char)(0x80 | ((c >> 12) & 0x3f));
		text[2] = (char)(0x80 | ((c >> 6) & 0x3f));
		text[3] = (char)(0x80 | (c & 0x3f));
	}
	return BString(text);
}


IHotKeyControl::IHotKeyControl(const char* label, IHotKey key)
	: IHGroup(0, 1.0, 0),
	  textControl(new ITextControl(label, "", NULL, NULL, 1.0)),
	  clearButton(new IButton("Clear", new BMessage(kClearHotKey), this, 0)),
	  hotKey(key)
{
	// With weight 0 the button keeps its width and the field takes the rest.
	AddChild(textControl);
	AddChild(clearButton);
	textControl->TextView()->MakeEditable(false);
}


IHotKeyControl::~IHotKeyControl()
{
}


void
IHotKeyControl::AllAttached()
{
	// The text view owns the filters from here on.
	BTextView* textView = textControl->TextView();
	textView->AddFilter(new IHotKeyFilter(this, B_KEY_DOWN));
	textView->AddFilter(new IHotKeyFilter(this, B_UNMODIFIED_KEY_DOWN));
}


void
IHotKeyControl::MessageReceived(BMessage* message)
{
	if (message->what == kClearHotKey) {
		SetHotKey(IHotKey(0, 0, 0));
		return;
	}
	IHGroup::MessageReceived(message);
}


void
IHotKeyControl::SetEnabled(bool enabled)
{
	textControl->SetEnabled(enabled);
	clearButton->SetEnabled(enabled);
}


IHotKey
IHotKeyControl::HotKey() const
{
	return hotKey;
}


void
IHotKeyControl::SetHotKey(const IHotKey& key)
{
	hotKey = key;
	ShowKey();
}


void
IHotKeyControl::ShowKey()
{
	BString name;
	for (const KeyName& modifier : kModifierNames) {
		if ((hotKey.modifiers & modifier.key) != 0)
			name << modifier.name;
	}

	const char* keyName = NULL;
	for (const KeyName& entry : kKeyNames) {
		if (entry.key == hotKey.key) {
			keyName = entry.name;
			break;
		}
	}

	if (keyName != NULL)
		name << keyName;
	else if (hotKey.rawChar != 0) {
		// The unmodified character: lower case for a letter, shift or not.
		// Beyond ASCII (the ü key of a German keyboard) it is a code point,
		// written out in UTF-8 as every text of a view is.
		name << CharacterName(hotKey.rawChar).String();
	} else if (hotKey.key != 0)
		name << "special key";

	textControl->SetText(name.String());
}


IHotKeyFilter::IHotKeyFilter(IHotKeyControl* hotKeyControl, uint32 what)
	: BMessageFilter(B_ANY_DELIVERY, B_ANY_SOURCE, what),
	  control(hotKeyControl)
{
}


IHotKeyFilter::~IHotKeyFilter()
{
}


filter_result
IHotKeyFilter::Filter(BMessage* message, BHandler**)
{
	// A field the message lacks counts as 0.
	int32 modifiers = 0;
	int32 key = 0;
	int32 rawChar = 0;
	message->FindInt32("modifiers", &modifiers);
	message->FindInt32("key", &key);
	message->FindInt32("raw_char", &rawChar);

	// Tab and Shift+Tab alone move the focus on: a field that kept them
	// would trap whoever uses the keyboard alone.
	if (message->what == B_KEY_DOWN && rawChar == B_TAB
		&& (modifiers & (B_COMMAND_KEY | B_CONTROL_KEY | B_OPTION_KEY)) == 0)
		return B_DISPATCH_MESSAGE;

	control->SetHotKey(IHotKey(modifiers, key, rawChar));
	return B_SKIP_MESSAGE;
}
