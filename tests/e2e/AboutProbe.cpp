/*
 * The application with its services, opening an About window at start, as
 * the About request does. Prints where each link's text lies in the window
 * (content coordinates) and then READY, so that a test can aim the pointer.
 */
#include <stdio.h>

#include <Window.h>

#include "AboutWindow.h"
#include "App.h"
#include "URLView.h"


class AboutProbe : public App {
public:
	virtual void ReadyToRun() override
	{
		AboutWindow* window = new AboutWindow();
		window->Show();
		if (window->Lock()) {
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
