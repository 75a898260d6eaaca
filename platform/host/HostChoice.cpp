/*
 * Which host runs: KS_HOST=headless|gtk, else the GTK host when an X11
 * display can be opened. Without one, an application (a program that made
 * its BApplication) has nowhere to show its windows: it says so and ends
 * with status 1; anything else gets the headless host. Chosen once, at the
 * first call, unless a test selected one before.
 */
#include "host/Host.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <errno.h>
#include <unistd.h>

#include <atomic>
#include <mutex>

#include <Application.h>

#include "host/GtkHost.h"
#include "host/HeadlessHost.h"

namespace host {

namespace {

std::mutex gChoiceLock;
std::atomic<Host*> gHost{nullptr};


// Ends the program: it has an application but no display to show it on.
// At once, without the exit handlers: other threads run already, and
// nothing of the program's has been shown or stored yet.
[[noreturn]] void
NoDisplay(const char* display)
{
	const char* program = program_invocation_short_name;
	if (display != NULL) {
		fprintf(stderr, "%s: cannot open the X11 display \"%s\".\n", program,
			display);
	} else {
		fprintf(stderr,
			"%s: no X11 display (DISPLAY is not set), so there is nowhere "
			"to open a window.\n",
			program);
	}
	const char* wayland = getenv("WAYLAND_DISPLAY");
	if (wayland != NULL && wayland[0] != '\0') {
		fprintf(stderr,
			"In a Wayland session the program runs through XWayland: start "
			"XWayland (or let the desktop start it) so that DISPLAY names "
			"it.\n");
	}
	fprintf(stderr,
		"To run it on a virtual X server instead:\n"
		"    xvfb-run -a -s \"-screen 0 1280x1024x24\" %s\n",
		program_invocation_name);
	fflush(stderr);
	_exit(1);
}


Host*
Choose()
{
	if (Host::WantsDisplay()) {
		Host* gtk = CreateGtkHost();
		if (gtk != NULL)
			return gtk;
	}
	const char* choice = getenv("KS_HOST");
	if (choice != NULL && strcmp(choice, "gtk") == 0) {
		fprintf(stderr, "KS_HOST=gtk: no display; running headless\n");
		return CreateHeadlessHost();
	}
	if (choice != NULL && strcmp(choice, "headless") == 0)
		return CreateHeadlessHost();
	const char* display = getenv("DISPLAY");
	bool named = display != NULL && display[0] != '\0';
	if (be_app != NULL)
		NoDisplay(named ? display : NULL);
	return CreateHeadlessHost();
}

} // namespace


Host*
Host::Get()
{
	Host* host = gHost.load(std::memory_order_acquire);
	if (host != NULL)
		return host;
	std::lock_guard<std::mutex> guard(gChoiceLock);
	host = gHost.load(std::memory_order_relaxed);
	if (host == NULL) {
		host = Choose();
		gHost.store(host, std::memory_order_release);
	}
	return host;
}


bool
Host::WantsDisplay()
{
	const char* choice = getenv("KS_HOST");
	if (choice != NULL && strcmp(choice, "headless") == 0)
		return false;
	const char* display = getenv("DISPLAY");
	return display != NULL && display[0] != '\0';
}


bool
Host::Select(Host* host)
{
	std::lock_guard<std::mutex> guard(gChoiceLock);
	Host* current = gHost.load(std::memory_order_relaxed);
	if (current != NULL && current != host)
		return false;
	gHost.store(host, std::memory_order_release);
	return true;
}

} // namespace host
