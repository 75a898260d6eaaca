/*
 * text_peer: a plain GTK 3 text field, to learn what a real keyboard types
 * into a GTK program on the current layout and input method. The window is
 * titled "Text Peer"; Return prints the field's text as one line on
 * standard output and empties the field. Ends when its window closes.
 */
#include <stdio.h>

#include <gtk/gtk.h>

int
main(int argc, char** argv)
{
	gtk_init(&argc, &argv);
	GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
	gtk_window_set_title(GTK_WINDOW(window), "Text Peer");
	gtk_window_set_default_size(GTK_WINDOW(window), 300, 40);
	GtkWidget* entry = gtk_entry_new();
	gtk_container_add(GTK_CONTAINER(window), entry);
	g_signal_connect(entry, "activate", G_CALLBACK(+[](GtkEntry* field) {
		printf("%s\n", gtk_entry_get_text(field));
		fflush(stdout);
		gtk_entry_set_text(field, "");
	}),
		nullptr);
	g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
	gtk_widget_show_all(window);
	gtk_main();
	return 0;
}
