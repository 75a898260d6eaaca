/*
 * The hook a program leaves for the loss of its display.
 */
#include <DisplayLoss.h>

#include <atomic>

namespace {

std::atomic<BPrivate::display_lost_hook> sHook(nullptr);

} // namespace


namespace BPrivate {

void
SetDisplayLostHook(display_lost_hook hook)
{
	sHook.store(hook);
}


void
RunDisplayLostHook()
{
	display_lost_hook hook = sHook.load();
	if (hook != nullptr)
		hook();
}

} // namespace BPrivate
