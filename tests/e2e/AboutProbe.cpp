/*
 * The application with its services, opening an About window at start
 * through its About hook. Prints where each link's text lies in the window
 * (content coordinates) and then READY, so that a test can aim the pointer.
 */
#include <stdio.h>

#include <Window.h>

#include "AboutWindow.h"
#include "App.h"
#include "URLView.h"


class AboutProbe : public App {
public:
	virtual void
	ReadyToRun() override
	{
		// The About request's hook makes the window and shows it.
		AboutRequested();
		AboutWindow* window = NULL;
		for (int32 i = 0; window == NULL && i < CountWindows(); i++)
			window = dynamic_cast<AboutWindow*>(WindowAt(i));
		if (window != NULL && window->Lock()) {
			BView* root = window->ChildAt(0);
			for (int32 i = 0; root != NULL && i < root->CountChildren(); i++) {
				URLView* link = dynamic_cast<URLView*>(root->ChildAt(i));
				if (link == NULL)
					continue;
				BRect r = link->GetTextRect();
				BPoint centre = link->ConvertToScreen(
					BPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
				centre -= window->Frame().LeftTop();
				printf("link %s %d %d\n", link->URL(), (int)centre.x,
					(int)centre.y);
			}
			window->Unlock();
		}
		printf("READY\n");
		fflush(stdout);
	}
};


int
main()
{
	AboutProbe probe;
	probe.Run();
	return 0;
}
