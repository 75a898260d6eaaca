/*
 * The Kestrane replicant on an X11 desktop: an icon in the system tray
 * (the _NET_SYSTEM_TRAY_S<screen> selection and XEmbed) whose mouse buttons
 * step through the workspaces or open a menu of them, and the workspace
 * names of the settings on the desktop (_NET_DESKTOP_NAMES). It reads the
 * settings once at start; the Deskbar stand-in restarts it to apply new
 * ones. Without a tray it says so once and waits for one to start.
 */
#include <errno.h>
#include <poll.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <cairo-xlib.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gdk/gdk.h>
#include <pango/pangocairo.h>

#include <glib-unix.h>

#include "Desktop.h"
#include "StatusNotifier.h"
#include "storage/BootVolume.h"

extern const unsigned char kKestraneIcon[];
extern const unsigned int kKestraneIconSize;

namespace {

using namespace kestrane;

const int kDefaultIconSize = 24;
const long kSystemTrayRequestDock = 0;
const int kMenuItemHeight = 22;
const int kMenuPadding = 8;
const char* const kFont = "Sans 10";


int64
NowMs()
{
	struct timespec now;
	clock_gettime(CLOCK_MONOTONIC, &now);
	return (int64)now.tv_sec * 1000 + now.tv_nsec / 1000000;
}


// The picture of the icon: ks_image when it names a readable image file,
// else the program's own.
GdkPixbuf*
LoadPicture(const std::string& image)
{
	if (!image.empty()) {
		std::string path = BPrivate::HostPathFor(image.c_str());
		struct stat st;
		if (!path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)
			&& access(path.c_str(), R_OK) == 0) {
			GdkPixbuf* picture = gdk_pixbuf_new_from_file(path.c_str(), nullptr);
			if (picture != nullptr)
				return picture;
		}
	}
	// Named, not sniffed: sniffing needs the shared MIME database.
	GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
	if (loader == nullptr)
		return nullptr;
	GdkPixbuf* picture = nullptr;
	if (gdk_pixbuf_loader_write(loader, kKestraneIcon, kKestraneIconSize, nullptr)
		&& gdk_pixbuf_loader_close(loader, nullptr)) {
		picture = gdk_pixbuf_loader_get_pixbuf(loader);
		if (picture != nullptr)
			g_object_ref(picture);
	}
	g_object_unref(loader);
	return picture;
}


// An override-redirect window of text lines: the workspaces menu and the
// tip.
class TextWindow {
public:
	TextWindow(Display* display, const char* title)
		: display(display)
	{
		XSetWindowAttributes attributes = {};
		attributes.override_redirect = True;
		attributes.background_pixel = 0xe8e8e8;
		attributes.border_pixel = 0x707070;
		attributes.event_mask = ExposureMask | ButtonPressMask
			| ButtonReleaseMask | PointerMotionMask | KeyPressMask
			| LeaveWindowMask;
		window = XCreateWindow(display, DefaultRootWindow(display), 0, 0, 10,
			10, 1, CopyFromParent, InputOutput, CopyFromParent,
			CWOverrideRedirect | CWBackPixel | CWBorderPixel | CWEventMask,
			&attributes);
		XStoreName(display, window, title);
	}

	~TextWindow() { XDestroyWindow(display, window); }

	Window
	Id() const
	{
		return window;
	}

	bool
	Shown() const
	{
		return shown;
	}

	// Shows lines at x, y (kept on the screen); marked is drawn with a
	// check mark (-1: none).
	void
	Show(const std::vector<std::string>& newLines, int marked, int x, int y)
	{
		lines = newLines;
		markedLine = marked;
		textLeft = marked >= 0 ? kMenuPadding + 14 : kMenuPadding;
		highlighted = -1;
		int width = 40;
		for (const std::string& line : lines)
			width = std::max(width, TextWidth(line) + textLeft + kMenuPadding);
		int height = kMenuItemHeight * (int)lines.size();
		int screenWidth = DisplayWidth(display, DefaultScreen(display));
		int screenHeight = DisplayHeight(display, DefaultScreen(display));
		x = std::max(0, std::min(x, screenWidth - width - 2));
		y = std::max(0, std::min(y, screenHeight - height - 2));
		XMoveResizeWindow(display, window, x, y, width, height);
		size = {width, height};

		std::string list;
		for (const std::string& line : lines) {
			list += line;
			list += '\0';
		}
		// What the window lists, for the pager-like tools that read it.
		XChangeProperty(display, window,
			XInternAtom(display, "_KESTRANE_ITEMS", False),
			XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
			(const unsigned char*)list.data(), (int)list.size());
		XMapRaised(display, window);
		shown = true;
		Paint();
	}

	void
	Hide()
	{
		if (!shown)
			return;
		XUnmapWindow(display, window);
		shown = false;
	}

	int
	LineAt(int y) const
	{
		if (y < 0 || y >= size.second)
			return -1;
		return y / kMenuItemHeight;
	}

	void
	Highlight(int line)
	{
		if (line == highlighted)
			return;
		highlighted = line;
		Paint();
	}

	void
	Paint()
	{
		if (!shown)
			return;
		cairo_surface_t* surface = cairo_xlib_surface_create(display, window,
			DefaultVisual(display, DefaultScreen(display)), size.first,
			size.second);
		cairo_t* cr = cairo_create(surface);
		cairo_set_source_rgb(cr, 0.91, 0.91, 0.91);
		cairo_paint(cr);
		PangoLayout* layout = pango_cairo_create_layout(cr);
		PangoFontDescription* font = pango_font_description_from_string(kFont);
		pango_layout_set_font_description(layout, font);
		for (size_t i = 0; i < lines.size(); i++) {
			int top = (int)i * kMenuItemHeight;
			if ((int)i == highlighted) {
				cairo_set_source_rgb(cr, 0.6, 0.7, 0.9);
				cairo_rectangle(cr, 0, top, size.first, kMenuItemHeight);
				cairo_fill(cr);
			}
			cairo_set_source_rgb(cr, 0, 0, 0);
			if ((int)i == markedLine) {
				pango_layout_set_text(layout, "\xe2\x9c\x93", -1);
				cairo_move_to(cr, 4, top + 3);
				pango_cairo_show_layout(cr, layout);
			}
			pango_layout_set_text(layout, lines[i].c_str(), -1);
			cairo_move_to(cr, textLeft, top + 3);
			pango_cairo_show_layout(cr, layout);
		}
		pango_font_description_free(font);
		g_object_unref(layout);
		cairo_destroy(cr);
		cairo_surface_destroy(surface);
		XFlush(display);
	}

private:
	int
	TextWidth(const std::string& text)
	{
		cairo_surface_t* surface
			= cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
		cairo_t* cr = cairo_create(surface);
		PangoLayout* layout = pango_cairo_create_layout(cr);
		PangoFontDescription* font = pango_font_description_from_string(kFont);
		pango_layout_set_font_description(layout, font);
		pango_layout_set_text(layout, text.c_str(), -1);
		int width, height;
		pango_layout_get_pixel_size(layout, &width, &height);
		pango_font_description_free(font);
		g_object_unref(layout);
		cairo_destroy(cr);
		cairo_surface_destroy(surface);
		return width;
	}

	Display* display;
	Window window;
	std::vector<std::string> lines;
	int markedLine = -1;
	int textLeft = kMenuPadding;
	int highlighted = -1;
	bool shown = false;
	std::pair<int, int> size{10, 10};
};


class Replicant {
public:
	Replicant(Display* display, const DesktopSettings& settings)
		: display(display),
		  settings(settings),
		  menu(display, "Kestrane workspaces"),
		  tip(display, "Kestrane tip")
	{
		root = DefaultRootWindow(display);
		char name[64];
		snprintf(name, sizeof(name), "_NET_SYSTEM_TRAY_S%d",
			DefaultScreen(display));
		traySelection = XInternAtom(display, name, False);
		trayOpcode = XInternAtom(display, "_NET_SYSTEM_TRAY_OPCODE", False);
		manager = XInternAtom(display, "MANAGER", False);
		desktopCount = XInternAtom(display, "_NET_NUMBER_OF_DESKTOPS", False);
		picture = LoadPicture(settings.image);

		XSetWindowAttributes attributes = {};
		attributes.background_pixmap = ParentRelative;
		attributes.event_mask = ExposureMask | ButtonPressMask
			| StructureNotifyMask;
		icon = XCreateWindow(display, root, 0, 0, kDefaultIconSize,
			kDefaultIconSize, 0, CopyFromParent, InputOutput, CopyFromParent,
			CWBackPixmap | CWEventMask, &attributes);
		XStoreName(display, icon, "Kestrane");
		// Trays size an icon by what it asks for.
		XSizeHints* hints = XAllocSizeHints();
		hints->flags = PMinSize | PBaseSize;
		hints->min_width = hints->base_width = kDefaultIconSize;
		hints->min_height = hints->base_height = kDefaultIconSize;
		XSetWMNormalHints(display, icon, hints);
		XFree(hints);
		XClassHint hint = {(char*)"kestrane", (char*)"Kestrane"};
		XSetClassHint(display, icon, &hint);
		// XEmbed version 0, mapped once docked.
		long info[2] = {0, 1};
		XChangeProperty(display, icon,
			XInternAtom(display, "_XEMBED_INFO", False),
			XInternAtom(display, "_XEMBED_INFO", False), 32, PropModeReplace,
			(unsigned char*)info, 2);

		XSelectInput(display, root, StructureNotifyMask | PropertyChangeMask);
		SetDesktopNames(display, settings.names);
	}

	~Replicant()
	{
		if (picture != nullptr)
			g_object_unref(picture);
		XDestroyWindow(display, icon);
	}

	void
	Handle(const XEvent& event)
	{
		switch (event.type) {
			case Expose:
				if (event.xexpose.window == icon && event.xexpose.count == 0)
					PaintIcon();
				else if (event.xexpose.window == menu.Id())
					menu.Paint();
				else if (event.xexpose.window == tip.Id())
					tip.Paint();
				break;
			case ConfigureNotify:
				if (event.xconfigure.window == icon) {
					iconWidth = event.xconfigure.width;
					iconHeight = event.xconfigure.height;
					PaintIcon();
				}
				break;
			case DestroyNotify:
				if (event.xdestroywindow.window == tray) {
					// The tray went: wait for the next one.
					tray = None;
					XUnmapWindow(display, icon);
					if (useXEmbed)
						Dock();
				}
				break;
			case ClientMessage:
				if (event.xclient.message_type == manager
					&& (Atom)event.xclient.data.l[1] == traySelection
					&& tray == None && useXEmbed)
					Dock();
				break;
			case PropertyNotify:
				if (event.xproperty.window == root
					&& event.xproperty.atom == desktopCount)
					SetDesktopNames(display, settings.names);
				break;
			case ButtonPress:
				if (event.xbutton.window == icon)
					Clicked(event.xbutton);
				else if (event.xbutton.window == menu.Id())
					MenuPressed(event.xbutton);
				break;
			case ButtonRelease:
				if (event.xbutton.window == menu.Id())
					MenuReleased(event.xbutton);
				break;
			case MotionNotify:
				if (event.xmotion.window == menu.Id())
					menu.Highlight(menu.LineAt(event.xmotion.y));
				break;
			case KeyPress:
				if (event.xkey.window == menu.Id()
					&& XLookupKeysym((XKeyEvent*)&event.xkey, 0) == XK_Escape)
					CloseMenu();
				break;
		}
	}

	// Whether the icon goes into an X11 tray: not while the item is on the
	// session bus.
	void
	UseXEmbed(bool use)
	{
		useXEmbed = use;
		if (use) {
			Dock();
			return;
		}
		if (tray != None) {
			XSelectInput(display, tray, NoEventMask);
			XUnmapWindow(display, icon);
			XReparentWindow(display, icon, root, 0, 0);
			tray = None;
			XFlush(display);
		}
	}

	// Does what the settings give the button (0 primary, 1 secondary, 2
	// tertiary); a menu opens at x, y.
	void
	Act(int index, int x, int y, Time when)
	{
		int32 count = DesktopCount(display);
		int32 current = CurrentDesktop(display);
		switch (settings.buttons[index]) {
			case kActionNext:
				SwitchTo(Step(current, count, 1), when);
				break;
			case kActionPrevious:
				SwitchTo(Step(current, count, -1), when);
				break;
			case kActionMenu:
				OpenMenu(x, y, when);
				break;
		}
	}

	void
	Scrolled(int steps)
	{
		SwitchTo(Step(CurrentDesktop(display), DesktopCount(display), steps),
			CurrentTime);
	}

	// Milliseconds until the tip goes, -1 for none.
	int
	Timeout()
	{
		if (!tip.Shown())
			return -1;
		int64 left = tipUntil - NowMs();
		if (left <= 0) {
			tip.Hide();
			XFlush(display);
			return -1;
		}
		return (int)left;
	}

private:
	void
	Dock()
	{
		XGrabServer(display);
		tray = XGetSelectionOwner(display, traySelection);
		if (tray != None)
			XSelectInput(display, tray, StructureNotifyMask);
		XUngrabServer(display);
		XFlush(display);
		if (tray == None) {
			if (!saidNoTray) {
				fprintf(stderr,
					"Kestrane: no system tray on this screen; waiting for "
					"one\n");
				saidNoTray = true;
			}
			return;
		}
		XEvent event = {};
		event.xclient.type = ClientMessage;
		event.xclient.window = tray;
		event.xclient.message_type = trayOpcode;
		event.xclient.format = 32;
		event.xclient.data.l[0] = CurrentTime;
		event.xclient.data.l[1] = kSystemTrayRequestDock;
		event.xclient.data.l[2] = (long)icon;
		XSendEvent(display, tray, False, NoEventMask, &event);
		XFlush(display);
	}

	void
	PaintIcon()
	{
		XClearWindow(display, icon);
		if (picture == nullptr || iconWidth <= 0 || iconHeight <= 0)
			return;
		int side = std::min(iconWidth, iconHeight);
		if (scaled == nullptr || scaledSide != side) {
			if (scaled != nullptr)
				g_object_unref(scaled);
			int width = gdk_pixbuf_get_width(picture);
			int height = gdk_pixbuf_get_height(picture);
			double factor = (double)side / std::max(width, height);
			scaled = gdk_pixbuf_scale_simple(picture,
				std::max(1, (int)(width * factor)),
				std::max(1, (int)(height * factor)), GDK_INTERP_BILINEAR);
			scaledSide = side;
		}
		if (scaled == nullptr)
			return;
		cairo_surface_t* surface = cairo_xlib_surface_create(display, icon,
			DefaultVisual(display, DefaultScreen(display)), iconWidth,
			iconHeight);
		cairo_t* cr = cairo_create(surface);
		gdk_cairo_set_source_pixbuf(cr, scaled,
			(iconWidth - gdk_pixbuf_get_width(scaled)) / 2,
			(iconHeight - gdk_pixbuf_get_height(scaled)) / 2);
		cairo_paint(cr);
		cairo_destroy(cr);
		cairo_surface_destroy(surface);
		XFlush(display);
	}

	void
	Clicked(const XButtonEvent& event)
	{
		// X numbers the buttons left, middle, right; the settings primary,
		// secondary, tertiary.
		int index;
		switch (event.button) {
			case Button1: index = 0; break;
			case Button3: index = 1; break;
			case Button2: index = 2; break;
			default: return;
		}
		Act(index, event.x_root, event.y_root, event.time);
	}

	void
	SwitchTo(int32 index, Time when)
	{
		SwitchDesktop(display, index, when);
		if (settings.switchMode != kModeShowTip || settings.switchDelay <= 0)
			return;
		// Beside the icon, below it when there is room; at the pointer when
		// the icon is a bus item's.
		Window child;
		int x = 0, y = 0;
		if (tray != None)
			XTranslateCoordinates(display, icon, root, 0, 0, &x, &y, &child);
		else {
			int wx, wy;
			unsigned mask;
			Window pointerRoot;
			XQueryPointer(display, root, &pointerRoot, &child, &x, &y, &wx,
				&wy, &mask);
		}
		std::string name = index < (int32)settings.names.size()
			? settings.names[index] : std::to_string(index + 1);
		tip.Show({name}, -1, x, y + iconHeight + 2);
		tipUntil = NowMs() + (int64)settings.switchDelay * 100;
	}

	void
	OpenMenu(int x, int y, Time when)
	{
		int32 count = DesktopCount(display);
		std::vector<std::string> lines;
		for (int32 i = 0; i < count; i++) {
			lines.push_back(i < (int32)settings.names.size()
				? settings.names[i] : std::to_string(i + 1));
		}
		menu.Show(lines, CurrentDesktop(display), x + 1, y + 1);
		// The release of a click that opened the menu chooses nothing; a
		// host's call comes after its click.
		releasesToIgnore = when != CurrentTime ? 1 : 0;
		XGrabPointer(display, menu.Id(), True,
			ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
			GrabModeAsync, GrabModeAsync, None, None, when);
		XGrabKeyboard(display, menu.Id(), True, GrabModeAsync, GrabModeAsync,
			when);
		XFlush(display);
	}

	void
	CloseMenu()
	{
		XUngrabPointer(display, CurrentTime);
		XUngrabKeyboard(display, CurrentTime);
		menu.Hide();
		XFlush(display);
	}

	void
	MenuPressed(const XButtonEvent& event)
	{
		releasesToIgnore = 0;
		if (event.x < 0 || event.y < 0 || menu.LineAt(event.y) < 0
			|| event.x_root < 0)
			CloseMenu();
	}

	void
	MenuReleased(const XButtonEvent& event)
	{
		// The release of the click that opened the menu chooses nothing.
		if (releasesToIgnore > 0) {
			releasesToIgnore--;
			return;
		}
		int line = menu.LineAt(event.y);
		bool inside = event.x >= 0 && line >= 0;
		CloseMenu();
		if (inside)
			SwitchTo(line, event.time);
	}

	Display* display;
	const DesktopSettings& settings;
	Window root;
	Window icon;
	Window tray = None;
	Atom traySelection;
	Atom trayOpcode;
	Atom manager;
	Atom desktopCount;
	GdkPixbuf* picture = nullptr;
	GdkPixbuf* scaled = nullptr;
	int scaledSide = 0;
	int iconWidth = kDefaultIconSize;
	int iconHeight = kDefaultIconSize;
	bool saidNoTray = false;
	bool useXEmbed = false;
	TextWindow menu;
	TextWindow tip;
	int64 tipUntil = 0;
	int releasesToIgnore = 0;
};

// X events through GLib's main loop: ready when the connection has queued
// events or readable bytes; the prepare step also sets the tip's timeout.
struct XSource {
	GSource source;
	Display* display;
	Replicant* replicant;
	GPollFD fd;
};


gboolean
PrepareX(GSource* source, gint* timeout)
{
	XSource* x = (XSource*)source;
	*timeout = x->replicant->Timeout();
	return XPending(x->display) > 0;
}


gboolean
CheckX(GSource* source)
{
	XSource* x = (XSource*)source;
	return (x->fd.revents & G_IO_IN) != 0 || XPending(x->display) > 0;
}


gboolean
DispatchX(GSource* source, GSourceFunc, gpointer)
{
	XSource* x = (XSource*)source;
	while (XPending(x->display) > 0) {
		XEvent event;
		XNextEvent(x->display, &event);
		x->replicant->Handle(event);
	}
	return G_SOURCE_CONTINUE;
}


GSourceFuncs sXFuncs = {PrepareX, CheckX, DispatchX, nullptr, nullptr, nullptr};


gboolean
OnSignalPipe(gint, GIOCondition, gpointer loop)
{
	g_main_loop_quit((GMainLoop*)loop);
	return G_SOURCE_REMOVE;
}

} // namespace


int
main()
{
	int signals = PrepareProcess();
	// One replicant per volume, however it was started.
	int status;
	Display* display = OpenServiceDisplay("deskbar", "Kestrane", &status);
	if (display == nullptr)
		return status;

	DesktopSettings settings;
	settings.Load();
	GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
	{
		Replicant replicant(display, settings);
		XSource* x = (XSource*)g_source_new(&sXFuncs, sizeof(XSource));
		x->display = display;
		x->replicant = &replicant;
		x->fd.fd = ConnectionNumber(display);
		x->fd.events = G_IO_IN | G_IO_HUP | G_IO_ERR;
		g_source_add_poll(&x->source, &x->fd);
		g_source_attach(&x->source, nullptr);
		g_unix_fd_add(signals, G_IO_IN, OnSignalPipe, loop);

		// On the session bus while a watcher is there, else in the X11 tray.
		StatusNotifier::Hooks hooks;
		hooks.clicked = [&](StatusNotifier::Button button, int px, int py) {
			replicant.Act(button, px, py, CurrentTime);
			XFlush(display);
		};
		hooks.scrolled = [&](int steps) {
			replicant.Scrolled(steps);
			XFlush(display);
		};
		hooks.watcherPresent = [&](bool present) {
			replicant.UseXEmbed(!present);
		};
		GdkPixbuf* picture = LoadPicture(settings.image);
		StatusNotifier item(hooks, picture);
		if (picture != nullptr)
			g_object_unref(picture);
		if (!item.Start())
			replicant.UseXEmbed(true);

		g_main_loop_run(loop);
		g_source_destroy(&x->source);
		g_source_unref(&x->source);
	}
	g_main_loop_unref(loop);
	XCloseDisplay(display);
	return 0;
}
