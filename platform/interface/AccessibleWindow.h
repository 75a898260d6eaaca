/*
 * A window's side of accessibility: its tree of BAccessible nodes as the
 * host sees it, and the requests of assistive technologies.
 */
#ifndef INTERFACE_ACCESSIBLE_WINDOW_H
#define INTERFACE_ACCESSIBLE_WINDOW_H

#include <memory>

class BMessage;
class BWindow;

namespace host {
struct AccessibleTree;
}

namespace BPrivate {

struct AccessibleWindow {
	// The window's tree now. Window thread, window locked.
	static std::shared_ptr<host::AccessibleTree> Build(BWindow* window);
	// Hands the tree to the host window when it differs from the last one
	// published, while the host says an assistive technology may listen.
	static void Publish(BWindow* window);
	// A host::kMsgHostAccessible message.
	static void Handle(BWindow* window, BMessage* message);
};

} // namespace BPrivate

#endif // INTERFACE_ACCESSIBLE_WINDOW_H
