/*
 * IPopUp: a layout-aware pop-up field.
 */
#include "IPopUp.h"

#include <string.h>

#include <Font.h>
#include <Menu.h>
#include <MenuItem.h>
#include <Message.h>
#include <Window.h>

#include "IMenu.h"
#include "IMenuItem.h"


// Joins a platform menu field to the layout: AddItem fills the menu, AttachedToWindow aims the
// items at the target and makes their marks exclusive. CalcLayout derives the minimum width from
// the stored divider and the widest item, so the label's room counts only once MinDivider or
// SetCurrentDivider has run. The selection methods work on the menu's marks and keep no index of
// their own.
static const uint32 kFieldFlags = B_WILL_DRAW | B_NAVIGABLE;
static const uint32 kFieldResizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP;


static rgb_color
Color(uint8 red, uint8 green, uint8 blue)
{
	rgb_color color;
	color.set_to(red, green, blue, 255);
	return color;
}


IPopUp::IPopUp(BMessage* model, BHandler* handler, float weight)
	: IView(weight),
	  BMenuField(BRect(0, 0, 1000, 10), NULL, NULL,
		  new BMenu("", B_ITEMS_IN_COLUMN), kFieldResizingMode, kFieldFlags),
	  label(NULL),
	  divider(0),
	  message(model),
	  target(handler)
{
}


IPopUp::IPopUp(
	const char* text, BMessage* model, BHandler* handler, float weight)
	: IView(weight),
	  BMenuField(BRect(0, 0, 1000, 10), NULL, text,
		  new IMenu("", B_ITEMS_IN_COLUMN), kFieldResizingMode, kFieldFlags),
	  label(text),
	  divider(0),
	  message(model),
	  target(handler)
{
	SetLabel(text);
}


IPopUp::~IPopUp()
{
	// The menu and its items go with the menu field.
	delete message;
}


bool
IPopUp::AddItem(const char* text, bool marked)
{
	// Each item owns its own copy of the model message.
	IMenuItem* item = new IMenuItem(
		text, message != NULL ? new BMessage(*message) : NULL, 0, 0);
	if (marked)
		item->SetMarked(true);
	Menu()->AddItem(item);
	return true;
}


void
IPopUp::AttachedToWindow()
{
	if (Parent() != NULL)
		SetViewColor(Parent()->ViewColor());
	SetHighColor(Color(0, 0, 0));
	SetLowColor(Color(222, 219, 222));

	BMenu* menu = Menu();
	menu->SetTargetForItems(target);
	menu->SetLabelFromMarked(true);
	// Marking one item unmarks the others.
	menu->SetRadioMode(true);
}


ILayoutPrefs
IPopUp::CalcLayout()
{
	float fontSize = be_plain_font->Size();

	// Translate again at every pass; a field without label stays without.
	SetLabel(i_translate(label));
	BMenu* menu = Menu();
	// A field built without label holds a plain BMenu, so the cast gives NULL and its items are
	// not retranslated. This precedes the measuring below, which needs the final texts.
	if (IMenu* translating = dynamic_cast<IMenu*>(menu))
		translating->LocaleUpdate();

	float widest = 0;
	for (int32 i = 0; i < menu->CountItems(); i++) {
		const char* text = menu->ItemAt(i)->Label();
		if (text != NULL && StringWidth(text) > widest)
			widest = StringWidth(text);
	}

	// With a divider of 60 and a widest item of 80 the minimum is 60 + 26 + 80 = 166; a font size
	// of 12 gives a height of 23.
	prefs.SetOneLine(divider + 26 + widest, fontSize + 11);
	return prefs;
}


void
IPopUp::Layout(BRect frame)
{
	// Only moved: the field keeps the size of its construction frame.
	MoveTo(frame.LeftTop());
}


float
IPopUp::MinDivider()
{
	// Only the stored value changes here; the field's real divider moves in SetCurrentDivider.
	divider = label != NULL ? StringWidth(label) + 8 : 0;
	return divider;
}


void
IPopUp::SetCurrentDivider(float position)
{
	divider = position;
	SetDivider(position);
}


int32
IPopUp::SelectedIndex() const
{
	BMenuItem* marked = Menu()->FindMarked();
	return marked != NULL ? Menu()->IndexOf(marked) : -1;
}


const char*
IPopUp::SelectedLabel() const
{
	BMenuItem* marked = Menu()->FindMarked();
	return marked != NULL ? marked->Label() : NULL;
}


void
IPopUp::SelectIndex(int32 index)
{
	// ItemAt gives NULL for a bad index, so the -1 of SelectedIndex can be passed back without
	// effect.
	BMenuItem* item = Menu()->ItemAt(index);
	if (item == NULL)
		return;
	item->SetMarked(true);
	Invalidate();
}


void
IPopUp::SelectLabel(const char* text)
{
	const char* wanted = i_translate(text);
	if (wanted == NULL)
		return;
	BMenu* menu = Menu();
	for (int32 i = 0; i < menu->CountItems(); i++) {
		BMenuItem* item = menu->ItemAt(i);
		// The loop goes on after a match: in radio mode the last of several equal labels ends up
		// marked.
		if (item->Label() != NULL && strcmp(item->Label(), wanted) == 0) {
			item->SetMarked(true);
			Invalidate();
		}
	}
}
