/*
 * IMenuItem: a translating menu item.
 */
#include "IMenuItem.h"

#include <Menu.h>

#include "IView.h"


IMenuItem::IMenuItem(
	const char* text, BMessage* message, char shortcut, uint32 modifiers)
	: BMenuItem(i_translate(text), message, shortcut, modifiers),
	  label(text)
{
}


IMenuItem::IMenuItem(BMenu* submenu, BMessage* message)
	: BMenuItem(submenu, message),
	  label(submenu != NULL ? submenu->Name() : "")
{
	SetLabel(i_translate(label.String()));
}


IMenuItem::~IMenuItem()
{
}


void
IMenuItem::LocaleUpdate()
{
	// Starts from the stored source text, not the label on show: after a language change, an
	// already translated label would no longer serve as the key for the lookup.
	SetLabel(i_translate(label.String()));
}
