/*
 * sni_watcher: the smallest StatusNotifierWatcher, for the tests. It owns
 * org.kde.StatusNotifierWatcher on the session bus, serves
 * RegisterStatusNotifierItem and prints one line per registration:
 * "registered SERVICE SENDER". Prints "ready" once it owns the name; ends
 * on SIGTERM.
 */
#include <stdio.h>

#include <gio/gio.h>
#include <glib-unix.h>

namespace {

// GDBus checks each incoming call against this XML before OnCall or OnGetProperty runs, so
// undeclared members and wrong argument types do not reach them. OnBus takes interfaces[0], so the
// watcher interface has to stay first.
const char* const kIntrospection =
	"<node><interface name='org.kde.StatusNotifierWatcher'>"
	"<method name='RegisterStatusNotifierItem'>"
	"<arg name='service' type='s' direction='in'/></method>"
	"<method name='RegisterStatusNotifierHost'>"
	"<arg name='service' type='s' direction='in'/></method>"
	"<property name='IsStatusNotifierHostRegistered' type='b' access='read'/>"
	"<property name='ProtocolVersion' type='i' access='read'/>"
	"</interface></node>";


void
OnCall(GDBusConnection*, const char* sender, const char*, const char*,
	const char* method, GVariant* parameters, GDBusMethodInvocation* invocation,
	gpointer)
{
	const char* service = nullptr;
	// Both declared methods take one string, so this format fits either. "&s" borrows the text
	// from parameters, which the invocation keeps alive, so it must be used before the reply
	// below.
	g_variant_get(parameters, "(&s)", &service);
	if (g_strcmp0(method, "RegisterStatusNotifierItem") == 0) {
		printf("registered %s %s\n", service, sender);
		fflush(stdout);
	}
	// The reply consumes the invocation; null stands for an empty result. Host registrations get
	// it too, without a printed line.
	g_dbus_method_invocation_return_value(invocation, nullptr);
}


GVariant*
OnGetProperty(GDBusConnection*, const char*, const char*, const char*,
	const char* property, GError**, gpointer)
{
	if (g_strcmp0(property, "IsStatusNotifierHostRegistered") == 0)
		return g_variant_new_boolean(TRUE);
	// Only ProtocolVersion is left here, as the XML declares just two properties.
	return g_variant_new_int32(0);
}


const GDBusInterfaceVTable kVTable = {OnCall, OnGetProperty, nullptr, {}};
GDBusNodeInfo* sInfo = nullptr;


// Runs once the bus is connected but before the name is requested, so the object already answers
// when OnName prints "ready".
void
OnBus(GDBusConnection* bus, const char*, gpointer)
{
	g_dbus_connection_register_object(bus, "/StatusNotifierWatcher",
		sInfo->interfaces[0], &kVTable, nullptr, nullptr, nullptr);
}


void
OnName(GDBusConnection*, const char*, gpointer)
{
	printf("ready\n");
	fflush(stdout);
}


void
OnLost(GDBusConnection*, const char*, gpointer loop)
{
	fprintf(stderr, "sni_watcher: the name is taken or the bus is gone\n");
	g_main_loop_quit((GMainLoop*)loop);
}


// GLib calls this from the main loop, not in signal context, so quitting the loop here is allowed.
gboolean
OnTerm(gpointer loop)
{
	g_main_loop_quit((GMainLoop*)loop);
	return G_SOURCE_REMOVE;
}

} // namespace


int
main()
{
	sInfo = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
	GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
	g_unix_signal_add(SIGTERM, OnTerm, loop);
	g_bus_own_name(G_BUS_TYPE_SESSION, "org.kde.StatusNotifierWatcher",
		G_BUS_NAME_OWNER_FLAGS_NONE, OnBus, OnName, OnLost, loop, nullptr);
	g_main_loop_run(loop);
	return 0;
}
