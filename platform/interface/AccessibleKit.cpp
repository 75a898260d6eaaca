/*
 * What the interface kit's views and menu items tell assistive
 * technologies: the defaults of BAccessible and BView, and the controls'
 * own answers. Window thread, window locked.
 */
#include <Accessible.h>

#include <string.h>

#include <Box.h>
#include <Button.h>
#include <CheckBox.h>
#include <Control.h>
#include <Menu.h>
#include <MenuBar.h>
#include <MenuField.h>
#include <MenuItem.h>
#include <StringView.h>
#include <TextControl.h>
#include <TextView.h>
#include <Window.h>

#include "interface/MenuPrivate.h"
#include "interface/ViewData.h"
#include "interface/WindowPrivate.h"

using namespace BPrivate;

namespace {

// Each view's GetAccessibleInfo calls its base class first and then adds, replaces or clears
// fields, so BButton refines BControl, which refines BView; BMenuItem fills the record alone.
// Children are reached by count and index: plain views offer their shown child views, menus offer
// their items. DoAccessibleAction takes an index into the action list that the same object
// reports, so the two must change together. The description hook is shared by all views and is
// consulted in BView, which every view's chain reaches.
accessible_description_hook sDescriptionHook = nullptr;


// "<Alt>q": the platform's command key is Alt on this desktop.
std::string
KeyBinding(char key, uint32 modifiers)
{
	// Without a key there is no shortcut, and returning early keeps a bare "<Alt>" from being
	// reported.
	if (key == 0)
		return std::string();
	std::string binding;
	if ((modifiers & B_CONTROL_KEY) != 0)
		binding += "<Control>";
	if ((modifiers & B_SHIFT_KEY) != 0)
		binding += "<Shift>";
	if ((modifiers & B_OPTION_KEY) != 0)
		binding += "<Super>";
	// Added whatever the modifiers say, since command is part of every shortcut. The key follows
	// in lower case: 'Q' with B_SHIFT_KEY gives "<Shift><Alt>q".
	binding += "<Alt>";
	char lower = key >= 'A' && key <= 'Z' ? key - 'A' + 'a' : key;
	binding += lower;
	return binding;
}


// The views an assistive technology is shown: those not hidden.
int32
CountShownChildren(const BView* view)
{
	int32 count = 0;
	for (int32 i = 0; i < view->CountChildren(); i++) {
		// The same test as in ShownChildAt; if the two differed, the count would not match the
		// indices that can be fetched.
		if (!view->ChildAt(i)->IsHidden(view))
			count++;
	}
	return count;
}


BView*
ShownChildAt(const BView* view, int32 index)
{
	for (int32 i = 0; i < view->CountChildren(); i++) {
		BView* child = view->ChildAt(i);
		if (child->IsHidden(view))
			continue;
		// Only shown children use up the index. With A, a hidden B and C, index 1 drops to 0 at A,
		// skips B and returns C. An index past the last shown child ends in nullptr.
		if (index-- == 0)
			return child;
	}
	return nullptr;
}


// A label as drawn, without the colon some forms end it with.
std::string
LabelText(const char* label)
{
	std::string text = label != nullptr ? label : "";
	// Strips repeatedly from the end, so "Name: " becomes "Name"; colons inside the text stay, and
	// a label of nothing else becomes empty.
	while (!text.empty() && (text.back() == ':' || text.back() == ' '))
		text.pop_back();
	return text;
}

} // namespace


void
set_accessible_description_hook(accessible_description_hook hook)
{
	// Replaces the previous hook, as only one is held; nullptr turns descriptions from it off.
	sDescriptionHook = hook;
}


// #pragma mark - BAccessible


BAccessible::~BAccessible()
{
}


// Leaves the record as the caller prepared it. Together with the defaults below, this describes a
// leaf that has no actions and takes no text.
void
BAccessible::GetAccessibleInfo(accessible_info*) const
{
}


int32
BAccessible::CountAccessibleChildren() const
{
	return 0;
}


BAccessible*
BAccessible::AccessibleChildAt(int32) const
{
	return nullptr;
}


bool
BAccessible::DoAccessibleAction(int32)
{
	return false;
}


bool
BAccessible::SetAccessibleText(const char*)
{
	return false;
}


// #pragma mark - BView


void
BView::GetAccessibleInfo(accessible_info* info) const
{
	info->role = B_ACCESSIBLE_FILLER;
	// Assigns rather than adds, so an override has to call this before setting states of its own.
	info->states = B_ACCESSIBLE_ENABLED;
	if (Window() != nullptr && !IsHidden(nullptr))
		info->states |= B_ACCESSIBLE_VISIBLE;
	if ((Flags() & B_NAVIGABLE) != 0)
		info->states |= B_ACCESSIBLE_FOCUSABLE;
	if (IsFocus())
		info->states |= B_ACCESSIBLE_FOCUSED;
	if (Window() != nullptr) {
		BPoint offset = ViewTree::OffsetInWindow(this);
		// Moves the left top corner to the view's place in the window, which drops any scrolling
		// offset: bounds (0, 40, 99, 59) at offset (10, 20) give (10, 20, 109, 39).
		info->frame = Bounds().OffsetToCopy(offset);
	}
	if (sDescriptionHook != nullptr) {
		const char* description = sDescriptionHook(this);
		// A hook that returns nullptr leaves the description as it was.
		if (description != nullptr)
			info->description = description;
	}
}


int32
BView::CountAccessibleChildren() const
{
	return CountShownChildren(this);
}


BAccessible*
BView::AccessibleChildAt(int32 index) const
{
	return ShownChildAt(this, index);
}


// #pragma mark - controls


void
BControl::GetAccessibleInfo(accessible_info* info) const
{
	BView::GetAccessibleInfo(info);
	info->name = LabelText(Label());
	// BView marks every view enabled, and focusable from its flags alone, so both are taken back
	// here for a disabled control.
	if (!IsEnabled())
		info->states &=
			~(uint32)(B_ACCESSIBLE_ENABLED | B_ACCESSIBLE_FOCUSABLE);
}


void
BButton::GetAccessibleInfo(accessible_info* info) const
{
	BControl::GetAccessibleInfo(info);
	info->role = B_ACCESSIBLE_PUSH_BUTTON;
	if (IsDefault())
		info->states |= B_ACCESSIBLE_DEFAULT;
	// Index 0 for DoAccessibleAction. It is listed for a disabled button too, but asking for it
	// then returns false.
	info->actions.push_back("click");
}


bool
BButton::DoAccessibleAction(int32 index)
{
	if (index != 0 || !IsEnabled())
		return false;
	Invoke();
	return true;
}


void
BCheckBox::GetAccessibleInfo(accessible_info* info) const
{
	BControl::GetAccessibleInfo(info);
	info->role = B_ACCESSIBLE_CHECK_BOX;
	info->states |= B_ACCESSIBLE_CHECKABLE;
	if (Value() != B_CONTROL_OFF)
		info->states |= B_ACCESSIBLE_CHECKED;
	info->actions.push_back("click");
}


bool
BCheckBox::DoAccessibleAction(int32 index)
{
	if (index != 0 || !IsEnabled())
		return false;
	// As a click or the space bar would.
	SetValue(Value() != B_CONTROL_OFF ? B_CONTROL_OFF : B_CONTROL_ON);
	// Comes after SetValue, so that whatever this triggers finds the new value in place.
	Invoke();
	return true;
}


// #pragma mark - text


void
BTextView::GetAccessibleInfo(accessible_info* info) const
{
	BView::GetAccessibleInfo(info);
	bool editable = IsEditable();
	// A text that can be neither changed nor selected is a label.
	info->role =
		editable || IsSelectable() ? B_ACCESSIBLE_TEXT : B_ACCESSIBLE_LABEL;
	if (editable)
		info->states |= B_ACCESSIBLE_EDITABLE | B_ACCESSIBLE_FOCUSABLE;
	info->states |= B_ACCESSIBLE_MULTI_LINE;
	info->hasText = true;
	info->text = Text();
	// A label's name is its text; LinkLabels passes over labels with an empty name when it names
	// the field that follows.
	if (info->role == B_ACCESSIBLE_LABEL)
		info->name = info->text;
	int32 start = 0;
	int32 end = 0;
	GetSelection(&start, &end);
	info->selectionStart = start;
	info->selectionEnd = end;
	// The caret is reported at the end of the selection, so 3 to 7 gives 7, and as -1 without the
	// focus.
	info->caret = IsFocus() ? end : -1;
}


bool
BTextView::SetAccessibleText(const char* text)
{
	if (!IsEditable())
		return false;
	SetText(text != nullptr ? text : "");
	return true;
}


void
BTextControl::GetAccessibleInfo(accessible_info* info) const
{
	BControl::GetAccessibleInfo(info);
	info->role = B_ACCESSIBLE_TEXT;
	info->states |= B_ACCESSIBLE_SINGLE_LINE;
	// Drops the focus BView reported for the control itself; below, only the inner text view's
	// focus sets it again.
	info->states &= ~(uint32)B_ACCESSIBLE_FOCUSED;
	if (IsEnabled())
		info->states |= B_ACCESSIBLE_FOCUSABLE;
	if (IsEnabled() && TextView() != nullptr && TextView()->IsEditable())
		info->states |= B_ACCESSIBLE_EDITABLE;
	info->hasText = true;
	info->text = Text();
	if (TextView() != nullptr) {
		// The field is one node: its inner text view's focus, caret and
		// selection are its own.
		if (TextView()->IsFocus())
			info->states |= B_ACCESSIBLE_FOCUSED;
		int32 start = 0;
		int32 end = 0;
		TextView()->GetSelection(&start, &end);
		info->selectionStart = start;
		info->selectionEnd = end;
		info->caret = TextView()->IsFocus() ? end : -1;
	}
}


int32
BTextControl::CountAccessibleChildren() const
{
	// Keeps the inner text view out of the tree. AccessibleWindow::Build then climbs from the
	// focused text view to this control.
	return 0;
}


bool
BTextControl::SetAccessibleText(const char* text)
{
	if (!IsEnabled() || TextView() == nullptr || !TextView()->IsEditable())
		return false;
	SetText(text != nullptr ? text : "");
	// As typing it would: the modification message now, the message when
	// the field is left.
	InputModified();
	return true;
}


void
BStringView::GetAccessibleInfo(accessible_info* info) const
{
	BView::GetAccessibleInfo(info);
	info->role = B_ACCESSIBLE_LABEL;
	info->name = Text() != nullptr ? Text() : "";
	info->hasText = true;
	info->text = info->name;
}


void
BBox::GetAccessibleInfo(accessible_info* info) const
{
	BView::GetAccessibleInfo(info);
	info->role = B_ACCESSIBLE_PANEL;
	info->name = Label() != nullptr ? Label() : "";
}


// #pragma mark - menus


void
BMenuItem::GetAccessibleInfo(accessible_info* info) const
{
	if (data->separator) {
		// A separator gets no name, actions or key binding, and always counts as enabled.
		info->role = B_ACCESSIBLE_SEPARATOR;
		info->states = B_ACCESSIBLE_ENABLED;
	} else {
		info->role = data->submenu != nullptr ? B_ACCESSIBLE_MENU
											  : B_ACCESSIBLE_MENU_ITEM;
		info->name = Label() != nullptr ? Label() : "";
		// An item is no view, so its states are built from nothing here.
		info->states = 0;
		if (IsEnabled())
			info->states |= B_ACCESSIBLE_ENABLED;
		info->states |= B_ACCESSIBLE_SELECTABLE;
		// A menu bar's title is selected while its menu is open.
		if (IsSelected()
			|| (data->super != nullptr && data->super->Highlighted() >= 0
				&& data->super->ItemAt(data->super->Highlighted()) == this))
			info->states |= B_ACCESSIBLE_SELECTED;
		// Comes after the role chosen above and overrides it, even for an item with a submenu.
		if (data->super != nullptr && data->super->IsRadioMode()) {
			info->role = B_ACCESSIBLE_CHECK_MENU_ITEM;
			info->states |= B_ACCESSIBLE_CHECKABLE;
		}
		if (IsMarked())
			info->states |= B_ACCESSIBLE_CHECKED;
		if (data->submenu != nullptr)
			info->states |= B_ACCESSIBLE_HAS_POPUP;
		// A menu of a menu bar opens, an item is chosen.
		if (data->submenu == nullptr
			|| dynamic_cast<BMenuBar*>(data->super) != nullptr)
			info->actions.push_back("click");
		uint32 modifiers = 0;
		char key = Shortcut(&modifiers);
		info->keyBinding = KeyBinding(key, modifiers);
	}
	// On the screen where its menu is.
	if (data->super != nullptr && data->super->Window() != nullptr
		&& !data->super->IsHidden(nullptr)) {
		info->states |= B_ACCESSIBLE_VISIBLE;
		// The item's frame is relative to its menu, so the menu's offset is added: (0, 20, 99, 39)
		// in a menu at (5, 30) becomes (5, 50, 104, 69).
		info->frame =
			data->frame.OffsetByCopy(ViewTree::OffsetInWindow(data->super).x,
				ViewTree::OffsetInWindow(data->super).y);
	}
}


int32
BMenuItem::CountAccessibleChildren() const
{
	// The submenu's items hang directly below this item; the submenu itself is not a node between
	// them.
	return data->submenu != nullptr ? data->submenu->CountItems() : 0;
}


BAccessible*
BMenuItem::AccessibleChildAt(int32 index) const
{
	return data->submenu != nullptr ? data->submenu->ItemAt(index) : nullptr;
}


bool
BMenuItem::DoAccessibleAction(int32 index)
{
	if (index != 0 || data->separator || !IsEnabled())
		return false;
	if (data->submenu != nullptr) {
		BMenuBar* bar = dynamic_cast<BMenuBar*>(data->super);
		// Matches GetAccessibleInfo, which lists no action for a submenu outside a menu bar.
		if (bar == nullptr)
			return false;
		// As the keyboard opens it: the first item highlighted.
		MenuAccess::OpenBarItem(bar, bar->IndexOf(this), true);
		return true;
	}
	// As choosing it in its open menu would.
	if (data->super != nullptr && data->super->IsRadioMode())
		SetMarked(true);
	// Runs after the marking, so that the receiver can already see the new choice.
	Invoke();
	return true;
}


void
BMenu::GetAccessibleInfo(accessible_info* info) const
{
	BView::GetAccessibleInfo(info);
	info->role = B_ACCESSIBLE_MENU;
	info->name = Name() != nullptr ? Name() : "";
	if (!IsEnabled())
		info->states &= ~(uint32)B_ACCESSIBLE_ENABLED;
}


int32
BMenu::CountAccessibleChildren() const
{
	// Counts items instead of shown child views, in step with AccessibleChildAt, which indexes the
	// same list.
	return CountItems();
}


BAccessible*
BMenu::AccessibleChildAt(int32 index) const
{
	return ItemAt(index);
}


void
BMenuBar::GetAccessibleInfo(accessible_info* info) const
{
	BMenu::GetAccessibleInfo(info);
	info->role = B_ACCESSIBLE_MENU_BAR;
	// Removes the name that BMenu took from Name().
	info->name.clear();
}


void
BMenuField::GetAccessibleInfo(accessible_info* info) const
{
	BView::GetAccessibleInfo(info);
	info->role = B_ACCESSIBLE_COMBO_BOX;
	info->name = LabelText(Label());
	if (!IsEnabled())
		info->states &=
			~(uint32)(B_ACCESSIBLE_ENABLED | B_ACCESSIBLE_FOCUSABLE);
	info->states |= B_ACCESSIBLE_EXPANDABLE | B_ACCESSIBLE_HAS_POPUP;
	// The choice shows as the field's text.
	BMenuItem* marked = Menu() != nullptr ? Menu()->FindMarked() : nullptr;
	// With nothing marked in the menu, the field's own item supplies the text; without that
	// either, the text is empty.
	if (marked == nullptr && MenuItem() != nullptr)
		marked = MenuItem();
	info->hasText = true;
	info->text =
		marked != nullptr && marked->Label() != nullptr ? marked->Label() : "";
	// Listed only while enabled, the same condition under which DoAccessibleAction opens the menu.
	if (IsEnabled())
		info->actions.push_back("press");
}


int32
BMenuField::CountAccessibleChildren() const
{
	return Menu() != nullptr ? 1 : 0;
}


BAccessible*
BMenuField::AccessibleChildAt(int32 index) const
{
	// The menu is the single child, and its items follow one level below it.
	return index == 0 ? Menu() : nullptr;
}


bool
BMenuField::DoAccessibleAction(int32 index)
{
	if (index != 0 || !IsEnabled())
		return false;
	OpenMenu();
	return true;
}
