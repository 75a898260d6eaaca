/*
 * BMenuBar: titles in a row; a click opens a title's menu, tracked by a
 * thread of its own so that the window keeps running.
 */
#include <MenuBar.h>

#include <ctype.h>
#include <math.h>

#include <thread>

#include <MenuField.h>
#include <MenuItem.h>
#include <Message.h>
#include <Messenger.h>
#include <Window.h>

#include "interface/MenuPrivate.h"
#include "interface/WindowPrivate.h"
#include "support/AsciiCase.h"

using namespace BPrivate;


struct BMenuBar::Data {
	menu_bar_border border;
	// A tracking thread runs for one of the bar's menus.
	bool tracking = false;
};


BMenuBar::BMenuBar(BRect frame, const char* name, uint32 resizingMode,
	menu_layout layout, bool resizeToFit)
	: BMenu(frame, name, resizingMode, B_WILL_DRAW | B_FRAME_EVENTS, layout,
		resizeToFit),
	  data(new Data)
{
	data->border = B_BORDER_FRAME;
}


BMenuBar::~BMenuBar()
{
	delete data;
}


void
BMenuBar::SetBorder(menu_bar_border which)
{
	data->border = which;
	Invalidate();
}


menu_bar_border
BMenuBar::Border() const
{
	return data->border;
}


void
BMenuBar::AttachedToWindow()
{
	BMenu::AttachedToWindow();
	Refit();
	// The bar inside a menu field is no window's menu bar.
	BWindow* window = Window();
	if (dynamic_cast<BMenuField*>(Parent()) != nullptr)
		return;
	if (window->KeyMenuBar() == nullptr)
		window->SetKeyMenuBar(this);
	// Whichever bar is the key menu bar when a key comes answers it.
	WindowAccess::SetMenuShortcutHandler(
		window, [window](uint32 key, uint32 modifiers) {
			BMenuBar* bar = window->KeyMenuBar();
			return bar != nullptr
				&& MenuAccess::InvokeShortcut(bar, key, modifiers);
		});
}


void
BMenuBar::DetachedFromWindow()
{
	BWindow* window = Window();
	if (data->tracking) {
		// The menus must not outlive the bar that owns them: close them now
		// and finish here what the tracker's message would have done.
		end_menu_tracking(this);
		data->tracking = false;
		SetHighlighted(-1);
		end_menu_input_block(window);
		window->MenusEnded();
	}
	if (window->KeyMenuBar() == this)
		window->SetKeyMenuBar(NULL);
	BMenu::DetachedFromWindow();
}


void
BMenuBar::Draw(BRect updateRect)
{
	float width;
	float height;
	ComputeLayout(&width, &height);
	MenuAccess::Draw(this, this, updateRect, Highlighted());
}


void
BMenuBar::MouseDown(BPoint where)
{
	if (data->tracking || !IsEnabled())
		return;
	float width;
	float height;
	ComputeLayout(&width, &height);
	int32 index = ItemIndexAt(where);
	BMenuItem* item = ItemAt(index);
	if (item == nullptr || !item->IsEnabled())
		return;
	if (item->Submenu() == nullptr) {
		// A plain item in the bar acts at once.
		item->Invoke();
		return;
	}
	OpenItem(index, false);
}


void
BMenuBar::OpenItem(int32 index, bool byKeyboard)
{
	BMenuItem* item = ItemAt(index);
	BWindow* window = Window();
	if (item == nullptr || item->Submenu() == nullptr || window == nullptr
		|| data->tracking)
		return;
	data->tracking = true;
	window->MenusBeginning();
	SetHighlighted(index);
	begin_menu_input_block(window);

	MenuBarTitles titles;
	titles.bar = BMessenger(this);
	titles.screenFrame = ConvertToScreen(Bounds());
	titles.open = index;
	titles.owner = this;
	float width;
	float height;
	ComputeLayout(&width, &height);
	for (int32 i = 0; i < CountItems(); i++) {
		BMenuItem* title = ItemAt(i);
		titles.frames.push_back(ConvertToScreen(title->Frame()));
		titles.menus.push_back(title->IsEnabled() ? title->Submenu() : NULL);
	}
	BPoint where(titles.frames[index].left, titles.screenFrame.bottom + 1);
	BMenu* menu = item->Submenu();
	// The tracking thread waits for the user; the window goes on handling
	// its messages meanwhile and hears the result by message.
	std::thread([titles, menu, where, byKeyboard] {
		BMenuItem* chosen =
			track_menu(menu, where, &titles, byKeyboard, byKeyboard, nullptr);
		BMessage done(kMsgMenuBarDone);
		done.AddPointer("item", chosen);
		titles.bar.SendMessage(&done);
	}).detach();
}


void
BMenuBar::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case kMsgMenuBarHighlight:
		{
			int32 index = -1;
			message->FindInt32("index", &index);
			SetHighlighted(index);
			break;
		}
		case kMsgMenuBarDone:
		{
			// Already finished when the bar left its window meanwhile.
			if (!data->tracking)
				break;
			data->tracking = false;
			SetHighlighted(-1);
			end_menu_input_block(Window());
			Window()->MenusEnded();
			void* pointer = nullptr;
			message->FindPointer("item", &pointer);
			BMenuItem* item = static_cast<BMenuItem*>(pointer);
			if (item != nullptr) {
				if (item->Menu() != nullptr && item->Menu()->IsRadioMode())
					item->SetMarked(true);
				item->Invoke();
			}
			break;
		}
		default:
			BMenu::MessageReceived(message);
			break;
	}
}


void
BMenuBar::FrameResized(float width, float height)
{
	// The window repaints what a resize uncovers; the titles stay where
	// they were.
	BMenu::FrameResized(width, height);
}


void
BMenuBar::Refit()
{
	if (!IsResizeToFit())
		return;
	float width;
	float height;
	ComputeLayout(&width, &height);
	// A bar that follows both sides keeps the width it was given.
	uint32 mode = ResizingMode();
	bool spans = (mode & 0x0f00) == 0x0200 && (mode & 0x000f) == 0x0004;
	ResizeTo(spans ? Bounds().Width() : width, height);
}


namespace BPrivate {


void
MenuAccess::Refit(BMenuBar* bar)
{
	// A plain bar fits itself only on attachment: afterwards it keeps the
	// frame its owner gives it. The bar of a menu field follows its label.
	if (BMenuField* field = dynamic_cast<BMenuField*>(bar->Parent()))
		menu_field_bar_changed(field);
}


void
MenuAccess::OpenBarItem(BMenuBar* bar, int32 index, bool byKeyboard)
{
	bar->OpenItem(index, byKeyboard);
}


bool
MenuAccess::InvokeShortcut(BMenu* menu, uint32 key, uint32 modifiers)
{
	const uint32 kRelevant =
		B_SHIFT_KEY | B_COMMAND_KEY | B_CONTROL_KEY | B_OPTION_KEY;
	for (int32 i = 0; i < menu->CountItems(); i++) {
		BMenuItem* item = menu->ItemAt(i);
		if (item->Submenu() != nullptr) {
			if (InvokeShortcut(item->Submenu(), key, modifiers))
				return true;
			continue;
		}
		uint32 itemModifiers;
		char shortcut = item->Shortcut(&itemModifiers);
		if (shortcut == 0
			|| BPrivate::AsciiLower(shortcut) != BPrivate::AsciiLower((char)key)
			|| key >= 128)
			continue;
		if ((itemModifiers & kRelevant) != (modifiers & kRelevant))
			continue;
		// A disabled item keeps its shortcut: the key does nothing rather
		// than fall through to the window's own meaning of it.
		if (item->IsEnabled())
			item->Invoke();
		return true;
	}
	return false;
}

} // namespace BPrivate
