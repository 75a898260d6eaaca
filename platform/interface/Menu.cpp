/*
 * BMenu: the item list, radio behaviour, and the layout and drawing of the
 * items in a column or a row. Menus that are not bars draw into the view of
 * their pop-up window (MenuWindow.cpp), so the layout and the drawing take
 * the view to measure and draw with.
 */
#include <Menu.h>

#include <ctype.h>
#include <math.h>
#include <string.h>

#include <vector>

#include <MenuBar.h>
#include <MenuItem.h>
#include <Message.h>
#include <Messenger.h>
#include <String.h>
#include <Window.h>

#include "interface/ControlLook.h"
#include "interface/MenuPrivate.h"
#include "support/AsciiCase.h"


// Column layout: room for the check mark on the left, the shortcut and the
// submenu arrow on the right.
static const float kMarkRoom = 20;
static const float kRightRoom = 12;
static const float kShortcutGap = 22;
static const float kArrowRoom = 14;
static const float kSeparatorHeight = 9;
// Row layout: the padding on each side of a title.
static const float kTitlePadding = 8;


// The items are owned by the menu until RemoveItem hands them back; the superitem is a back
// pointer that the destructor does not delete.
struct BMenu::Data {
	std::vector<BMenuItem*> items;
	menu_layout layout = B_ITEMS_IN_COLUMN;
	bool resizeToFit = false;
	bool enabled = true;
	bool radio = false;
	bool labelFromMarked = false;
	bool triggers = true;
	// Zero or less means no cap. Only the column layout applies it, and the stored value takes
	// effect at the next layout.
	float maxContentWidth = 0;
	// The item that opens this menu as a submenu, or null for a menu at the top of its chain.
	BMenuItem* superitem = nullptr;
	// An index into items, with -1 for no highlight.
	int32 highlighted = -1;
	// Read by DefaultTarget when no menu on the way up has a window.
	BMessenger fallbackTarget;
};


// Builds the label in the fixed order Ctrl, Win, Shift, Alt. Alt is appended whatever the
// modifiers are, so 's' with B_SHIFT_KEY gives "Shift+Alt+S". Layout measures this same text and
// Draw draws it, so the reserved width and the drawn width agree.
static BString
shortcut_text(char shortcut, uint32 modifiers)
{
	// A PC keyboard's command key is Alt.
	BString text;
	if ((modifiers & B_CONTROL_KEY) != 0)
		text += "Ctrl+";
	if ((modifiers & B_OPTION_KEY) != 0)
		text += "Win+";
	if ((modifiers & B_SHIFT_KEY) != 0)
		text += "Shift+";
	text += "Alt+";
	char key[2] = {BPrivate::AsciiUpper(shortcut), '\0'};
	text += key;
	return text;
}


BMenu::BMenu(const char* name, menu_layout layout)
	: BView(BRect(0, 0, 0, 0), name, 0, B_WILL_DRAW),
	  data(new Data)
{
	Init(layout, true);
}


BMenu::BMenu(BRect frame, const char* name, uint32 resizingMode, uint32 flags,
	menu_layout layout, bool resizeToFit)
	: BView(frame, name, resizingMode, flags),
	  data(new Data)
{
	Init(layout, resizeToFit);
}


BMenu::~BMenu()
{
	for (BMenuItem* item : data->items) {
		// The back pointer is cleared before the delete, so the item's destructor cannot reach
		// this half-destroyed menu through it.
		item->data->super = nullptr;
		delete item;
	}
	delete data;
}


void
BMenu::Init(menu_layout layout, bool resizeToFit)
{
	data->layout = layout;
	data->resizeToFit = resizeToFit;
	SetViewColor(ui_color(B_MENU_BACKGROUND_COLOR));
	SetLowColor(ui_color(B_MENU_BACKGROUND_COLOR));
}


void
BMenu::AttachedToWindow()
{
	BView::AttachedToWindow();
}


void
BMenu::DetachedFromWindow()
{
	BView::DetachedFromWindow();
}


void
BMenu::Draw(BRect updateRect)
{
	float width;
	float height;
	// Run for its side effect: it refreshes the item frames that drawing reads. The two sizes are
	// not used here.
	ComputeLayout(&width, &height);
	BPrivate::MenuAccess::Draw(this, this, updateRect, data->highlighted);
}


void
BMenu::MessageReceived(BMessage* message)
{
	BView::MessageReceived(message);
}


// Either pointer may be null. Asking for the size also rewrites the frames of the items.
void
BMenu::GetPreferredSize(float* width, float* height)
{
	float w;
	float h;
	ComputeLayout(&w, &h);
	if (width != nullptr)
		*width = w;
	if (height != nullptr)
		*height = h;
}


bool
BMenu::AddItem(BMenuItem* item)
{
	return AddItem(item, CountItems());
}


// Takes an item that is in no menu yet, at an index from 0 to CountItems() inclusive. On false
// nothing has changed and the caller still owns the item.
bool
BMenu::AddItem(BMenuItem* item, int32 index)
{
	if (item == nullptr || item->data->super != nullptr || index < 0
		|| index > CountItems()) {
		return false;
	}
	data->items.insert(data->items.begin() + index, item);
	item->data->super = this;
	// A marked newcomer must go through ItemMarked, so that radio mode unmarks the others and the
	// superitem's label follows. ItemMarked ends in ItemChanged, so both branches refresh the
	// menu.
	if (item->IsMarked())
		ItemMarked(item);
	else
		ItemChanged();
	return true;
}


bool
BMenu::AddItem(BMenu* submenu)
{
	return AddItem(submenu, CountItems());
}


bool
BMenu::AddItem(BMenu* submenu, int32 index)
{
	// A menu can hang from one superitem at a time, so one that already has a superitem is
	// refused.
	if (submenu == nullptr || submenu->data->superitem != nullptr)
		return false;
	BMenuItem* item = new BMenuItem(submenu);
	if (!AddItem(item, index)) {
		// Give the submenu back to the caller untouched.
		item->data->submenu = nullptr;
		submenu->data->superitem = nullptr;
		delete item;
		return false;
	}
	return true;
}


bool
BMenu::AddSeparatorItem()
{
	return AddItem(new BSeparatorItem);
}


bool
BMenu::RemoveItem(BMenuItem* item)
{
	int32 index = IndexOf(item);
	if (index < 0)
		return false;
	return RemoveItem(index) != nullptr;
}


// Ownership of the returned item passes to the caller; null means that the index was out of range.
BMenuItem*
BMenu::RemoveItem(int32 index)
{
	if (index < 0 || index >= CountItems())
		return nullptr;
	BMenuItem* item = data->items[index];
	data->items.erase(data->items.begin() + index);
	item->data->super = nullptr;
	if (data->highlighted >= CountItems())
		data->highlighted = -1;
	ItemChanged();
	return item;
}


// The range is checked before the first removal, so a bad range removes nothing. With deleteItems
// false the items are neither deleted nor returned, so the caller must already hold pointers to
// them.
bool
BMenu::RemoveItems(int32 index, int32 count, bool deleteItems)
{
	if (index < 0 || count < 0 || index + count > CountItems())
		return false;
	for (int32 i = 0; i < count; i++) {
		// The index stays the same because the rest move down after each removal: index 2 and
		// count 3 on six items take out the old 2, 3 and 4.
		BMenuItem* item = RemoveItem(index);
		if (deleteItems)
			delete item;
	}
	return true;
}


// Deletes the item that held the submenu but not the submenu, which goes back to the caller.
bool
BMenu::RemoveItem(BMenu* submenu)
{
	int32 index = IndexOf(submenu);
	if (index < 0)
		return false;
	BMenuItem* item = RemoveItem(index);
	// Both links are cut before the delete, so the item no longer refers to the submenu when it is
	// destroyed.
	item->data->submenu = nullptr;
	submenu->data->superitem = nullptr;
	delete item;
	return true;
}


BMenuItem*
BMenu::ItemAt(int32 index) const
{
	if (index < 0 || index >= CountItems())
		return nullptr;
	return data->items[index];
}


BMenu*
BMenu::SubmenuAt(int32 index) const
{
	BMenuItem* item = ItemAt(index);
	return item != nullptr ? item->Submenu() : nullptr;
}


int32
BMenu::CountItems() const
{
	return (int32)data->items.size();
}


int32
BMenu::IndexOf(BMenuItem* item) const
{
	for (int32 i = 0; i < CountItems(); i++) {
		if (data->items[i] == item)
			return i;
	}
	return -1;
}


int32
BMenu::IndexOf(BMenu* submenu) const
{
	for (int32 i = 0; i < CountItems(); i++) {
		// Plain items have no submenu, so without the null test a null argument would match the
		// first of them.
		if (submenu != nullptr && data->items[i]->Submenu() == submenu)
			return i;
	}
	return -1;
}


// Searches depth first in item order: an item is tested before its submenu, and the submenu before
// the next item. An item without a message cannot match, whatever the command is.
BMenuItem*
BMenu::FindItem(uint32 command) const
{
	for (BMenuItem* item : data->items) {
		if (item->Message() != nullptr && item->Command() == command)
			return item;
		if (item->Submenu() != nullptr) {
			if (BMenuItem* found = item->Submenu()->FindItem(command))
				return found;
		}
	}
	return nullptr;
}


// Walks in the same order as the search by command. The comparison is exact and case matters;
// items without a label are passed over.
BMenuItem*
BMenu::FindItem(const char* label) const
{
	if (label == nullptr)
		return nullptr;
	for (BMenuItem* item : data->items) {
		if (item->Label() != nullptr && strcmp(item->Label(), label) == 0)
			return item;
		if (item->Submenu() != nullptr) {
			if (BMenuItem* found = item->Submenu()->FindItem(label))
				return found;
		}
	}
	return nullptr;
}


// A failure does not stop the loop: the remaining items still get the target, and the last failure
// is what is returned.
status_t
BMenu::SetTargetForItems(BHandler* target)
{
	status_t result = B_OK;
	for (BMenuItem* item : data->items) {
		status_t status = item->SetTarget(target);
		if (status != B_OK)
			result = status;
	}
	return result;
}


status_t
BMenu::SetTargetForItems(BMessenger messenger)
{
	status_t result = B_OK;
	for (BMenuItem* item : data->items) {
		status_t status = item->SetTarget(messenger);
		if (status != B_OK)
			result = status;
	}
	return result;
}


void
BMenu::SetEnabled(bool enabled)
{
	if (enabled == data->enabled)
		return;
	data->enabled = enabled;
	// The superitem is drawn by the menu above, so that menu has to be refreshed along with this
	// one.
	if (data->superitem != nullptr && data->superitem->Menu() != nullptr)
		data->superitem->Menu()->ItemChanged();
	ItemChanged();
}


bool
BMenu::IsEnabled() const
{
	if (!data->enabled)
		return false;
	// A submenu is as enabled as the item that holds it and its menu.
	if (data->superitem != nullptr && !data->superitem->data->enabled)
		return false;
	// The question goes on up the chain, so one disabled menu or superitem on the way disables
	// everything below it.
	BMenu* super = Supermenu();
	return super == nullptr || super->IsEnabled();
}


// Label-from-marked depends on radio mode, so it goes off with it. Turning radio mode on leaves
// existing marks alone; they are sorted out when an item is next marked.
void
BMenu::SetRadioMode(bool on)
{
	data->radio = on;
	if (!on)
		data->labelFromMarked = false;
}


bool
BMenu::IsRadioMode() const
{
	return data->radio;
}


// Switching this on forces radio mode on, which keeps the two flags consistent. Switching it off
// leaves the superitem with the label it last had.
void
BMenu::SetLabelFromMarked(bool on)
{
	data->labelFromMarked = on;
	if (on)
		data->radio = true;
	UpdateSuperitemLabel();
}


bool
BMenu::IsLabelFromMarked() const
{
	return data->labelFromMarked;
}


void
BMenu::SetTriggersEnabled(bool enabled)
{
	data->triggers = enabled;
}


bool
BMenu::AreTriggersEnabled() const
{
	return data->triggers;
}


void
BMenu::SetMaxContentWidth(float width)
{
	data->maxContentWidth = width;
}


float
BMenu::MaxContentWidth() const
{
	return data->maxContentWidth;
}


// Returns the first marked item. Outside radio mode there may be others after it.
BMenuItem*
BMenu::FindMarked()
{
	for (BMenuItem* item : data->items) {
		if (item->IsMarked())
			return item;
	}
	return nullptr;
}


// Null both for a menu without a superitem and for one whose superitem is in no menu.
BMenu*
BMenu::Supermenu() const
{
	return data->superitem != nullptr ? data->superitem->Menu() : nullptr;
}


BMenuItem*
BMenu::Superitem() const
{
	return data->superitem;
}


menu_layout
BMenu::Layout() const
{
	return data->layout;
}


// Called after the item's mark has changed either way. When an item was unmarked, the others are
// left alone, but the superitem's label is still brought up to date.
void
BMenu::ItemMarked(BMenuItem* item)
{
	if (data->radio && item->IsMarked()) {
		for (BMenuItem* other : data->items) {
			if (other != item)
				other->data->marked = false;
		}
	}
	UpdateSuperitemLabel();
	ItemChanged();
}


void
BMenu::ItemChanged()
{
	if (Window() != nullptr)
		Invalidate();
	// A bar inside a menu field is fitted to its new label through this call; for other bars Refit
	// does nothing.
	if (BMenuBar* bar = dynamic_cast<BMenuBar*>(this))
		BPrivate::MenuAccess::Refit(bar);
}


void
BMenu::UpdateSuperitemLabel()
{
	if (!data->labelFromMarked || data->superitem == nullptr)
		return;
	BMenuItem* marked = FindMarked();
	// Without a marked item the superitem shows the menu's name.
	data->superitem->SetLabel(marked != nullptr ? marked->Label() : Name());
}


void
BMenu::ComputeLayout(float* width, float* height)
{
	BPrivate::MenuAccess::Layout(this, this, width, height);
}


void
BMenu::DrawItems(BRect updateRect)
{
	BPrivate::MenuAccess::Draw(this, this, updateRect, data->highlighted);
}


// Tests the frames left by the last layout, so ComputeLayout must have run first, as
// BMenuBar::MouseDown does. Separators and disabled items are found too; the caller has to sort
// them out.
int32
BMenu::ItemIndexAt(BPoint where) const
{
	for (int32 i = 0; i < CountItems(); i++) {
		if (data->items[i]->data->frame.Contains(where))
			return i;
	}
	return -1;
}


void
BMenu::SetHighlighted(int32 index)
{
	if (index == data->highlighted)
		return;
	data->highlighted = index;
	if (Window() != nullptr)
		Invalidate();
}


int32
BMenu::Highlighted() const
{
	return data->highlighted;
}


bool
BMenu::IsResizeToFit() const
{
	return data->resizeToFit;
}


namespace BPrivate {


void
MenuAccess::SetSuperitem(BMenu* menu, BMenuItem* item)
{
	menu->data->superitem = item;
	// A menu that already has a marked item shows it in the superitem as soon as the two are
	// joined.
	if (item != nullptr)
		menu->UpdateSuperitemLabel();
}


void
MenuAccess::ItemChanged(BMenu* menu)
{
	menu->ItemChanged();
}


void
MenuAccess::ItemMarked(BMenu* menu, BMenuItem* item)
{
	menu->ItemMarked(item);
}


// The nearest menu with a window wins, starting from the given one. The fallback is read from the
// top menu alone, so a pop-up must have it set there and not on a submenu.
BMessenger
MenuAccess::DefaultTarget(BMenu* menu)
{
	// Up to the menu at the top: a bar (or field) in a window, or a pop-up.
	BMenu* top = menu;
	while (top->Supermenu() != nullptr)
		top = top->Supermenu();
	for (BMenu* m = menu; m != nullptr; m = m->Supermenu()) {
		if (m->Window() != nullptr)
			return BMessenger(m->Window());
	}
	return top->data->fallbackTarget;
}


void
MenuAccess::SetFallbackTarget(BMenu* menu, BMessenger target)
{
	menu->data->fallbackTarget = target;
}


// Writes each item's frame and returns the right and bottom coordinates of the view, which are one
// less than its size in pixels.
void
MenuAccess::Layout(
	BMenu* menu, const BView* measurer, float* width, float* height)
{
	font_height fontHeight;
	measurer->GetFontHeight(&fontHeight);
	float lineHeight = ceilf(fontHeight.ascent + fontHeight.descent);
	BMenu::Data* data = menu->data;

	if (data->layout == B_ITEMS_IN_ROW) {
		// With a line height of 14 the row is 20 high: frames run from 1 to 18 and the returned
		// height is 19. A title 30 wide takes 46, so the first frame spans 2 to 47 and the next
		// starts at 48.
		float rowHeight = lineHeight + 6;
		float x = 2;
		for (BMenuItem* item : data->items) {
			float w = item->Label() != nullptr
				? ceilf(measurer->StringWidth(item->Label()))
				: 0;
			w += 2 * kTitlePadding;
			item->data->frame = BRect(x, 1, x + w - 1, rowHeight - 2);
			x += w;
		}
		*width = x + 1;
		*height = rowHeight - 1;
		return;
	}

	float itemHeight = lineHeight + 4;
	float widest = 0;
	for (BMenuItem* item : data->items) {
		// Separators do not affect the width; they are stretched to the common width below.
		if (item->data->separator)
			continue;
		float w = kMarkRoom + kRightRoom;
		if (item->Label() != nullptr)
			w += ceilf(measurer->StringWidth(item->Label()));
		uint32 modifiers;
		char shortcut = item->Shortcut(&modifiers);
		if (shortcut != 0) {
			w += kShortcutGap
				+ ceilf(measurer->StringWidth(
					shortcut_text(shortcut, modifiers).String()));
		}
		if (item->Submenu() != nullptr)
			w += kArrowRoom;
		if (w > widest)
			widest = w;
	}
	// The cap covers the whole content, including the room for the mark and the right side, not
	// just the label.
	if (data->maxContentWidth > 0 && widest > data->maxContentWidth)
		widest = data->maxContentWidth;
	// One pixel is kept free on each side for the bevel. A widest content of 92 gives a menu 94
	// wide, frames from 1 to 92 and a returned width of 93.
	float menuWidth = widest + 2;
	float y = 1;
	for (BMenuItem* item : data->items) {
		// With a line height of 14, an item takes 1 to 18 and a separator after it 19 to 27. The
		// returned height is then 28, the row of the lower bevel.
		float h = item->data->separator ? kSeparatorHeight : itemHeight;
		item->data->frame = BRect(1, y, menuWidth - 2, y + h - 1);
		y += h;
	}
	*width = menuWidth - 1;
	*height = y;
}


static void
draw_check_mark(BView* target, BRect frame, rgb_color color)
{
	float mid = floorf((frame.top + frame.bottom) / 2);
	float left = frame.left + 5;
	target->SetHighColor(color);
	// The second pass repeats both strokes one pixel lower to make the mark two pixels thick. It
	// ends at frame.left + 14, clear of the label at frame.left + 19.
	for (float dy = 0; dy < 2; dy++) {
		target->StrokeLine(
			BPoint(left, mid + dy - 1), BPoint(left + 3, mid + dy + 2));
		target->StrokeLine(
			BPoint(left + 3, mid + dy + 2), BPoint(left + 9, mid + dy - 4));
	}
}


// Expects frames from a Layout measured with the same font as the target's. The highlight is a
// parameter because the view drawn into need not be the menu itself.
void
MenuAccess::Draw(
	BMenu* menu, BView* target, BRect updateRect, int32 highlighted)
{
	BMenu::Data* data = menu->data;
	rgb_color background = ui_color(B_MENU_BACKGROUND_COLOR);
	rgb_color white = tint_color(background, B_LIGHTEN_MAX_TINT);
	rgb_color shadow = tint_color(background, B_DARKEN_2_TINT);
	rgb_color dark = tint_color(background, B_DARKEN_4_TINT);
	rgb_color selection = tint_color(background, B_DARKEN_2_TINT);
	rgb_color black = {0, 0, 0, 255};
	bool row = data->layout == B_ITEMS_IN_ROW;
	BRect bounds = target->Bounds();

	target->SetHighColor(background);
	target->FillRect(updateRect & bounds);
	if (row) {
		// A bar: light above, a shadow line along its bottom.
		target->BeginLineArray(3);
		target->AddLine(bounds.LeftTop(), bounds.RightTop(), white);
		target->AddLine(bounds.LeftTop(), bounds.LeftBottom(), white);
		target->AddLine(bounds.LeftBottom(), bounds.RightBottom(), shadow);
		target->EndLineArray();
	} else {
		BPrivate::stroke_bevel(target, bounds, white, dark);
	}

	font_height fontHeight;
	target->GetFontHeight(&fontHeight);
	bool menuEnabled = menu->IsEnabled();
	for (int32 i = 0; i < menu->CountItems(); i++) {
		BMenuItem* item = data->items[i];
		BRect frame = item->data->frame;
		if (!frame.IsValid() || !frame.Intersects(updateRect))
			continue;
		if (item->data->separator) {
			// The shadow line lies on the middle and the light one below it: a frame from 19 to 27
			// gives lines at 23 and 24.
			float y = floorf((frame.top + frame.bottom) / 2);
			target->BeginLineArray(2);
			target->AddLine(
				BPoint(frame.left + 1, y), BPoint(frame.right - 1, y), shadow);
			target->AddLine(BPoint(frame.left + 1, y + 1),
				BPoint(frame.right - 1, y + 1), white);
			target->EndLineArray();
			continue;
		}
		bool enabled = menuEnabled && item->IsEnabled();
		// A row highlights a disabled title too, while a column leaves a disabled item unlit.
		bool lit = i == highlighted && (enabled || row);
		rgb_color face = lit ? selection : background;
		if (lit) {
			target->SetHighColor(selection);
			target->FillRect(frame);
		}
		rgb_color text =
			enabled ? black : tint_color(face, B_DISABLED_LABEL_TINT);
		// Centres the line of text in the frame. For a frame from 1 to 18 with ascent 11 and
		// descent 3, the spare height is 18 - 14 = 4, so the baseline is 1 + 2 + 11 = 14.
		float baseline = floorf(frame.top
			+ (frame.Height() + 1
				  - ceilf(fontHeight.ascent + fontHeight.descent))
				/ 2
			+ fontHeight.ascent);
		// Text is smoothed against the low colour, so it has to match the face under the label.
		target->SetLowColor(face);
		target->SetHighColor(text);
		// Column frames start at 1, hence the one less: the label begins at kMarkRoom in the view.
		float x = frame.left + (row ? kTitlePadding : kMarkRoom - 1);
		if (item->Label() != nullptr)
			target->DrawString(item->Label(), BPoint(x, baseline));
		// The row layout reserves no room for a mark, an arrow or a shortcut, so none is drawn.
		if (row)
			continue;

		if (item->IsMarked())
			draw_check_mark(target, frame, text);
		// The edge that shortcuts are right-aligned to. With frame.right at 92 it is 84, or 70
		// once an arrow, drawn from 82 to 86, has taken its room.
		float right = frame.right - kRightRoom + 4;
		if (item->Submenu() != nullptr) {
			float mid = floorf((frame.top + frame.bottom) / 2);
			target->SetHighColor(text);
			target->FillTriangle(BPoint(frame.right - 10, mid - 4),
				BPoint(frame.right - 10, mid + 4),
				BPoint(frame.right - 6, mid));
			right -= kArrowRoom;
		}
		uint32 modifiers;
		char shortcut = item->Shortcut(&modifiers);
		if (shortcut != 0) {
			BString keys = shortcut_text(shortcut, modifiers);
			float w = target->StringWidth(keys.String());
			target->SetHighColor(text);
			target->DrawString(keys.String(), BPoint(right - w, baseline));
		}
	}
	// The loop leaves the low colour at the face of the last item drawn, which may have been the
	// highlighted one.
	target->SetLowColor(background);
}


int32
MenuAccess::ItemIndexAt(BMenu* menu, BPoint where)
{
	return menu->ItemIndexAt(where);
}


void
MenuAccess::SetBarHighlight(BMenu* bar, int32 index)
{
	bar->SetHighlighted(index);
}

} // namespace BPrivate
