/*
 * GtkToolkit: GTK itself, loaded into the process when a service first
 * needs it: the clipboard, a drag we start, the file chooser, the input
 * method. Windows are bare GDK toplevels, so a program that only shows
 * its windows never maps GTK, its theme machinery or their libraries, and
 * its first frame does not wait for them. The program links GDK only; every GTK
 * call goes through the table below, resolved once from the library.
 */
#ifndef GTK_TOOLKIT_H
#define GTK_TOOLKIT_H

#include <gtk/gtk.h>

namespace host {

// The GTK calls the host makes, without their "gtk_" prefix.
#define KS_GTK_CALLS(X)                                                        \
	X(init_check)                                                              \
	X(disable_setlocale)                                                       \
	X(main_do_event)                                                           \
	X(clipboard_get_for_display)                                               \
	X(clipboard_set_text)                                                      \
	X(clipboard_wait_for_text)                                                 \
	X(clipboard_request_text)                                                  \
	X(widget_destroy)                                                          \
	X(widget_show)                                                             \
	X(widget_hide)                                                             \
	X(widget_hide_on_delete)                                                   \
	X(invisible_new)                                                           \
	X(drag_set_icon_surface)                                                   \
	X(drag_begin_with_coordinates)                                             \
	X(selection_data_get_target)                                               \
	X(selection_data_set_text)                                                 \
	X(selection_data_set)                                                      \
	X(target_list_new)                                                         \
	X(target_list_add)                                                         \
	X(target_list_add_text_targets)                                            \
	X(target_list_unref)                                                       \
	X(file_chooser_dialog_new)                                                 \
	X(file_chooser_set_select_multiple)                                        \
	X(file_chooser_set_local_only)                                             \
	X(file_chooser_set_action)                                                 \
	X(file_chooser_set_current_folder)                                         \
	X(file_chooser_get_filename)                                               \
	X(window_set_modal)                                                        \
	X(window_set_title)                                                        \
	X(window_present)                                                          \
	X(dialog_set_default_response)                                             \
	X(dialog_get_widget_for_response)                                          \
	X(button_get_type)                                                         \
	X(button_set_use_underline)                                                \
	X(button_set_label)                                                        \
	X(im_multicontext_new)                                                     \
	X(im_context_set_client_window)                                            \
	X(im_context_set_use_preedit)                                              \
	X(im_context_set_cursor_location)                                          \
	X(im_context_get_preedit_string)                                           \
	X(im_context_filter_keypress)                                              \
	X(im_context_focus_in)                                                     \
	X(im_context_focus_out)                                                    \
	X(im_context_reset)                                                        \
	X(icon_theme_get_default)                                                  \
	X(icon_theme_lookup_by_gicon)                                              \
	X(icon_info_load_icon)


struct GtkToolkit {
#define KS_GTK_MEMBER(name) decltype(&::gtk_##name) name = nullptr;
	KS_GTK_CALLS(KS_GTK_MEMBER)
#undef KS_GTK_MEMBER

	// Main thread. Loads and initialises GTK on the display that is open
	// already, the first time; NULL when GTK cannot be loaded or started
	// (then every later call says NULL at once).
	static const GtkToolkit* Load();
	// Main thread: GTK when loaded already, else NULL; never loads.
	static const GtkToolkit* Loaded();
	// The GDK event handler that GTK's initialisation would replace: set
	// again right after it. Main thread, before the first Load.
	static void KeepEventHandler(GdkEventFunc handler, gpointer data);
	// Called on the main thread right after GTK started. Main thread,
	// before the first Load.
	static void AfterLoad(void (*hook)(void* data), void* data);
};

} // namespace host

#endif // GTK_TOOLKIT_H
