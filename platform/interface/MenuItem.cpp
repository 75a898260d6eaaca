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


// Holds the state of one menu entry in a private Data block and tells the menu it belongs to about
// changes. Changing the label, enabled state, mark or shortcut stores the value first, then calls
// MenuAccess, but only while data->super is set, so an item can be configured before it joins a
// menu. Nothing here assigns super, frame or selected; the getters just read them. Invoke sends a
// stamped copy of the message to the item's own target or, failing that, the menu's default one.
BMenuItem::BMenuItem(
	const char* text, BMessage* message, char shortcut, uint32 modifiers)
	: BInvoker(message, NULL),
	  data(new Data)
{
	data->label = text != nullptr ? strdup(text) : nullptr;
	data->modifierKeys = shortcut != 0 ? modifiers | B_COMMAND_KEY : 0;
	data->shortcutChar = shortcut;
}


// The item takes ownership of menu: the destructor deletes it. The label is a copy of the menu's
// name, so later changes to that name don't reach it.
BMenuItem::BMenuItem(BMenu* menu, BMessage* message)
	: BInvoker(message, NULL),
	  data(new Data)
{
	data->label = menu != nullptr && menu->Name() != nullptr
		? strdup(menu->Name())
		: nullptr;
	data->submenu = menu;
	if (menu != nullptr)
		BPrivate::MenuAccess::SetSuperitem(menu, this);
}


BMenuItem::BMenuItem(bool isSeparator)
	: BInvoker(),
	  data(new Data)
{
	data->enabled = !isSeparator;
	data->separator = isSeparator;
}


BMenuItem::~BMenuItem()
{
	if (data->submenu != nullptr) {
		// The back link goes first, so that the submenu's teardown can't reach this half-destroyed
		// item through it.
		BPrivate::MenuAccess::SetSuperitem(data->submenu, nullptr);
		delete data->submenu;
	}
	free(data->label);
	delete data;
}


void
BMenuItem::SetLabel(const char* text)
{
	if (!BPrivate::set_owned_string(data->label, text))
		return;
	if (data->super != nullptr)
		BPrivate::MenuAccess::ItemChanged(data->super);
}


void
BMenuItem::SetEnabled(bool on)
{
	if (on == data->enabled)
		return;
	data->enabled = on;
	if (data->submenu != nullptr)
		data->submenu->SetEnabled(on);
	if (data->super != nullptr)
		BPrivate::MenuAccess::ItemChanged(data->super);
}


void
BMenuItem::SetMarked(bool on)
{
	// Marking an already marked item still reaches the menu, while unmarking an unmarked one does
	// nothing.
	if (on == data->marked) {
		if (on && data->super != nullptr)
			BPrivate::MenuAccess::ItemMarked(data->super, this);
		return;
	}
	data->marked = on;
	// The menu unmarks the others in radio mode and shows the new label.
	if (data->super != nullptr)
		BPrivate::MenuAccess::ItemMarked(data->super, this);
}


void
BMenuItem::SetTrigger(char trigger)
{
	data->triggerChar = trigger;
}


void
BMenuItem::SetShortcut(char shortcut, uint32 modifiers)
{
	data->shortcutChar = shortcut;
	// Command is added to every shortcut: 'S' with B_SHIFT_KEY stores shift and command. Without a
	// shortcut the modifiers are 0.
	data->modifierKeys = shortcut != 0 ? modifiers | B_COMMAND_KEY : 0;
	if (data->super != nullptr)
		BPrivate::MenuAccess::ItemChanged(data->super);
}


const char*
BMenuItem::Label() const
{
	return data->label;
}


bool
BMenuItem::IsEnabled() const
{
	if (data->separator)
		return false;
	// A submenu's own state decides alone here; SetEnabled passes changes on to it.
	if (data->submenu != nullptr)
		return data->submenu->IsEnabled();
	if (!data->enabled)
		return false;
	// An item in a disabled menu cannot be chosen either.
	return data->super == nullptr || data->super->IsEnabled();
}


bool
BMenuItem::IsMarked() const
{
	return data->marked;
}


char
BMenuItem::Trigger() const
{
	return data->triggerChar;
}


char
BMenuItem::Shortcut(uint32* modifiers) const
{
	if (modifiers != nullptr)
		*modifiers = data->modifierKeys;
	return data->shortcutChar;
}


BMenu*
BMenuItem::Submenu() const
{
	return data->submenu;
}


BMenu*
BMenuItem::Menu() const
{
	return data->super;
}


BRect
BMenuItem::Frame() const
{
	return data->frame;
}


status_t
BMenuItem::Invoke(BMessage* message)
{
	if (message == nullptr)
		message = Message();
	if (message == nullptr)
		return B_BAD_VALUE;

	// The extra fields go into a copy, otherwise they would pile up in the item's stored message
	// with each call.
	BMessage clone(*message);
	clone.AddInt64("when", system_time());
	clone.AddPointer("source", this);
	clone.AddInt32(
		"index", data->super != nullptr ? data->super->IndexOf(this) : -1);

	BMessenger target = Messenger();
	if (!target.IsValid() && data->super != nullptr)
		target = BPrivate::MenuAccess::DefaultTarget(data->super);
	return target.SendMessage(&clone, HandlerForReply());
}


// While the frame still has its default (0, 0, -1, -1), both sizes come back as -1.
void
BMenuItem::GetContentSize(float* width, float* height)
{
	// Measured by the menu, which knows the font; see BMenu::ComputeLayout.
	if (width != nullptr)
		*width = data->frame.Width();
	if (height != nullptr)
		*height = data->frame.Height();
}


bool
BMenuItem::IsSelected() const
{
	return data->selected;
}


BSeparatorItem::BSeparatorItem()
	: BMenuItem(true)
{
}


BSeparatorItem::~BSeparatorItem()
{
}


// Deliberately empty, so a separator stays disabled.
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
