/*
 * The Kestrane replicant on an X11 desktop: an icon in the system tray
 * (the _NET_SYSTEM_TRAY_S<screen> selection and XEmbed) whose mouse buttons
 * step through the workspaces or open a menu of them, and the workspace
 * names of the settings on the desktop (_NET_DESKTOP_NAMES). It reads the
 * settings once at start; the Deskbar stand-in restarts it to apply new
 * ones. Without a tray it says so once and waits for one to start.
 *
 * The icon is drawn on a connection of its own, as the tray protocols
 * want; the workspaces menu and the tip are the interface kit's pop-up
 * menu and windows, whose display host starts with the first of them.
 * Everything runs on GLib's default main loop, the host's included.
 */
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <math.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <cairo-xlib.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gdk/gdk.h>
#include <X11/extensions/XInput2.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <glib-unix.h>

#include <InterfaceDefs.h>
#include <MenuItem.h>
#include <PopUpMenu.h>
#include <Screen.h>
#include <View.h>
#include <Window.h>

#include "Desktop.h"
#include "Picture.h"
#include "StatusNotifier.h"
#include "storage/BootVolume.h"

extern const unsigned char kKestraneIcon[];
extern const unsigned int kKestraneIconSize;

namespace {

using namespace kestrane;

const int kDefaultIconSize = 24;
const long kSystemTrayRequestDock = 0;
// Room around the tip's text.
const float kTipPadding = 4;
// How soon after a move the pointer is looked at; how often without the
// input extension.
const guint kEdgeCheckMs = 30;
const guint kEdgePollMs = 100;


// The picture of the icon: ks_image when it names a readable image file,
// else the program's own.
GdkPixbuf*
LoadPicture(const std::string& image)
{
	if (!image.empty()) {
		std::string path = BPrivate::HostPathFor(image.c_str());
		if (GdkPixbuf* picture = LoadUserPicture(path.c_str()))
			return picture;
	}
	// Named, not sniffed: sniffing needs the shared MIME database.
	GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
	if (loader == nullptr)
		return nullptr;
	GdkPixbuf* picture = nullptr;
	if (gdk_pixbuf_loader_write(
			loader, kKestraneIcon, kKestraneIconSize, nullptr)
		&& gdk_pixbuf_loader_close(loader, nullptr)) {
		picture = gdk_pixbuf_loader_get_pixbuf(loader);
		if (picture != nullptr)
			g_object_ref(picture);
	}
	g_object_unref(loader);
	return picture;
}


// The interface kit's display host, started in the main thread the first
// time a menu or a tip is needed: a replicant that is only clicked through
// never pays for it. It runs on this program's main loop.
bool sKitStarted = false;


bool
InterfaceKitStarted()
{
	return sKitStarted;
}


void
StartInterfaceKit()
{
	if (sKitStarted)
		return;
	sKitStarted = true;
	BScreen().Frame();
	// The host ends a program that loses its display with status 1; for
	// the replicant that is the end of the session, status 0.
	ExitWhenServerGoes();
}


// The X events and the tray place the icon in the screen's pixels; the
// interface kit's windows are placed in GDK's units, which are larger by
// the scale factor (GDK_SCALE, or the desktop's own setting). The factor
// is known once the kit has started.
int
ScreenScale()
{
	GdkScreen* screen = gdk_screen_get_default();
	if (screen == nullptr)
		return 1;
	return std::max(1, gdk_window_get_scale_factor(
						   gdk_screen_get_root_window(screen)));
}


// The tip's content: the name of the workspace switched to.
class TipView : public BView {
public:
	TipView()
		: BView(BRect(0, 0, 10, 10), "Kestrane tip", B_FOLLOW_ALL, B_WILL_DRAW)
	{
		SetViewColor(ui_color(B_TOOL_TIP_BACKGROUND_COLOR));
		SetLowColor(ui_color(B_TOOL_TIP_BACKGROUND_COLOR));
		SetHighColor(ui_color(B_TOOL_TIP_TEXT_COLOR));
	}

	void
	SetText(const std::string& newText)
	{
		text = newText;
		Invalidate();
	}

	BPoint
	PreferredSize()
	{
		font_height height;
		GetFontHeight(&height);
		return BPoint(ceilf(StringWidth(text.c_str())) + 2 * kTipPadding,
			ceilf(height.ascent + height.descent) + 2 * kTipPadding - 2);
	}

	virtual void
	Draw(BRect) override
	{
		font_height height;
		GetFontHeight(&height);
		DrawString(text.c_str(),
			BPoint(kTipPadding, kTipPadding - 1 + ceilf(height.ascent)));
	}

private:
	std::string text;
};


// The tip beside the icon: a bordered window of the interface kit without
// a title that never takes the focus, as the kit's help tips are. Main
// thread only.
class Tip {
public:
	// Called once the tip has gone.
	std::function<void()> hidden;

	~Tip()
	{
		if (timeout != 0)
			g_source_remove(timeout);
		if (window != nullptr && window->Lock())
			window->Quit();
	}

	void
	Show(const std::string& text, int x, int iconTop, int iconBottom,
		int32 tenths)
	{
		StartInterfaceKit();
		// A new window is locked by its maker until its first Show.
		bool first = window == nullptr;
		if (first) {
			window = new BWindow(BRect(0, 0, 10, 10), "Kestrane tip",
				B_BORDERED_WINDOW_LOOK, B_FLOATING_ALL_WINDOW_FEEL,
				B_NOT_MOVABLE | B_NOT_RESIZABLE | B_NOT_CLOSABLE
					| B_AVOID_FOCUS);
			view = new TipView;
			window->AddChild(view);
		} else if (!window->Lock())
			return;
		view->SetText(text);
		int scale = ScreenScale();
		x /= scale;
		iconTop /= scale;
		iconBottom = (iconBottom + scale - 1) / scale;
		BPoint size = view->PreferredSize();
		window->ResizeTo(size.x - 1, size.y - 1);
		view->ResizeTo(size.x - 1, size.y - 1);
		// Below the icon where there is room, else above it; on the screen.
		BRect screen = BScreen().Frame();
		float left =
			std::max(screen.left, std::min((float)x, screen.right - size.x));
		float top = iconBottom + 2;
		if (top + size.y > screen.bottom)
			top = iconTop - 2 - size.y;
		window->MoveTo(left, std::max(screen.top, top));
		if (first)
			window->Show();
		else {
			if (window->IsHidden())
				window->Show();
			window->Unlock();
		}

		if (timeout != 0)
			g_source_remove(timeout);
		timeout = g_timeout_add((guint)tenths * 100, OnTimeout, this);
	}

private:
	static gboolean
	OnTimeout(gpointer self)
	{
		Tip* tip = static_cast<Tip*>(self);
		tip->timeout = 0;
		if (tip->window->Lock()) {
			if (!tip->window->IsHidden())
				tip->window->Hide();
			tip->window->Unlock();
		}
		if (tip->hidden)
			tip->hidden();
		return G_SOURCE_REMOVE;
	}

	BWindow* window = nullptr;
	TipView* view = nullptr;
	guint timeout = 0;
};


class Replicant {
public:
	Replicant(Display* connection, const DesktopSettings& startSettings)
		: display(connection),
		  settings(startSettings)
	{
		root = DefaultRootWindow(display);
		char name[64];
		snprintf(
			name, sizeof(name), "_NET_SYSTEM_TRAY_S%d", DefaultScreen(display));
		traySelection = XInternAtom(display, name, False);
		trayOpcode = XInternAtom(display, "_NET_SYSTEM_TRAY_OPCODE", False);
		manager = XInternAtom(display, "MANAGER", False);
		desktopCount = XInternAtom(display, "_NET_NUMBER_OF_DESKTOPS", False);
		picture = LoadPicture(settings.image);
		CreateIcon();

		XSelectInput(display, root, StructureNotifyMask | PropertyChangeMask);
		if (settings.switchMode == kModeAutomatic)
			WatchEdges();
		SetDesktopNames(display, settings.names);
		itemsAtom = XInternAtom(display, "_KESTRANE_ITEMS", False);
		tipAtom = XInternAtom(display, "_KESTRANE_TIP", False);
		tip.hidden = [this] {
			XDeleteProperty(this->display, icon, tipAtom);
			XFlush(this->display);
		};
		if (pipe2(menuDone, O_CLOEXEC | O_NONBLOCK) == 0)
			menuWatch = g_unix_fd_add(menuDone[0], G_IO_IN, OnMenuDone, this);
	}

	~Replicant()
	{
		for (guint source : {edgeCheck, edgeTimer, edgePoll, menuWatch}) {
			if (source != 0)
				g_source_remove(source);
		}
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
				break;
			case ConfigureNotify:
				if (event.xconfigure.window == icon) {
					iconWidth = event.xconfigure.width;
					iconHeight = event.xconfigure.height;
					PaintIcon();
				}
				break;
			case DestroyNotify:
				if (event.xdestroywindow.window == icon) {
					// A tray that goes may take the icon with it (when it
					// had not put it in its save-set): a new one waits for
					// the next tray.
					CreateIcon();
					if (tray != None)
						XSelectInput(display, tray, NoEventMask);
					tray = None;
					if (useXEmbed)
						Dock();
				} else if (event.xdestroywindow.window == tray) {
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
				break;
			case GenericEvent:
				// The pointer moved, somewhere: look where it is soon, once
				// for however many moves come meanwhile.
				if (event.xcookie.extension == xiOpcode && edgeCheck == 0)
					edgeCheck = g_timeout_add(kEdgeCheckMs, OnEdgeCheck, this);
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

private:
	// "Automatic": the pointer resting on an edge of the screen for the
	// delay switches to the neighbouring workspace beyond it, the
	// workspaces divided into rows as the settings say. Once per arrival:
	// the pointer leaves the edge before it switches again. The raw
	// motion of the input extension says when the pointer moves, so that a
	// resting pointer costs nothing; without it the pointer is polled.
	void
	WatchEdges()
	{
		int event, error, major = 2, minor = 2;
		if (XQueryExtension(
				display, "XInputExtension", &xiOpcode, &event, &error)
			&& XIQueryVersion(display, &major, &minor) == Success) {
			unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
			XISetMask(bits, XI_RawMotion);
			XIEventMask mask = {XIAllMasterDevices, (int)sizeof(bits), bits};
			XISelectEvents(display, root, &mask, 1);
		} else {
			xiOpcode = -1;
			edgePoll = g_timeout_add(kEdgePollMs, OnEdgePoll, this);
		}
	}

	// The icon's window, on the root until a tray takes it; painted at the
	// size the tray gives it.
	void
	CreateIcon()
	{
		iconWidth = kDefaultIconSize;
		iconHeight = kDefaultIconSize;
		XSetWindowAttributes attributes = {};
		attributes.background_pixmap = ParentRelative;
		attributes.event_mask =
			ExposureMask | ButtonPressMask | StructureNotifyMask;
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
	}

	static gboolean
	OnEdgeCheck(gpointer self)
	{
		Replicant* replicant = static_cast<Replicant*>(self);
		replicant->edgeCheck = 0;
		replicant->CheckEdge();
		return G_SOURCE_REMOVE;
	}

	static gboolean
	OnEdgePoll(gpointer self)
	{
		static_cast<Replicant*>(self)->CheckEdge();
		return G_SOURCE_CONTINUE;
	}

	static gboolean
	OnEdgeTimer(gpointer self)
	{
		Replicant* replicant = static_cast<Replicant*>(self);
		replicant->edgeTimer = 0;
		replicant->CheckEdge();
		if (replicant->edge != kNoEdge)
			replicant->Flip();
		return G_SOURCE_REMOVE;
	}

	Edge
	PointerEdge()
	{
		Window pointerRoot, child;
		int x, y, wx, wy;
		unsigned mask;
		if (!XQueryPointer(
				display, root, &pointerRoot, &child, &x, &y, &wx, &wy, &mask))
			return kNoEdge;
		int screen = DefaultScreen(display);
		return EdgeAt(x, y, DisplayWidth(display, screen),
			DisplayHeight(display, screen));
	}

	// Follows the pointer onto an edge and off it.
	void
	CheckEdge()
	{
		Edge now = PointerEdge();
		if (now == edge)
			return;
		edge = now;
		if (edgeTimer != 0) {
			g_source_remove(edgeTimer);
			edgeTimer = 0;
		}
		if (edge == kNoEdge)
			return;
		if (settings.switchDelay <= 0)
			Flip();
		else {
			edgeTimer = g_timeout_add(
				(guint)settings.switchDelay * 100, OnEdgeTimer, this);
		}
	}

	void
	Flip()
	{
		int32 next = Neighbour(CurrentDesktop(display), DesktopCount(display),
			settings.rowSize, edge);
		if (next >= 0)
			SwitchTo(next, CurrentTime);
	}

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
			case Button1:
				index = 0;
				break;
			case Button3:
				index = 1;
				break;
			case Button2:
				index = 2;
				break;
			default:
				return;
		}
		Act(index, event.x_root, event.y_root, event.time);
	}

	void
	SwitchTo(int32 index, Time when)
	{
		SwitchDesktop(display, index, when);
		if (settings.switchMode != kModeShowTip || settings.switchDelay <= 0)
			return;
		// Beside the icon; at the pointer when the icon is a bus item's.
		Window child;
		int x = 0, y = 0;
		int height = 0;
		if (tray != None) {
			XTranslateCoordinates(display, icon, root, 0, 0, &x, &y, &child);
			height = iconHeight;
		} else {
			int wx, wy;
			unsigned mask;
			Window pointerRoot;
			XQueryPointer(
				display, root, &pointerRoot, &child, &x, &y, &wx, &wy, &mask);
		}
		std::string name = NameOf(index);
		XChangeProperty(display, icon, tipAtom,
			XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
			(const unsigned char*)name.data(), (int)name.size());
		tip.Show(name, x, y, y + height, settings.switchDelay);
		XFlush(display);
	}

	std::string
	NameOf(int32 index) const
	{
		return index < (int32)settings.names.size() ? settings.names[index]
													: std::to_string(index + 1);
	}

	// The workspaces menu, the interface kit's pop-up menu, opened at x, y.
	// It is tracked in a thread of its own, so that the icon, the bus item
	// and the hot keys go on working meanwhile; the choice comes back to
	// the main loop. A menu opened by a press can be chosen from by
	// dragging to an item and releasing there, or by clicking.
	void
	OpenMenu(int x, int y, Time when)
	{
		if (menuOpen || menuWatch == 0)
			return;
		// The press that opened the menu holds the pointer for this
		// connection; let it go, so that the menu's window can take it.
		if (when != CurrentTime) {
			XUngrabPointer(display, when);
			XFlush(display);
		}
		StartInterfaceKit();

		int32 count = DesktopCount(display);
		int32 current = CurrentDesktop(display);
		BPopUpMenu* menu = new BPopUpMenu("Kestrane workspaces", false, false);
		std::string list;
		for (int32 i = 0; i < count; i++) {
			std::string name = NameOf(i);
			BMenuItem* item = new BMenuItem(name.c_str(), nullptr);
			item->SetMarked(i == current);
			menu->AddItem(item);
			list += name;
			list += '\0';
		}
		// What the open menu lists, for the tools that read what the
		// replicant shows.
		XChangeProperty(display, icon, itemsAtom,
			XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
			(const unsigned char*)list.data(), (int)list.size());
		XFlush(display);
		menuOpen = true;

		int scale = ScreenScale();
		BPoint where(x / scale + 1, y / scale + 1);
		std::thread([this, menu, where] {
			BMenuItem* chosen = menu->Go(where, false, false, false);
			int32 index = chosen != nullptr ? menu->IndexOf(chosen) : -1;
			delete menu;
			ssize_t written = write(menuDone[1], &index, sizeof(index));
			(void)written;
		}).detach();
	}

	// The menu's thread says which item was chosen (-1: none).
	static gboolean
	OnMenuDone(gint fd, GIOCondition, gpointer self)
	{
		int32 index;
		while (read(fd, &index, sizeof(index)) == (ssize_t)sizeof(index))
			static_cast<Replicant*>(self)->MenuClosed(index);
		return G_SOURCE_CONTINUE;
	}

	void
	MenuClosed(int32 index)
	{
		menuOpen = false;
		XDeleteProperty(display, icon, itemsAtom);
		XFlush(display);
		if (index >= 0)
			SwitchTo(index, CurrentTime);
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
	Atom itemsAtom;
	Atom tipAtom;
	Tip tip;
	bool menuOpen = false;
	int menuDone[2] = {-1, -1};
	guint menuWatch = 0;
	int xiOpcode = -1;
	Edge edge = kNoEdge;
	guint edgeCheck = 0;
	guint edgeTimer = 0;
	guint edgePoll = 0;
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
	*timeout = -1;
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


XErrorHandler sDefaultErrorHandler = nullptr;


// The tray's windows are another program's, and the icon goes with the
// tray's when it is not in the tray's save-set: a request on either can
// meet a window that has just gone. That is no reason to end; anything
// else is handled as Xlib does by default.
int
OnXError(Display* display, XErrorEvent* error)
{
	if (error->error_code == BadWindow || error->error_code == BadDrawable)
		return 0;
	return sDefaultErrorHandler(display, error);
}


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
	// The display host of the menu opens a connection of its own and has
	// threads: Xlib is told before its first call.
	XInitThreads();
	// One replicant per volume, however it was started.
	int status;
	Display* display = OpenServiceDisplay("deskbar", "Kestrane", &status);
	if (display == nullptr)
		return status;
	sDefaultErrorHandler = XSetErrorHandler(OnXError);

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
		if (InterfaceKitStarted()) {
			// The kit's windows run threads of their own (a menu may be
			// open): end here rather than unwind the kit under them. The
			// lock and both connections close with the process.
			fflush(NULL);
			_exit(0);
		}
		g_source_destroy(&x->source);
		g_source_unref(&x->source);
	}
	g_main_loop_unref(loop);
	XCloseDisplay(display);
	return 0;
}
