/*
 * Keyboard navigation between the navigable views of a window.
 */
#include "interface/Navigation.h"

#include <mutex>
#include <vector>

#include <InterfaceDefs.h>
#include <View.h>
#include <Window.h>

#include "interface/WindowPrivate.h"

namespace BPrivate {

namespace {

// Runs in the window's thread only, so one flag per thread suffices.
thread_local bool sNavigating = false;


// Appends the navigable views below view in depth-first order, each parent before its children.
void
collect(BView* view, std::vector<BView*>& views)
{
	for (int32 i = 0; i < view->CountChildren(); i++) {
		BView* child = view->ChildAt(i);
		// Skips the whole subtree, since nothing inside a hidden view can be seen.
		if (child->IsHidden())
			continue;
		if ((child->Flags() & B_NAVIGABLE) != 0)
			views.push_back(child);
		// Also descends into views that aren't navigable themselves, as their children may be.
		collect(child, views);
	}
}

} // namespace


void
install_navigation()
{
	// Many controls call this, but the handler is registered just once.
	static std::once_flag once;
	std::call_once(once, [] {
		WindowAccess::SetNavigationHandler(
			[](BWindow* window, BView* focus, uint32 modifiers) {
				// Control+Tab belongs to the window manager's world.
				if ((modifiers & (B_CONTROL_KEY | B_COMMAND_KEY)) != 0)
					return false;
				return navigate(window, focus, (modifiers & B_SHIFT_KEY) != 0);
			});
	});
}


bool
navigate(BWindow* window, BView* focus, bool backward)
{
	if (window == nullptr)
		return false;
	std::vector<BView*> views;
	for (int32 i = 0; i < window->CountChildren(); i++) {
		BView* child = window->ChildAt(i);
		if (child->IsHidden())
			continue;
		if ((child->Flags() & B_NAVIGABLE) != 0)
			views.push_back(child);
		collect(child, views);
	}
	if (views.empty())
		return false;

	int32 count = (int32)views.size();
	int32 current = -1;
	for (int32 i = 0; i < count; i++) {
		if (views[i] == focus) {
			current = i;
			break;
		}
	}
	int32 next;
	// A focus outside the list starts at an end. Otherwise the step wraps: with 3 views, backward
	// from 0 gives (0 + 2) % 3 = 2. Adding count - 1 avoids a negative remainder.
	if (current < 0)
		next = backward ? count - 1 : 0;
	else
		next = (current + (backward ? count - 1 : 1)) % count;
	// The only navigable view already has the focus.
	if (views[next] == focus)
		return false;

	// Set just around MakeFocus, so is_navigating answers true only to code running inside that
	// call.
	sNavigating = true;
	views[next]->MakeFocus(true);
	sNavigating = false;
	return true;
}


bool
is_navigating()
{
	return sNavigating;
}

} // namespace BPrivate
