/*
 * AccessibleBridge: the GTK host's windows on the desktop's accessibility
 * bus. Each window's published AccessibleTree becomes ATK objects (an
 * application root, one frame per shown window, one object per node),
 * which atk-bridge serves over AT-SPI.
 *
 * Nothing of it is loaded while no accessibility bus is there: after the
 * first frame is on the screen the bridge looks for one (the environment,
 * the X root window's AT_SPI_BUS property, then the bus launcher's socket
 * in the user's runtime folder), and only when there is one are ATK and
 * atk-bridge loaded and started, and the windows asked for their trees.
 * NO_AT_BRIDGE=1 keeps it off.
 *
 * Threads. ATK is not thread-safe: every ATK object lives and answers on
 * the main thread, from the last tree copy a window handed over; nothing
 * here reads a view. What an assistive technology asks a view to do is
 * posted to the window's queue (host::kMsgHostAccessible) and done in the
 * window's thread.
 */
#ifndef HOST_ACCESSIBLE_BRIDGE_H
#define HOST_ACCESSIBLE_BRIDGE_H

#include <atomic>
#include <memory>

#include <gdk/gdk.h>

namespace host {

class GtkHost;
class GtkHostWindow;
struct AccessibleTree;


class AccessibleBridge {
public:
	explicit AccessibleBridge(GtkHost* host);
	~AccessibleBridge();

	// Any thread.
	bool
	Active() const
	{
		return active;
	}

	// Main thread, all of the rest.
	// A window's frame was drawn: the first one starts the search for a
	// bus.
	void FrameDrawn();
	void WindowShown(GtkHostWindow* window, bool shown);
	void WindowGone(GtkHostWindow* window);
	void Update(
		GtkHostWindow* window, std::shared_ptr<const AccessibleTree> tree);
	// GTK was loaded and took ATK's root for its own widgets: ours again.
	void GtkLoaded();

	struct Data;

private:
	void LookForBus();
	void Start();

	GtkHost* host;
	Data* data;
	std::atomic<bool> active{false};
	bool looked = false;
};

} // namespace host

#endif // HOST_ACCESSIBLE_BRIDGE_H
