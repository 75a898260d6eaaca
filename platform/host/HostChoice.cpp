/*
 * Which host runs: KS_HOST=headless|gtk, else the GTK host when a display
 * can be opened and the headless host when not. Chosen once, at the first
 * call, unless a test selected one before.
 */
#include "host/Host.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <atomic>
#include <mutex>

#include "host/GtkHost.h"
#include "host/HeadlessHost.h"

namespace host {

namespace {

std::mutex gChoiceLock;
std::atomic<Host*> gHost{nullptr};


Host*
Choose()
{
	if (Host::WantsDisplay()) {
		Host* gtk = CreateGtkHost();
		if (gtk != NULL)
			return gtk;
	}
	const char* choice = getenv("KS_HOST");
	if (choice != NULL && strcmp(choice, "gtk") == 0)
		fprintf(stderr, "KS_HOST=gtk: no display; running headless\n");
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
