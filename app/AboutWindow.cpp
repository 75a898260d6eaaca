/*
 * The About window, built from the view library alone: it sizes itself to
 * its content when it is shown and remembers its frame under "About".
 */
#include "AboutWindow.h"

#include <InterfaceDefs.h>

#include "IBitmapView.h"
#include "IHGroup.h"
#include "ISpace.h"
#include "IStringView.h"
#include "IVGroup.h"
#include "URLView.h"


static const char* kHomePage = KS_HOME_PAGE;
static const char* kSupportAddress = KS_SUPPORT_EMAIL;


AboutWindow::AboutWindow()
	: IWindow("About", "About KestraneSettings", BRect(100, 100, 500, 300),
		B_TITLED_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL,
		B_ASYNCHRONOUS_CONTROLS | B_CLOSE_ON_ESCAPE, B_CURRENT_WORKSPACE)
{
	// The root sets no view colour of its own: the window's default shows,
	// and the children take it over from their parents.
	IVGroup* root = new IVGroup(4, 1, 0);

	root->AddChild(new ISpace(1, 8));

	// The two free spaces take all spare width, so the logo stays centred at
	// its own size.
	IHGroup* logoRow = new IHGroup(2, 1, 0);
	logoRow->AddChild(new ISpace(0, 4));
	IBitmapView* logo = new IBitmapView("Logo", 1);
	// The words the picture shows, for a screen reader.
	logo->SetAccessibleName("Kestrane");
	logoRow->AddChild(logo);
	logoRow->AddChild(new ISpace(0, 4));
	root->AddChild(logoRow);

	root->AddChild(new IStringView("Version 2.2.1", B_ALIGN_CENTER, 1));
	root->AddChild(new IStringView(
		"Copyright © 2026 orvikware. All rights reserved.", B_ALIGN_CENTER, 1));
	root->AddChild(new ISpace(1, 8));
	root->AddChild(new IStringView(
		"Look for updates and additional information at", B_ALIGN_CENTER, 1));
	root->AddChild(new URLView(kHomePage, kHomePage, B_ALIGN_CENTER, 1));
	root->AddChild(
		new IStringView("Send comments, feature requests and bug reports to",
			B_ALIGN_CENTER, 1));
	root->AddChild(
		new URLView(kSupportAddress, kSupportAddress, B_ALIGN_CENTER, 1));
	root->AddChild(new ISpace(1, 8));

	AddChild(root);
}


AboutWindow::~AboutWindow()
{
}
