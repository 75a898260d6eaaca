# The GTK host's own logic, without a display: key translation, cursor
# conversion, the checks of a file manager's save request, the job queue to
# the main loop and the application's Run inside the GLib loop.
ks_test(NAME gtk_keyboard_test
	SOURCES platform/host/GtkKeyboardTest.cpp
	LIBS platform PkgConfig::KS_GTK
	LABELS unit)
ks_test(NAME gtk_cursor_image_test
	SOURCES platform/host/GtkCursorImageTest.cpp
	LIBS platform
	LABELS unit)
ks_test(NAME gtk_direct_save_test
	SOURCES platform/host/GtkDirectSaveTest.cpp
	LIBS platform PkgConfig::KS_GTK
	LABELS unit)
# Its own threads only (GLib runs on the test's thread): clean under TSan.
ks_test(NAME gtk_main_queue_test
	SOURCES platform/host/GtkMainQueueTest.cpp
	LIBS platform PkgConfig::KS_GTK
	LABELS unit tsan)
ks_test(NAME gtk_main_loop_test
	SOURCES platform/host/GtkMainLoopTest.cpp
	LIBS platform PkgConfig::KS_GTK
	LABELS unit
	TIMEOUT 60)
