/*
 * The StatusNotifierItem: a few read-only properties, the four methods a
 * host calls, and registration with the watcher each time one appears.
 */
#include "StatusNotifier.h"

#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <vector>

namespace kestrane {

namespace {

// Puts a tray icon on the session bus and turns a host's calls into the owner's hooks. Start
// exports the object, then asks for the bus name and watches for the watcher; the answers come
// later as callbacks on the main context. Name and watcher may turn up in either order, so both
// callbacks set their flag and call Register, which acts once both are there. Hosts then read the
// properties, with the icon rendered afresh on each read, and call the methods that end in the
// clicked and scrolled hooks.
const char* const kWatcherName = "org.kde.StatusNotifierWatcher";
const char* const kWatcherPath = "/StatusNotifierWatcher";
const char* const kItemPath = "/StatusNotifierItem";
const char* const kItemInterface = "org.kde.StatusNotifierItem";

// GDBus checks incoming calls against this XML before OnCall runs, so the argument types here and
// the format strings there must change together.
const char* const kIntrospection =
	"<node>"
	"<interface name='org.kde.StatusNotifierItem'>"
	"<property name='Category' type='s' access='read'/>"
	"<property name='Id' type='s' access='read'/>"
	"<property name='Title' type='s' access='read'/>"
	"<property name='Status' type='s' access='read'/>"
	"<property name='WindowId' type='i' access='read'/>"
	"<property name='IconName' type='s' access='read'/>"
	"<property name='IconPixmap' type='a(iiay)' access='read'/>"
	"<property name='ToolTip' type='(sa(iiay)ss)' access='read'/>"
	"<property name='ItemIsMenu' type='b' access='read'/>"
	"<method name='Activate'><arg name='x' type='i' direction='in'/>"
	"<arg name='y' type='i' direction='in'/></method>"
	"<method name='SecondaryActivate'><arg name='x' type='i' direction='in'/>"
	"<arg name='y' type='i' direction='in'/></method>"
	"<method name='ContextMenu'><arg name='x' type='i' direction='in'/>"
	"<arg name='y' type='i' direction='in'/></method>"
	"<method name='Scroll'><arg name='delta' type='i' direction='in'/>"
	"<arg name='orientation' type='s' direction='in'/></method>"
	"<signal name='NewIcon'/><signal name='NewToolTip'/>"
	"<signal name='NewStatus'><arg name='status' type='s'/></signal>"
	"</interface></node>";

// The null slot is the property setter: every property above is read-only.
const GDBusInterfaceVTable kVTable = {
	StatusNotifier::OnCall, StatusNotifier::OnGetProperty, nullptr, {}};

} // namespace


// Takes its own reference to the picture, so the caller keeps and releases its own. A null picture
// is allowed and gives an empty IconPixmap.
StatusNotifier::StatusNotifier(const Hooks& givenHooks, GdkPixbuf* icon)
	: hooks(givenHooks),
	  picture(icon)
{
	if (picture != nullptr)
		g_object_ref(picture);
}


// Zero ids and null pointers mark steps Start never reached, so this also works after a failed or
// missing Start. The callbacks hold a bare this, so they are detached here, and the connection
// goes after the registrations that use it.
StatusNotifier::~StatusNotifier()
{
	if (watcher != 0)
		g_bus_unwatch_name(watcher);
	if (owner != 0)
		g_bus_unown_name(owner);
	if (object != 0)
		g_dbus_connection_unregister_object(bus, object);
	if (introspection != nullptr)
		g_dbus_node_info_unref(introspection);
	if (bus != nullptr)
		g_object_unref(bus);
	if (picture != nullptr)
		g_object_unref(picture);
}


// True means only that the requests are under way; Registered() turns true later, from the
// callbacks.
bool
StatusNotifier::Start()
{
	GError* error = nullptr;
	bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
	if (bus == nullptr) {
		g_clear_error(&error);
		return false;
	}
	introspection = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
	// The object is exported before the name is requested, so whoever finds the name also finds
	// something at the path.
	object = g_dbus_connection_register_object(bus, kItemPath,
		introspection->interfaces[0], &kVTable, this, nullptr, &error);
	if (object == 0) {
		fprintf(stderr, "Kestrane: cannot serve %s: %s\n", kItemPath,
			error->message);
		g_clear_error(&error);
		return false;
	}
	// Process 4321 gets "org.kde.StatusNotifierItem-4321-1". It is kept in a member because
	// Register sends it to the watcher later.
	busName = "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-1";
	owner = g_bus_own_name_on_connection(bus, busName.c_str(),
		G_BUS_NAME_OWNER_FLAGS_NONE, OnNameAcquired, nullptr, this, nullptr);
	watcher = g_bus_watch_name_on_connection(bus, kWatcherName,
		G_BUS_NAME_WATCHER_FLAGS_NONE, OnWatcherAppeared, OnWatcherVanished,
		this, nullptr);
	return true;
}


// Does nothing until both conditions hold, and nothing again once registered. A failed call leaves
// registered false, so the next appearance of a watcher tries again. The call blocks the calling
// thread for up to five seconds.
void
StatusNotifier::Register()
{
	if (!nameAcquired || !watcherHere || registered)
		return;
	GError* error = nullptr;
	GVariant* reply = g_dbus_connection_call_sync(bus, kWatcherName,
		kWatcherPath, kWatcherName, "RegisterStatusNotifierItem",
		g_variant_new("(s)", busName.c_str()), nullptr, G_DBUS_CALL_FLAGS_NONE,
		5000, nullptr, &error);
	if (reply == nullptr) {
		fprintf(stderr,
			"Kestrane: the StatusNotifierWatcher refused the "
			"item: %s\n",
			error->message);
		g_clear_error(&error);
		return;
	}
	g_variant_unref(reply);
	registered = true;
}


// Builds one (width, height, bytes) entry per size; a size that cannot be scaled is left out. The
// result is a floating variant, which GDBus takes over from OnGetProperty.
GVariant*
StatusNotifier::Pixmaps() const
{
	GVariantBuilder pixmaps;
	g_variant_builder_init(&pixmaps, G_VARIANT_TYPE("a(iiay)"));
	if (picture != nullptr) {
		for (int side : {22, 32, 48}) {
			GdkPixbuf* scaled = gdk_pixbuf_scale_simple(
				picture, side, side, GDK_INTERP_BILINEAR);
			if (scaled == nullptr)
				continue;
			// Makes a four-channel copy whether or not the source had alpha, so the loop below can
			// step four bytes a pixel.
			GdkPixbuf* rgba = gdk_pixbuf_add_alpha(scaled, FALSE, 0, 0, 0);
			g_object_unref(scaled);
			if (rgba == nullptr)
				continue;
			// ARGB32 in network byte order.
			int stride = gdk_pixbuf_get_rowstride(rgba);
			const guchar* pixels = gdk_pixbuf_get_pixels(rgba);
			std::vector<guchar> argb;
			argb.reserve(side * side * 4);
			for (int y = 0; y < side; y++) {
				// Rows may be padded, so each is found by the stride and not by side * 4.
				const guchar* row = pixels + y * stride;
				for (int x = 0; x < side; x++) {
					const guchar* p = row + x * 4;
					// R, G, B, A becomes A, R, G, B: opaque red FF 00 00 FF is sent as FF FF 00
					// 00.
					argb.push_back(p[3]);
					argb.push_back(p[0]);
					argb.push_back(p[1]);
					argb.push_back(p[2]);
				}
			}
			g_object_unref(rgba);
			// Copies the bytes, so argb may go out of scope; the builder then takes over the
			// floating array.
			GVariant* bytes = g_variant_new_fixed_array(
				G_VARIANT_TYPE_BYTE, argb.data(), argb.size(), 1);
			g_variant_builder_add(&pixmaps, "(ii@ay)", side, side, bytes);
		}
	}
	return g_variant_builder_end(&pixmaps);
}


void
StatusNotifier::OnCall(GDBusConnection*, const char*, const char*, const char*,
	const char* method, GVariant* parameters, GDBusMethodInvocation* invocation,
	gpointer data)
{
	StatusNotifier* self = (StatusNotifier*)data;
	if (strcmp(method, "Scroll") == 0) {
		gint32 delta = 0;
		const char* orientation = nullptr;
		g_variant_get(parameters, "(i&s)", &delta, &orientation);
		// The reply goes out before the hook runs, so the host does not wait for whatever the hook
		// does.
		g_dbus_method_invocation_return_value(invocation, nullptr);
		// Only the sign counts: a delta of 120 gives one step of 1, -15 gives -1, and 0 gives no
		// call.
		if (delta != 0 && self->hooks.scrolled)
			self->hooks.scrolled(delta > 0 ? 1 : -1);
		return;
	}
	gint32 x = 0, y = 0;
	g_variant_get(parameters, "(ii)", &x, &y);
	g_dbus_method_invocation_return_value(invocation, nullptr);
	// Activate is the primary button, ContextMenu the secondary (the right
	// button), SecondaryActivate the tertiary (the middle one).
	Button button = kPrimary;
	if (strcmp(method, "ContextMenu") == 0)
		button = kSecondary;
	else if (strcmp(method, "SecondaryActivate") == 0)
		button = kTertiary;
	if (self->hooks.clicked)
		self->hooks.clicked(button, x, y);
}


GVariant*
StatusNotifier::OnGetProperty(GDBusConnection*, const char*, const char*,
	const char*, const char* property, GError**, gpointer data)
{
	StatusNotifier* self = (StatusNotifier*)data;
	if (strcmp(property, "Category") == 0)
		return g_variant_new_string("SystemServices");
	if (strcmp(property, "Id") == 0 || strcmp(property, "Title") == 0)
		return g_variant_new_string("Kestrane");
	if (strcmp(property, "Status") == 0)
		return g_variant_new_string("Active");
	if (strcmp(property, "WindowId") == 0)
		return g_variant_new_int32(0);
	if (strcmp(property, "IconName") == 0)
		return g_variant_new_string("");
	if (strcmp(property, "IconPixmap") == 0)
		return self->Pixmaps();
	if (strcmp(property, "ItemIsMenu") == 0)
		return g_variant_new_boolean(FALSE);
	if (strcmp(property, "ToolTip") == 0) {
		// The empty array needs its element type spelled out, as there is no child to infer it
		// from.
		return g_variant_new("(s@a(iiay)ss)", "",
			g_variant_new_array(G_VARIANT_TYPE("(iiay)"), nullptr, 0),
			"Kestrane", "");
	}
	return nullptr;
}


void
StatusNotifier::OnWatcherAppeared(
	GDBusConnection*, const char*, const char*, gpointer data)
{
	StatusNotifier* self = (StatusNotifier*)data;
	self->watcherHere = true;
	// A watcher that has just appeared does not know this item, so any earlier registration no
	// longer counts.
	self->registered = false;
	// The hook runs before Register, so Registered() is still false inside it.
	if (self->hooks.watcherPresent)
		self->hooks.watcherPresent(true);
	self->Register();
}


void
StatusNotifier::OnWatcherVanished(GDBusConnection*, const char*, gpointer data)
{
	StatusNotifier* self = (StatusNotifier*)data;
	bool was = self->watcherHere;
	self->watcherHere = false;
	self->registered = false;
	// Called once at the start when none is there, too.
	if (self->hooks.watcherPresent && (was || !self->toldAbsent)) {
		self->toldAbsent = true;
		self->hooks.watcherPresent(false);
	}
}


void
StatusNotifier::OnNameAcquired(GDBusConnection*, const char*, gpointer data)
{
	StatusNotifier* self = (StatusNotifier*)data;
	self->nameAcquired = true;
	self->Register();
}

} // namespace kestrane
