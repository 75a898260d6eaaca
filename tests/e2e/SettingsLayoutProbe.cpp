/*
 * Prints where the settings form puts its controls: the real App and
 * settings window laid out on the headless host, which measures text as the
 * GTK host does. One line per labelled control, "view <x> <y> <label>" (the
 * centre of the part a user clicks, in the window's coordinates), one line
 * "item <x> <y> <field>|<index>" for every item of the "Switch" pop-up as it
 * opens under a click on the field, the titles of the menu bar and the
 * items of its "Project" menu ("item <x> <y> Project|<index>"), and
 * "window <width> <height>". The
 * end-to-end test drives the real program on X with these positions.
 *
 * Run with BEOS_BOOT_VOLUME set to a private folder.
 */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include <Application.h>
#include <Button.h>
#include <CheckBox.h>
#include <Menu.h>
#include <MenuBar.h>
#include <MenuField.h>
#include <MenuItem.h>
#include <TextControl.h>
#include <TextView.h>
#include <Window.h>

#include "App.h"
#include "host/HeadlessHost.h"
#include "interface/MenuPrivate.h"
#include "TestSupport.h"
#include "WindowList.h"

namespace {

const int32 kKeyEscape = 0x01;


BPoint
Centre(BView* view)
{
	BRect r = view->ConvertToScreen(view->Bounds());
	return BPoint(
		floorf((r.left + r.right) / 2), floorf((r.top + r.bottom) / 2));
}


void
Walk(BView* view, const std::function<void(BView*)>& visit)
{
	visit(view);
	for (int32 i = 0; i < view->CountChildren(); i++)
		Walk(view->ChildAt(i), visit);
}

} // namespace


int
main()
{
	setenv("KS_HOST", "headless", 1);
	host::HeadlessHost* host = host::HeadlessHost::Install();
	if (host == NULL) {
		fprintf(stderr, "no headless host\n");
		return 1;
	}

	App* app = new App();
	std::atomic<bool> ended(false);
	std::thread loop([&] {
		app->Run();
		ended = true;
	});

	int status = 0;
	host::HeadlessHost::WindowInfo info;
	BWindow* window = NULL;
	if (!kstest::WaitFor(
			[&] {
				return host->FindWindow("Kestrane Settings", &info)
					&& info.shown;
			},
			std::chrono::seconds(10))
		|| !host->Settle() || (window = gWindowList->WindowAt(0)) == NULL) {
		fprintf(stderr, "the settings window did not show\n");
		status = 1;
	}

	BMenuField* switchField = NULL;
	BMenuBar* menuBar = NULL;
	BPoint origin = info.frame.LeftTop();
	if (window != NULL && window->Lock()) {
		printf("window %d %d\n", (int)info.frame.IntegerWidth() + 1,
			(int)info.frame.IntegerHeight() + 1);
		for (int32 i = 0; i < window->CountChildren(); i++) {
			Walk(window->ChildAt(i), [&](BView* view) {
				const char* label = NULL;
				BView* target = view;
				if (BControl* control = dynamic_cast<BControl*>(view)) {
					label = control->Label();
					if (BTextControl* text = dynamic_cast<BTextControl*>(view))
						target = text->TextView();
				} else if (BMenuField* field =
							   dynamic_cast<BMenuField*>(view)) {
					label = field->Label();
					target = field->MenuBar();
					if (label != NULL && strcmp(label, "Switch") == 0)
						switchField = field;
				}
				BMenuBar* bar = dynamic_cast<BMenuBar*>(view);
				if (bar != NULL
					&& dynamic_cast<BMenuField*>(bar->Parent()) == NULL) {
					menuBar = bar;
					for (int32 t = 0; t < bar->CountItems(); t++) {
						BRect r = bar->ConvertToScreen(bar->ItemAt(t)->Frame());
						printf("view %d %d %s\n",
							(int)floorf((r.left + r.right) / 2 - origin.x),
							(int)floorf((r.top + r.bottom) / 2 - origin.y),
							bar->ItemAt(t)->Label());
					}
				}
				if (label == NULL || label[0] == '\0' || target == NULL)
					return;
				BPoint c = Centre(target) - origin;
				printf("view %d %d %s\n", (int)c.x, (int)c.y, label);
			});
		}
		window->Unlock();
	}

	// Where the items of a menu show when a click opens it.
	auto dumpMenu = [&](const char* name, BMenu* menu, BPoint where) {
		host->Click(where);
		BRect frame;
		if (!kstest::WaitFor([&] {
				return BPrivate::get_open_menu(menu, NULL, &frame, NULL);
			})) {
			fprintf(stderr, "the menu %s did not open\n", name);
			status = 1;
			return;
		}
		host->Settle();
		BPrivate::get_open_menu(menu, NULL, &frame, NULL);
		for (int32 i = 0; i < menu->CountItems(); i++) {
			BRect item = menu->ItemAt(i)->Frame();
			BPoint c = frame.LeftTop()
				+ BPoint(floorf((item.left + item.right) / 2),
					floorf((item.top + item.bottom) / 2))
				- origin;
			printf("item %d %d %s|%d\n", (int)c.x, (int)c.y, name, (int)i);
		}
		host->PressKey(kKeyEscape);
		kstest::WaitFor(
			[&] { return !BPrivate::get_open_menu(menu, NULL, NULL, NULL); });
		// The window hears that the menu closed a moment later, and skips
		// the input that came before.
		std::this_thread::sleep_for(std::chrono::milliseconds(300));
		host->Settle();
	};

	if (switchField != NULL && window->Lock()) {
		BPoint where = Centre(switchField->MenuBar());
		window->Unlock();
		dumpMenu("Switch", switchField->Menu(), where);
	}
	if (menuBar != NULL && window->Lock()) {
		BMenu* project = menuBar->SubmenuAt(0);
		BRect title = menuBar->ConvertToScreen(menuBar->ItemAt(0)->Frame());
		window->Unlock();
		dumpMenu("Project", project,
			BPoint(floorf((title.left + title.right) / 2),
				floorf((title.top + title.bottom) / 2)));
	}
	fflush(stdout);

	app->PostMessage(B_QUIT_REQUESTED);
	if (!kstest::WaitFor(
			[&] { return ended.load(); }, std::chrono::seconds(10))) {
		fprintf(stderr, "the application did not quit\n");
		_exit(1);
	}
	loop.join();
	delete app;
	return status;
}
