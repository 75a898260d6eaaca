/*
 * BMenuItem and BSeparatorItem.
 */
#include <MenuItem.h>

#include <ctype.h>
#include <stdlib.h>
#include <string.h>

#include <Menu.h>
#include <Message.h>
#include <OS.h>
#include <Window.h>

#include "interface/MenuPrivate.h"
#include "support/OwnedString.h"


BMenuItem::BMenuItem(
	const char* text, BMessage* message, char shortcut, uint32 modifiers)
	: BInvoker(message, NULL),
	  label(text != nullptr ? strdup(text) : nullptr),
	  submenu(nullptr),
	  super(nullptr),
	  frame(0, 0, -1, -1),
	  modifierKeys(shortcut != 0 ? modifiers | B_COMMAND_KEY : 0),
	  shortcutChar(shortcut),
	  triggerChar(0),
	  enabled(true),
	  marked(false),
	  selected(false),
	  separator(false)
{
}


BMenuItem::BMenuItem(BMenu* menu, BMessage* message)
	: BInvoker(message, NULL),
	  label(menu != nullptr && menu->Name() != nullptr ? strdup(menu->Name())
													   : nullptr),
	  submenu(menu),
	  super(nullptr),
	  frame(0, 0, -1, -1),
	  modifierKeys(0),
	  shortcutChar(0),
	  triggerChar(0),
	  enabled(true),
	  marked(false),
	  selected(false),
	  separator(false)
{
	if (menu != nullptr)
		BPrivate::MenuAccess::SetSuperitem(menu, this);
}


BMenuItem::BMenuItem(bool isSeparator)
	: BInvoker(),
	  label(nullptr),
	  submenu(nullptr),
	  super(nullptr),
	  frame(0, 0, -1, -1),
	  modifierKeys(0),
	  shortcutChar(0),
	  triggerChar(0),
	  enabled(!isSeparator),
	  marked(false),
	  selected(false),
	  separator(isSeparator)
{
}


BMenuItem::~BMenuItem()
{
	if (submenu != nullptr) {
		BPrivate::MenuAccess::SetSuperitem(submenu, nullptr);
		delete submenu;
	}
	free(label);
}


void
BMenuItem::SetLabel(const char* text)
{
	if (!BPrivate::set_owned_string(label, text))
		return;
	if (super != nullptr)
		BPrivate::MenuAccess::ItemChanged(super);
}


void
BMenuItem::SetEnabled(bool on)
{
	if (on == enabled)
		return;
	enabled = on;
	if (submenu != nullptr)
		submenu->SetEnabled(on);
	if (super != nullptr)
		BPrivate::MenuAccess::ItemChanged(super);
}


void
BMenuItem::SetMarked(bool on)
{
	if (on == marked) {
		if (on && super != nullptr)
			BPrivate::MenuAccess::ItemMarked(super, this);
		return;
	}
	marked = on;
	// The menu unmarks the others in radio mode and shows the new label.
	if (super != nullptr)
		BPrivate::MenuAccess::ItemMarked(super, this);
}


void
BMenuItem::SetTrigger(char trigger)
{
	triggerChar = trigger;
}


void
BMenuItem::SetShortcut(char shortcut, uint32 modifiers)
{
	shortcutChar = shortcut;
	modifierKeys = shortcut != 0 ? modifiers | B_COMMAND_KEY : 0;
	if (super != nullptr)
		BPrivate::MenuAccess::ItemChanged(super);
}


const char*
BMenuItem::Label() const
{
	return label;
}


bool
BMenuItem::IsEnabled() const
{
	if (separator)
		return false;
	if (submenu != nullptr)
		return submenu->IsEnabled();
	if (!enabled)
		return false;
	// An item in a disabled menu cannot be chosen either.
	return super == nullptr || super->IsEnabled();
}


bool
BMenuItem::IsMarked() const
{
	return marked;
}


char
BMenuItem::Trigger() const
{
	return triggerChar;
}


char
BMenuItem::Shortcut(uint32* modifiers) const
{
	if (modifiers != nullptr)
		*modifiers = modifierKeys;
	return shortcutChar;
}


BMenu*
BMenuItem::Submenu() const
{
	return submenu;
}


BMenu*
BMenuItem::Menu() const
{
	return super;
}


BRect
BMenuItem::Frame() const
{
	return frame;
}


status_t
BMenuItem::Invoke(BMessage* message)
{
	if (message == nullptr)
		message = Message();
	if (message == nullptr)
		return B_BAD_VALUE;

	BMessage clone(*message);
	clone.AddInt64("when", system_time());
	clone.AddPointer("source", this);
	clone.AddInt32("index", super != nullptr ? super->IndexOf(this) : -1);

	BMessenger target = Messenger();
	if (!target.IsValid() && super != nullptr)
		target = BPrivate::MenuAccess::DefaultTarget(super);
	return target.SendMessage(&clone, HandlerForReply());
}


void
BMenuItem::GetContentSize(float* width, float* height)
{
	// Measured by the menu, which knows the font; see BMenu::ComputeLayout.
	if (width != nullptr)
		*width = frame.Width();
	if (height != nullptr)
		*height = frame.Height();
}


bool
BMenuItem::IsSelected() const
{
	return selected;
}


BSeparatorItem::BSeparatorItem()
	: BMenuItem(true)
{
}


BSeparatorItem::~BSeparatorItem()
{
}


void
BSeparatorItem::SetEnabled(bool)
{
}


void
BSeparatorItem::GetContentSize(float* width, float* height)
{
	if (width != nullptr)
		*width = 0;
	if (height != nullptr)
		*height = 8;
}
