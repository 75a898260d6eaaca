/*
 * Keyboard navigation: Tab and Shift+Tab move the focus through the
 * navigable views of a window, in the order of the view tree.
 */
#ifndef INTERFACE_NAVIGATION_H
#define INTERFACE_NAVIGATION_H

#include <SupportDefs.h>

class BView;
class BWindow;

namespace BPrivate {

// Registers the navigation with the windows; the controls call it when
// they are built, so any window holding one navigates.
void install_navigation();

// Moves the focus from focus (NULL: none) to the next navigable view, or
// the previous one when backward. False when there is none.
bool navigate(BWindow* window, BView* focus, bool backward);

// True while navigate gives a view the focus: a field that gets the focus
// from the keyboard selects all of its text.
bool is_navigating();

} // namespace BPrivate

#endif // INTERFACE_NAVIGATION_H
