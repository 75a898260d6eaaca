# The GTK 3 host on X11: bare GDK toplevels, input translated to the
# platform's messages, clipboard, cursors, pop-ups, grabs and drags.
target_sources(platform PRIVATE
	host/AccessibleBridge.cpp
	host/GtkBench.cpp
	host/GtkCursorImage.cpp
	host/GtkDirectSave.cpp
	host/GtkDrag.cpp
	host/GtkFilePanel.cpp
	host/GtkHost.cpp
	host/GtkHostWindow.cpp
	host/GtkKeyboard.cpp
	host/GtkMainLoop.cpp
	host/GtkMainQueue.cpp
	host/GtkTextInput.cpp
	host/GtkToolkit.cpp)

# The server's key map (XQueryKeymap) when a window gains the focus.
find_package(X11 REQUIRED)
target_link_libraries(platform PRIVATE X11::X11 X11::Xext)

# ATK and atk-bridge are loaded at run time, when an accessibility bus is
# there: their headers only.
pkg_check_modules(KS_ATK REQUIRED atk atk-bridge-2.0)
target_include_directories(platform PRIVATE ${KS_ATK_INCLUDE_DIRS})
