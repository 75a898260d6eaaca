/*
 * GtkKeyboard: X keycodes to key numbers, modifier tracking and the
 * characters of a key press.
 */
#include "host/GtkKeyboard.h"

#include <gdk/gdk.h>
#include <gdk/gdkkeysyms.h>

#include "host/KeyMessages.h"


namespace {

// Modifier bits and character constants of the platform, kept here so that
// this file depends on no interface header but the one above.
enum : uint32 {
	kShift = 0x01,
	kCommand = 0x02,
	kControl = 0x04,
	kCapsLock = 0x08,
	kScrollLock = 0x10,
	kNumLock = 0x20,
	kOption = 0x40,
	kMenu = 0x80,
	kLeftShift = 0x0100,
	kRightShift = 0x0200,
	kLeftCommand = 0x0400,
	kRightCommand = 0x0800,
	kLeftControl = 0x1000,
	kRightControl = 0x2000,
	kLeftOption = 0x4000,
	kRightOption = 0x8000,
};

enum : char {
	kHomeChar = 0x01,
	kEndChar = 0x04,
	kInsertChar = 0x05,
	kBackspaceChar = 0x08,
	kTabChar = 0x09,
	kEnterChar = 0x0a,
	kPageUpChar = 0x0b,
	kPageDownChar = 0x0c,
	kFunctionKeyChar = 0x10,
	kEscapeChar = 0x1b,
	kLeftArrowChar = 0x1c,
	kRightArrowChar = 0x1d,
	kUpArrowChar = 0x1e,
	kDownArrowChar = 0x1f,
	kDeleteChar = 0x7f,
};

// X keycodes (evdev numbering + 8) of the modifier keys.
enum : uint16 {
	kXLeftShift = 50,
	kXRightShift = 62,
	kXLeftControl = 37,
	kXRightControl = 105,
	kXLeftAlt = 64,
	kXRightAlt = 108,
	kXLeftSuper = 133,
	kXRightSuper = 134,
	kXMenu = 135,
	kXCapsLock = 66,
	kXNumLock = 77,
	kXScrollLock = 78,
	kXPrint = 107,
	kXPause = 127,
};

const int32 kPrintKey = 0x0e;
const int32 kSysReqKey = 0x7e;
const int32 kBreakKey = 0x7f;
const int32 kCapsLockKey = 0x3b;
const int32 kNumLockKey = 0x22;
const int32 kScrollLockKey = 0x0f;


// The physical key number of each X keycode of a PC keyboard; 0 where the
// platform has none (F13 and up, multimedia and language keys).
constexpr std::array<uint8, 256>
MakeKeyTable()
{
	std::array<uint8, 256> t{};
	t[9] = 0x01; // Escape
	for (int i = 0; i < 10; i++)
		t[67 + i] = 0x02 + i; // F1 to F10
	t[95] = 0x0c;             // F11
	t[96] = 0x0d;             // F12
	t[107] = 0x0e;            // Print Screen
	t[78] = 0x0f;             // Scroll Lock
	t[127] = 0x10;            // Pause

	t[49] = 0x11; // grave accent
	for (int i = 0; i < 9; i++)
		t[10 + i] = 0x12 + i; // 1 to 9
	t[19] = 0x1b;             // 0
	t[20] = 0x1c;             // minus
	t[21] = 0x1d;             // equals
	t[22] = 0x1e;             // Backspace
	t[118] = 0x1f;            // Insert
	t[110] = 0x20;            // Home
	t[112] = 0x21;            // Page Up
	t[77] = 0x22;             // Num Lock
	t[106] = 0x23;            // keypad /
	t[63] = 0x24;             // keypad *
	t[82] = 0x25;             // keypad -

	t[23] = 0x26; // Tab
	for (int i = 0; i < 10; i++)
		t[24 + i] = 0x27 + i; // Q to P
	t[34] = 0x31;             // [
	t[35] = 0x32;             // ]
	t[51] = 0x33;             // backslash (and the ISO #~ key)
	t[119] = 0x34;            // Delete
	t[115] = 0x35;            // End
	t[117] = 0x36;            // Page Down
	t[79] = 0x37;             // keypad 7
	t[80] = 0x38;             // keypad 8
	t[81] = 0x39;             // keypad 9
	t[86] = 0x3a;             // keypad +

	t[66] = 0x3b; // Caps Lock
	for (int i = 0; i < 9; i++)
		t[38 + i] = 0x3c + i; // A to L
	t[47] = 0x45;             // ;
	t[48] = 0x46;             // '
	t[36] = 0x47;             // Enter
	t[83] = 0x48;             // keypad 4
	t[84] = 0x49;             // keypad 5
	t[85] = 0x4a;             // keypad 6

	t[50] = 0x4b; // left Shift
	for (int i = 0; i < 7; i++)
		t[52 + i] = 0x4c + i; // Z to M
	t[59] = 0x53;             // ,
	t[60] = 0x54;             // .
	t[61] = 0x55;             // /
	t[62] = 0x56;             // right Shift
	t[111] = 0x57;            // Up
	t[87] = 0x58;             // keypad 1
	t[88] = 0x59;             // keypad 2
	t[89] = 0x5a;             // keypad 3
	t[104] = 0x5b;            // keypad Enter

	t[37] = 0x5c;  // left Control
	t[64] = 0x5d;  // left Alt
	t[65] = 0x5e;  // Space
	t[108] = 0x5f; // right Alt (AltGr)
	t[105] = 0x60; // right Control
	t[113] = 0x61; // Left
	t[116] = 0x62; // Down
	t[114] = 0x63; // Right
	t[90] = 0x64;  // keypad 0
	t[91] = 0x65;  // keypad .
	t[133] = 0x66; // left Super
	t[134] = 0x67; // right Super
	t[135] = 0x68; // Menu
	t[94] = 0x69;  // ISO <> key
	t[125] = 0x6a; // keypad =
	t[124] = 0x6b; // Power
	return t;
}

constexpr std::array<uint8, 256> kKeyTable = MakeKeyTable();


// What a modifier key does, by its key symbol in the layout: the same
// physical key is Alt (Command) on one layout and AltGr (level three,
// Option) on another.
enum Role : uint8 {
	kNoRole = 0,
	kShiftRole,
	kControlRole,
	kCommandRole,
	kOptionRole,
	kMenuRole,
	kLockRole,
};
const uint8 kRightSide = 0x80;
const uint8 kRoleMask = 0x7f;


struct ModifierGroup {
	uint8 role;
	uint32 gdkMask;
	uint32 generic;
	uint32 left;
	uint32 right;
};

// Alt is Command, as on the platform's PC key map. The Super keys and the
// level-three shift (AltGr, Mod5 in the state) are Option: characters typed
// with AltGr are characters, never Command shortcuts.
const ModifierGroup kGroups[] = {
	{kShiftRole, GDK_SHIFT_MASK, kShift, kLeftShift, kRightShift},
	{kCommandRole, GDK_MOD1_MASK, kCommand, kLeftCommand, kRightCommand},
	{kControlRole, GDK_CONTROL_MASK, kControl, kLeftControl, kRightControl},
	{kOptionRole,
		GDK_MOD4_MASK | GDK_MOD5_MASK | GDK_SUPER_MASK | GDK_HYPER_MASK,
		kOption, kLeftOption, kRightOption},
};


bool
IsRightHandKeycode(uint16 keycode)
{
	switch (keycode) {
		case kXRightShift:
		case kXRightControl:
		case kXRightAlt:
		case kXRightSuper:
		case kXMenu:
		case 92: // the level-three key of layouts without AltGr
			return true;
		default:
			return false;
	}
}


// The role of the key with this symbol at this keycode, side included.
uint8
RoleFor(uint16 keycode, uint32 keyval)
{
	switch (keyval) {
		case GDK_KEY_Shift_L:
			return kShiftRole;
		case GDK_KEY_Shift_R:
			return kShiftRole | kRightSide;
		case GDK_KEY_Control_L:
			return kControlRole;
		case GDK_KEY_Control_R:
			return kControlRole | kRightSide;
		case GDK_KEY_Alt_L:
		case GDK_KEY_Meta_L:
			return kCommandRole;
		case GDK_KEY_Alt_R:
		case GDK_KEY_Meta_R:
			return kCommandRole | kRightSide;
		case GDK_KEY_Super_L:
		case GDK_KEY_Hyper_L:
			return kOptionRole;
		case GDK_KEY_Super_R:
		case GDK_KEY_Hyper_R:
			return kOptionRole | kRightSide;
		case GDK_KEY_ISO_Level3_Shift:
		case GDK_KEY_ISO_Level3_Latch:
		case GDK_KEY_ISO_Level5_Shift:
		case GDK_KEY_Mode_switch:
			return kOptionRole | (IsRightHandKeycode(keycode) ? kRightSide : 0);
		case GDK_KEY_Menu:
			return kMenuRole;
		case GDK_KEY_Caps_Lock:
		case GDK_KEY_Shift_Lock:
		case GDK_KEY_Num_Lock:
		case GDK_KEY_Scroll_Lock:
			return kLockRole;
		default:
			return kNoRole;
	}
}


// The roles of a PC keyboard on the default layout, until the layout says
// otherwise.
std::array<uint8, 256>
DefaultRoles()
{
	std::array<uint8, 256> roles{};
	roles[kXLeftShift] = kShiftRole;
	roles[kXRightShift] = kShiftRole | kRightSide;
	roles[kXLeftControl] = kControlRole;
	roles[kXRightControl] = kControlRole | kRightSide;
	roles[kXLeftAlt] = kCommandRole;
	roles[kXRightAlt] = kCommandRole | kRightSide;
	roles[kXLeftSuper] = kOptionRole;
	roles[kXRightSuper] = kOptionRole | kRightSide;
	roles[kXMenu] = kMenuRole;
	roles[kXCapsLock] = kLockRole;
	roles[kXNumLock] = kLockRole;
	roles[kXScrollLock] = kLockRole;
	return roles;
}


void
AppendUtf8(std::string& out, uint32 c)
{
	char buffer[8];
	int length = g_unichar_to_utf8(c, buffer);
	out.append(buffer, length);
}

} // namespace


GtkKeyboard::GtkKeyboard()
	: roles(DefaultRoles()),
	  lastModifiers(0),
	  repeatCount(0)
{
}


int32
GtkKeyboard::KeyFor(uint16 keycode, uint32 keyval)
{
	// Alt+Print and Control+Pause keep their keycodes but are keys of their
	// own on the platform.
	if (keycode == kXPrint && keyval == GDK_KEY_Sys_Req)
		return kSysReqKey;
	if (keycode == kXPause && keyval == GDK_KEY_Break)
		return kBreakKey;
	if (keycode >= kKeyTable.size())
		return 0;
	return kKeyTable[keycode];
}


std::string
GtkKeyboard::CharactersFor(uint32 keyval)
{
	char c = 0;
	switch (keyval) {
		case GDK_KEY_BackSpace:
			c = kBackspaceChar;
			break;
		case GDK_KEY_Tab:
		case GDK_KEY_KP_Tab:
		case GDK_KEY_ISO_Left_Tab:
			c = kTabChar;
			break;
		case GDK_KEY_Return:
		case GDK_KEY_KP_Enter:
		case GDK_KEY_ISO_Enter:
			c = kEnterChar;
			break;
		case GDK_KEY_Escape:
			c = kEscapeChar;
			break;
		case GDK_KEY_Left:
		case GDK_KEY_KP_Left:
			c = kLeftArrowChar;
			break;
		case GDK_KEY_Right:
		case GDK_KEY_KP_Right:
			c = kRightArrowChar;
			break;
		case GDK_KEY_Up:
		case GDK_KEY_KP_Up:
			c = kUpArrowChar;
			break;
		case GDK_KEY_Down:
		case GDK_KEY_KP_Down:
			c = kDownArrowChar;
			break;
		case GDK_KEY_Insert:
		case GDK_KEY_KP_Insert:
			c = kInsertChar;
			break;
		case GDK_KEY_Delete:
		case GDK_KEY_KP_Delete:
			c = kDeleteChar;
			break;
		case GDK_KEY_Home:
		case GDK_KEY_KP_Home:
			c = kHomeChar;
			break;
		case GDK_KEY_End:
		case GDK_KEY_KP_End:
			c = kEndChar;
			break;
		case GDK_KEY_Page_Up:
		case GDK_KEY_KP_Page_Up:
			c = kPageUpChar;
			break;
		case GDK_KEY_Page_Down:
		case GDK_KEY_KP_Page_Down:
			c = kPageDownChar;
			break;
		case GDK_KEY_Print:
		case GDK_KEY_Sys_Req:
		case GDK_KEY_Scroll_Lock:
		case GDK_KEY_Pause:
		case GDK_KEY_Break:
			c = kFunctionKeyChar;
			break;
		default:
			if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F35)
				c = kFunctionKeyChar;
			break;
	}
	if (c != 0)
		return std::string(1, c);

	uint32 unicode = gdk_keyval_to_unicode(keyval);
	// Control characters other than those above (and NUL) are not typed.
	if (unicode == 0 || unicode < 0x20 || unicode == 0x7f)
		return std::string();
	std::string text;
	AppendUtf8(text, unicode);
	return text;
}


bool
GtkKeyboard::IsModifier(uint16 keycode) const
{
	return keycode < roles.size() && roles[keycode] != kNoRole;
}


void
GtkKeyboard::SetKeySymbol(uint16 keycode, uint32 keyval)
{
	if (keycode < roles.size())
		roles[keycode] = RoleFor(keycode, keyval);
}


uint32
GtkKeyboard::ComputeModifiers(const Input& input, bool modifierEvent) const
{
	uint8 ownRole = modifierEvent && input.keycode < roles.size()
		? roles[input.keycode] & kRoleMask
		: kNoRole;
	uint32 bits = 0;
	for (const ModifierGroup& group : kGroups) {
		bool left = false;
		bool right = false;
		for (size_t code = 0; code < down.size(); code++) {
			if (!down[code] || (roles[code] & kRoleMask) != group.role)
				continue;
			if ((roles[code] & kRightSide) != 0)
				right = true;
			else
				left = true;
		}
		if (ownRole != group.role) {
			// The state comes before the event and is right for every key
			// but the one that changes it. A modifier held since before we
			// had the focus is known only from the state: say left.
			if ((input.state & group.gdkMask) == 0) {
				left = false;
				right = false;
			} else if (!left && !right)
				left = true;
		}
		if (left)
			bits |= group.generic | group.left;
		if (right)
			bits |= group.generic | group.right;
	}
	for (size_t code = 0; code < down.size(); code++) {
		if (down[code] && (roles[code] & kRoleMask) == kMenuRole)
			bits |= kMenu;
	}
	if (input.capsLock)
		bits |= kCapsLock;
	if (input.numLock)
		bits |= kNumLock;
	if (input.scrollLock)
		bits |= kScrollLock;
	return bits;
}


uint32
GtkKeyboard::Modifiers(
	uint32 state, bool capsLock, bool numLock, bool scrollLock) const
{
	Input input;
	input.state = state;
	input.capsLock = capsLock;
	input.numLock = numLock;
	input.scrollLock = scrollLock;
	return ComputeModifiers(input, false);
}


std::array<uint8, 16>
GtkKeyboard::States(const Input& input) const
{
	std::array<uint8, 16> states{};
	auto set = [&states](int32 key) {
		if (key > 0 && key < 128)
			states[key / 8] |= 1 << (7 - key % 8);
	};
	for (size_t code = 0; code < down.size(); code++) {
		if (!down[code])
			continue;
		if ((roles[code] & kRoleMask) == kLockRole)
			continue;
		set(kKeyTable[code]);
	}
	// Lock keys show their lock state, not whether they are held.
	if (input.capsLock)
		set(kCapsLockKey);
	if (input.numLock)
		set(kNumLockKey);
	if (input.scrollLock)
		set(kScrollLockKey);
	return states;
}


void
GtkKeyboard::SetCharacters(const Input& input, Output& out)
{
	// Shortcuts go by the Latin letter of the key on a layout without
	// Latin letters, so that Command+Q quits on a Russian layout too.
	bool shortcut =
		(out.modifiers & (kCommand | kControl)) != 0 && input.latinKeyval != 0;
	uint32 unmodified = shortcut ? input.latinKeyval : input.unmodifiedKeyval;
	std::string raw = CharactersFor(unmodified);
	if (raw.size() == 1)
		out.rawChar = (uint8)raw[0];
	else if (!raw.empty())
		out.rawChar = gdk_keyval_to_unicode(unmodified);

	out.bytes = CharactersFor(input.keyval);
	if (shortcut && (out.modifiers & kControl) != 0)
		out.bytes = raw;
	if ((out.modifiers & kControl) != 0 && out.bytes.size() == 1) {
		// Control with a letter (or [ \\ ] ^ _) types the control character:
		// Control+I is a tab. Command leaves the characters alone.
		char c = out.bytes[0];
		if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= '_'))
			out.bytes[0] = c & 0x1f;
	}
}


// The modifiers after an event beside the ones before it, and whether
// they changed; a key's output names its own kind afterwards.
void
GtkKeyboard::UpdateModifiers(const Input& input, bool modifierKey, Output& out)
{
	out.oldModifiers = lastModifiers;
	out.modifiers = ComputeModifiers(input, modifierKey);
	out.states = States(input);
	lastModifiers = out.modifiers;
	out.kind = out.modifiers != out.oldModifiers ? kModifiersChanged : kNothing;
}


// What a press and a release share: the key's symbol in this layout, its
// number, whether it is held and the modifiers after it. False for a
// modifier key, whose output is then complete.
bool
GtkKeyboard::TrackKey(
	const Input& input, bool pressed, Output& out, bool* wasDown)
{
	SetKeySymbol(input.keycode, input.keyval);
	bool modifierKey = IsModifier(input.keycode);
	*wasDown = input.keycode < down.size() && down[input.keycode];
	if (input.keycode < down.size())
		down[input.keycode] = pressed;

	out.key = KeyFor(input.keycode, input.keyval);
	UpdateModifiers(input, modifierKey, out);
	return !modifierKey;
}


GtkKeyboard::Output
GtkKeyboard::Press(const Input& input)
{
	Output out;
	bool repeated;
	if (!TrackKey(input, true, out, &repeated))
		return out;

	repeatCount = repeated ? repeatCount + 1 : 0;
	out.repeat = repeatCount;

	SetCharacters(input, out);

	if (out.key == kPrintKey) {
		// Print Screen sends only its key-up.
		out.kind = kNothing;
		return out;
	}
	out.kind = out.bytes.empty() ? kUnmappedKeyDown : kKeyDown;
	return out;
}


GtkKeyboard::Output
GtkKeyboard::Release(const Input& input)
{
	Output out;
	bool wasDown;
	if (!TrackKey(input, false, out, &wasDown))
		return out;

	SetCharacters(input, out);
	out.kind = out.bytes.empty() ? kUnmappedKeyUp : kKeyUp;
	return out;
}


GtkKeyboard::Output
GtkKeyboard::LocksChanged(bool capsLock, bool numLock, bool scrollLock)
{
	Input input;
	// The generic bits as last reported; only the locks move here.
	for (const ModifierGroup& group : kGroups) {
		if ((lastModifiers & group.generic) != 0)
			input.state |= group.gdkMask;
	}
	input.capsLock = capsLock;
	input.numLock = numLock;
	input.scrollLock = scrollLock;

	Output out;
	UpdateModifiers(input, false, out);
	return out;
}


void
GtkKeyboard::FocusLost()
{
	down.reset();
	repeatCount = 0;
}


void
GtkKeyboard::SetKeysDown(const uint8* keymap)
{
	for (size_t code = 0; code < down.size(); code++)
		down[code] = (keymap[code / 8] & (1 << (code % 8))) != 0;
}


BMessage*
GtkKeyboard::Output::Message() const
{
	host::KeyEvent event;
	switch (kind) {
		case kKeyDown:
		case kUnmappedKeyDown:
			event.kind = host::KeyEvent::kDown;
			break;
		case kKeyUp:
		case kUnmappedKeyUp:
			event.kind = host::KeyEvent::kUp;
			break;
		case kModifiersChanged:
			event.kind = host::KeyEvent::kModifiersChanged;
			break;
		default:
			return nullptr;
	}
	event.key = key;
	event.modifiers = modifiers;
	event.oldModifiers = oldModifiers;
	event.rawChar = rawChar;
	event.bytes = bytes;
	event.repeat = repeat;
	event.states = states;
	return host::MakeKeyMessage(event);
}
