/*
 * The replicant as a StatusNotifierItem on the session bus, for desktops
 * whose tray is a StatusNotifierWatcher. The item owns the name
 * "org.kde.StatusNotifierItem-<pid>-1", serves /StatusNotifierItem and
 * registers with the watcher whenever one is there. Runs on GLib's default
 * main context.
 */
#ifndef REPLICANT_STATUS_NOTIFIER_H
#define REPLICANT_STATUS_NOTIFIER_H

#include <functional>
#include <string>
#include <vector>

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gio/gio.h>

namespace kestrane {

class StatusNotifier {
public:
	// Which button the host says was used, in the settings' order.
	enum Button { kPrimary = 0, kSecondary = 1, kTertiary = 2 };

	struct Hooks {
		// A click at x, y on the screen (0, 0 when the host gives none).
		std::function<void(Button, int x, int y)> clicked;
		// A scroll: +1 down or right, -1 up or left.
		std::function<void(int steps)> scrolled;
		// A watcher came (true) or went (false).
		std::function<void(bool)> watcherPresent;
	};

	StatusNotifier(const Hooks& hooks, GdkPixbuf* picture);
	~StatusNotifier();

	// False when there is no session bus: the caller uses the X11 tray.
	bool Start();
	bool
	Registered() const
	{
		return registered;
	}

	// GDBus's callbacks.
	static void OnCall(GDBusConnection*, const char*, const char*, const char*,
		const char* method, GVariant* parameters,
		GDBusMethodInvocation* invocation, gpointer data);
	static GVariant* OnGetProperty(GDBusConnection*, const char*, const char*,
		const char*, const char* property, GError**, gpointer data);
	static void OnWatcherAppeared(
		GDBusConnection*, const char*, const char*, gpointer data);
	static void OnWatcherVanished(GDBusConnection*, const char*, gpointer data);
	static void OnNameAcquired(GDBusConnection*, const char*, gpointer data);

private:
	void Register();
	GVariant* Pixmaps() const;

	Hooks hooks;
	GdkPixbuf* picture;
	GDBusConnection* bus = nullptr;
	GDBusNodeInfo* introspection = nullptr;
	guint object = 0;
	guint owner = 0;
	guint watcher = 0;
	std::string busName;
	bool nameAcquired = false;
	bool watcherHere = false;
	bool toldAbsent = false;
	bool registered = false;
};

} // namespace kestrane

#endif // REPLICANT_STATUS_NOTIFIER_H
