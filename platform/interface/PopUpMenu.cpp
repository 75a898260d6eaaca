/*
 * BPopUpMenu: a menu opened on request at a point of the screen.
 */
#include <PopUpMenu.h>

#include <thread>

#include <Looper.h>
#include <MenuItem.h>
#include <Messenger.h>
#include <OS.h>
#include <Window.h>

#include "interface/MenuPrivate.h"

using namespace BPrivate;


struct BPopUpMenu::Data {
	bool autoDestruct = false;
};


BPopUpMenu::BPopUpMenu(
	const char* name, bool radioMode, bool labelFromMarked, menu_layout layout)
	: BMenu(name, layout),
	  data(new Data)
{
	if (radioMode)
		SetRadioMode(true);
	if (labelFromMarked)
		SetLabelFromMarked(true);
}


BPopUpMenu::~BPopUpMenu()
{
	delete data;
}


BMenuItem*
BPopUpMenu::Go(BPoint where, bool deliversMessage, bool openAnyway, bool async)
{
	return Go(where, deliversMessage, openAnyway, BRect(), async);
}


// The radio mark and the message of a choice.
static void
conclude(BPopUpMenu* menu, BMenuItem* item, bool deliversMessage)
{
	if (item == nullptr)
		return;
	if (item->Menu() != nullptr && item->Menu()->IsRadioMode())
		item->SetMarked(true);
	if (deliversMessage)
		item->Invoke();
	(void)menu;
}


BMenuItem*
BPopUpMenu::Go(
	BPoint where, bool deliversMessage, bool openAnyway, BRect, bool async)
{
	// Called from a window's thread, the menu keeps that window's input
	// away from it and delivers untargeted items there.
	BWindow* owner =
		dynamic_cast<BWindow*>(BLooper::LooperForThread(find_thread(NULL)));
	if (owner != nullptr) {
		begin_menu_input_block(owner);
		MenuAccess::SetFallbackTarget(this, BMessenger(owner));
	}

	if (async) {
		std::thread([this, where, deliversMessage, openAnyway, owner] {
			BMenuItem* item =
				track_menu(this, where, NULL, openAnyway, false, nullptr);
			if (owner != nullptr)
				end_menu_input_block(owner);
			conclude(this, item, deliversMessage);
			if (data->autoDestruct)
				delete this;
		}).detach();
		return nullptr;
	}

	BMenuItem* item = track_menu(this, where, NULL, openAnyway, false, owner);
	if (owner != nullptr)
		end_menu_input_block(owner);
	conclude(this, item, deliversMessage);
	return item;
}


void
BPopUpMenu::SetAsyncAutoDestruct(bool on)
{
	data->autoDestruct = on;
}


bool
BPopUpMenu::AsyncAutoDestruct() const
{
	return data->autoDestruct;
}
