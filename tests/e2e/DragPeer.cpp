/*
 * The other side of a drag, as a file manager is: a plain GTK 3 program.
 *
 *   drag_peer --save-into DIR [--leaf LEAF] --log FILE
 *       A window "Save Target" that takes direct-save drops: it reads the
 *       suggested name, writes file://DIR/<name> (or LEAF, as given, when
 *       set) back, asks for the answer and logs "ANSWER <byte> NAME <name>".
 *   drag_peer --offer-file PATH --log FILE
 *       A window "File Source" whose drags carry PATH as a text/uri-list.
 */
#include <stdio.h>
#include <string.h>

#include <string>

#include <gtk/gtk.h>

namespace {

const char* kDirectSave = "XdndDirectSave0";
FILE* gLog = nullptr;
std::string gFolder;
std::string gLeaf;
std::string gFile;


void
Log(const std::string& line)
{
	fprintf(gLog, "%s\n", line.c_str());
	fflush(gLog);
}


gboolean
OnDrop(GtkWidget* widget, GdkDragContext* context, gint, gint, guint time,
	gpointer)
{
	GdkAtom directSave = gdk_atom_intern_static_string(kDirectSave);
	GdkAtom textPlain = gdk_atom_intern_static_string("text/plain");
	GdkWindow* source = gdk_drag_context_get_source_window(context);
	GdkAtom type;
	gint format, length;
	guchar* value = nullptr;
	if (source == nullptr
		|| !gdk_property_get(source, directSave, textPlain, 0, 4096, FALSE,
			&type, &format, &length, &value)) {
		Log("NO_DIRECT_SAVE");
		gtk_drag_finish(context, FALSE, FALSE, time);
		return TRUE;
	}
	std::string suggested((const char*)value, length);
	g_free(value);
	Log("SUGGESTED " + suggested);

	std::string uri;
	if (!gLeaf.empty())
		uri = "file://" + gFolder + "/" + gLeaf;
	else {
		gchar* escaped = g_uri_escape_string(suggested.c_str(), nullptr, FALSE);
		uri = "file://" + gFolder + "/" + escaped;
		g_free(escaped);
	}
	gdk_property_change(source, directSave, textPlain, 8, GDK_PROP_MODE_REPLACE,
		(const guchar*)uri.data(), uri.size());
	gtk_drag_get_data(widget, context, directSave, time);
	return TRUE;
}


void
OnReceived(GtkWidget*, GdkDragContext* context, gint, gint,
	GtkSelectionData* selection, guint, guint time, gpointer)
{
	const guchar* bytes = gtk_selection_data_get_data(selection);
	int length = gtk_selection_data_get_length(selection);
	std::string answer = length == 1 ? std::string(1, (char)bytes[0]) : "?";
	Log("ANSWER " + answer);
	gtk_drag_finish(context, answer == "S", FALSE, time);
}


// Logs each position of a drag over the window as it answers it, so that
// a test releases the button only when the drop will land here.
gboolean
OnMotion(
	GtkWidget*, GdkDragContext* context, gint x, gint y, guint time, gpointer)
{
	Log("DRAG_OVER " + std::to_string(x) + "," + std::to_string(y));
	gdk_drag_status(context, GDK_ACTION_COPY, time);
	return TRUE;
}


void
OnDataGet(GtkWidget*, GdkDragContext*, GtkSelectionData* selection, guint,
	guint, gpointer)
{
	gchar* uri = g_filename_to_uri(gFile.c_str(), nullptr, nullptr);
	gchar* uris[] = {uri, nullptr};
	gtk_selection_data_set_uris(selection, uris);
	g_free(uri);
	Log("OFFERED");
}

} // namespace


int
main(int argc, char** argv)
{
	gtk_init(&argc, &argv);
	const char* logPath = nullptr;
	for (int i = 1; i + 1 < argc; i += 2) {
		if (strcmp(argv[i], "--save-into") == 0)
			gFolder = argv[i + 1];
		else if (strcmp(argv[i], "--leaf") == 0)
			gLeaf = argv[i + 1];
		else if (strcmp(argv[i], "--offer-file") == 0)
			gFile = argv[i + 1];
		else if (strcmp(argv[i], "--log") == 0)
			logPath = argv[i + 1];
	}
	if (logPath == nullptr || (gFolder.empty() && gFile.empty()))
		return 2;
	gLog = fopen(logPath, "w");
	if (gLog == nullptr)
		return 2;

	GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
	gtk_window_set_default_size(GTK_WINDOW(window), 200, 150);
	gtk_window_set_gravity(GTK_WINDOW(window), GDK_GRAVITY_STATIC);
	gtk_window_move(GTK_WINDOW(window), 700, 150);
	g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
	GtkWidget* area = gtk_event_box_new();
	gtk_container_add(GTK_CONTAINER(window), area);

	if (!gFolder.empty()) {
		gtk_window_set_title(GTK_WINDOW(window), "Save Target");
		GtkTargetEntry targets[] = {
			{(gchar*)kDirectSave, 0, 0},
		};
		gtk_drag_dest_set(
			area, (GtkDestDefaults)0, targets, 1, GDK_ACTION_COPY);
		g_signal_connect(area, "drag-motion", G_CALLBACK(OnMotion), nullptr);
		g_signal_connect(area, "drag-drop", G_CALLBACK(OnDrop), nullptr);
		g_signal_connect(
			area, "drag-data-received", G_CALLBACK(OnReceived), nullptr);
	} else {
		gtk_window_set_title(GTK_WINDOW(window), "File Source");
		gtk_drag_source_set(
			area, GDK_BUTTON1_MASK, nullptr, 0, GDK_ACTION_COPY);
		gtk_drag_source_add_uri_targets(area);
		g_signal_connect(area, "drag-data-get", G_CALLBACK(OnDataGet), nullptr);
	}
	gtk_widget_show_all(window);
	Log("READY");
	gtk_main();
	return 0;
}
