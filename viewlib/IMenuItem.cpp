/*
 * IMenuItem: a translating menu item.
 */
#include "IMenuItem.h"

#include "IView.h"


IMenuItem::IMenuItem(const char* text, BMessage* message, char shortcut,
	uint32 modifiers)
	: BMenuItem(i_translate(text), message, shortcut, modifiers),
	  label(text)
{
}


IMenuItem::~IMenuItem()
{
}


void
IMenuItem::LocaleUpdate()
{
	SetLabel(i_translate(label.String()));
}
