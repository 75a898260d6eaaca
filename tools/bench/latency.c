/* latency MODE COUNT PROGRAM [ARGS...]
 *
 * Times what a person feels, from outside the program, on one X server and
 * on this process's CLOCK_MONOTONIC. The program is launched as a child; its
 * toplevel is the first window mapped on the root after the launch (there
 * is no window manager). Every event is sent with XTest; "drawn" is the last
 * XDamage report of the burst that follows it (reports less than BURST_MS
 * apart), so a change drawn in several pieces counts when its last piece
 * has been executed by the server.
 *
 * Modes:
 *   quit KEYMOD          COUNT launches; after each first frame has settled,
 *                        KEYMOD+q (alt or ctrl): "quit-gone-us" is key ->
 *                        the toplevel unmapped, "quit-exit-us" key -> the
 *                        process reaped.
 *   key X Y RX RY        one launch; a click at (X, Y) in the window to
 *                        focus a text field, the pointer moved to (RX, RY)
 *                        to rest there, then COUNT key presses that
 *                        alternate "a" and BackSpace: "key-us" per press.
 *                        A rest point where neither program shows a help
 *                        tip keeps a tip's coming and going out of the
 *                        bursts.
 *   click X Y            one launch; COUNT clicks at (X, Y) (a check box):
 *                        "click-us" per click, each one toggling it.
 *   popup X Y            one launch; COUNT clicks at (X, Y) (a pop-up field):
 *                        "popup-us" is click -> its menu window mapped and
 *                        drawn; Escape then closes it, untimed.
 *
 * Prints "<name> <us>" for each event ("<name>-missed" for an event that
 * drew nothing, or opened no menu, within 2 s), "tips <n>" (pop-up windows
 * mapped meanwhile that were not the menu asked for: help tips), then
 * "exit <status>" of the child.
 * Coordinates are in the toplevel. Needs XTest and XDamage; no window
 * manager on the display. */
#define _GNU_SOURCE
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "launch.h"

#define BURST_MS 25
#define SETTLE_MS 100
#define TIMEOUT_MS 10000

static Display* dpy;
static Window root;
static int damage_event, damage_error;
/* Pop-up (override-redirect) windows mapped since the launch. */
static int popups_mapped;

static void
die(const char* what)
{
	fprintf(stderr, "latency: %s\n", what);
	exit(2);
}

/* What the event loop saw. */
struct seen {
	Window mapped; /* a window mapped on the root */
	int mapped_override;
	Window unmapped;
	long long last_damage; /* time of the last damage report */
	Drawable damaged;
};

/* Waits up to timeout_ms for one X event (or the child's exit when pidfd
 * >= 0). Returns 1 for an event (filled in), 0 for a timeout, -1 when the
 * child has exited. */
static int
next(int pidfd, int timeout_ms, struct seen* s)
{
	memset(s, 0, sizeof *s);
	long long end = now_us() + timeout_ms * 1000LL;
	for (;;) {
		while (XPending(dpy)) {
			XEvent ev;
			XNextEvent(dpy, &ev);
			if (ev.type == damage_event + XDamageNotify) {
				XDamageNotifyEvent* d = (XDamageNotifyEvent*)&ev;
				XDamageSubtract(dpy, d->damage, None, None);
				s->last_damage = now_us();
				s->damaged = d->drawable;
				return 1;
			}
			if (ev.type == MapNotify && ev.xmap.event == root) {
				if (ev.xmap.override_redirect)
					popups_mapped++;
				s->mapped = ev.xmap.window;
				s->mapped_override = ev.xmap.override_redirect;
				return 1;
			}
			if (ev.type == UnmapNotify && ev.xunmap.event == root) {
				s->unmapped = ev.xunmap.window;
				return 1;
			}
		}
		long long left = end - now_us();
		if (left <= 0)
			return 0;
		struct pollfd p[2] = {
			{ConnectionNumber(dpy), POLLIN, 0}, {pidfd, POLLIN, 0}};
		int n = poll(p, pidfd >= 0 ? 2 : 1, (int)((left + 999) / 1000));
		if (n < 0 && errno != EINTR)
			die("poll");
		if (pidfd >= 0 && (p[1].revents & POLLIN))
			return -1;
	}
}

/* Waits for the end of a damage burst on any window: returns the time of
 * its last report (or `since` when nothing came within timeout_ms). */
static long long
burst_end(int pidfd, int timeout_ms, long long since)
{
	struct seen s;
	long long last = since;
	int r = next(pidfd, timeout_ms, &s);
	while (r == 1) {
		if (s.last_damage)
			last = s.last_damage;
		r = next(pidfd, BURST_MS, &s);
	}
	return last;
}

static void
settle(int pidfd)
{
	struct seen s;
	while (next(pidfd, SETTLE_MS, &s) == 1)
		;
}

static pid_t child;
static int child_pidfd = -1;

static Window
launch(char** argv)
{
	const char* failed = launch_child(dpy, argv, &child, &child_pidfd);
	if (failed != NULL)
		die(failed);
	struct seen s;
	for (;;) {
		int r = next(child_pidfd, TIMEOUT_MS, &s);
		if (r <= 0)
			die("no window mapped");
		if (s.mapped && !s.mapped_override)
			break;
	}
	Window w = s.mapped;
	XDamageCreate(dpy, w, XDamageReportNonEmpty);
	XSync(dpy, False);
	/* The first frame, then quiet. */
	burst_end(child_pidfd, TIMEOUT_MS, 0);
	settle(child_pidfd);
	return w;
}

static int
reap(void)
{
	int status;
	while (waitpid(child, &status, 0) < 0)
		if (errno != EINTR)
			die("waitpid");
	close(child_pidfd);
	child_pidfd = -1;
	return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

static void
pointer_to(Window w, int x, int y)
{
	Window dummy;
	int rx, ry;
	XTranslateCoordinates(dpy, w, root, x, y, &rx, &ry, &dummy);
	XTestFakeMotionEvent(dpy, -1, rx, ry, CurrentTime);
	XSync(dpy, False);
}

/* A pop-up menu opens over the field that was clicked, or just below it;
 * a help tip that happens to appear meanwhile is beside the pointer. */
static int
covers_pointer(Window w)
{
	Window r, c;
	int px, py, wx, wy;
	unsigned int mask;
	XWindowAttributes a;
	if (!XQueryPointer(dpy, root, &r, &c, &px, &py, &wx, &wy, &mask)
		|| !XGetWindowAttributes(dpy, w, &a))
		return 0;
	return px >= a.x && px < a.x + a.width && py >= a.y - 40
		&& py < a.y + a.height;
}

static void
key(KeySym sym, int press)
{
	XTestFakeKeyEvent(dpy, XKeysymToKeycode(dpy, sym), press, CurrentTime);
}

static void
click(void)
{
	XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
	XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
}

static int
run_quit(int count, KeySym mod, char** argv)
{
	for (int i = 0; i < count; i++) {
		Window w = launch(argv);
		XWindowAttributes a;
		XGetWindowAttributes(dpy, w, &a);
		pointer_to(w, a.width / 2, a.height / 2);
		key(mod, True);
		key(XK_q, True);
		key(XK_q, False);
		key(mod, False);
		XFlush(dpy);
		long long t0 = now_us(), gone = -1;
		struct seen s;
		int r;
		while ((r = next(child_pidfd, TIMEOUT_MS, &s)) == 1)
			if (s.unmapped == w && gone < 0)
				gone = now_us();
		if (r == 0) {
			kill(child, SIGKILL);
			reap();
			die("the program did not quit");
		}
		long long exited = now_us();
		int status = reap();
		if (gone < 0) {
			/* Unmapped when its connection closed: the event comes now. */
			XSync(dpy, False);
			while (next(-1, 0, &s) == 1)
				if (s.unmapped == w && gone < 0)
					gone = now_us();
		}
		printf("quit-gone-us %lld\n", (gone < 0 ? exited : gone) - t0);
		printf("quit-exit-us %lld\n", exited - t0);
		if (status != 0) {
			printf("exit %d\n", status);
			return 1;
		}
	}
	printf("exit 0\n");
	return 0;
}

static int
run_events(
	const char* mode, int count, int x, int y, int rx, int ry, char** argv)
{
	Window w = launch(argv);
	pointer_to(w, x, y);
	if (strcmp(mode, "key") == 0) {
		click();
		XFlush(dpy);
		settle(child_pidfd);
		pointer_to(w, rx, ry);
		settle(child_pidfd);
	}
	popups_mapped = 0;
	int menus = 0;
	for (int i = 0; i < count; i++) {
		long long t0;
		if (strcmp(mode, "key") == 0 || strcmp(mode, "click") == 0) {
			if (strcmp(mode, "key") == 0) {
				KeySym sym = (i % 2) ? XK_BackSpace : XK_a;
				key(sym, True);
				key(sym, False);
			} else
				click();
			XFlush(dpy);
			t0 = now_us();
			long long end = burst_end(child_pidfd, 2000, -1);
			if (end < 0)
				printf("%s-missed\n", mode);
			else
				printf("%s-us %lld\n", mode, end - t0);
		} else {
			click();
			XFlush(dpy);
			t0 = now_us();
			struct seen s;
			Window menu = None;
			int r = 1;
			while (menu == None && r == 1) {
				r = next(child_pidfd, 2000, &s);
				if (r == 1 && s.mapped && covers_pointer(s.mapped))
					menu = s.mapped;
			}
			if (r == -1)
				die("the program ended");
			if (menu == None) {
				printf("popup-missed\n");
				settle(child_pidfd);
				continue;
			}
			menus++;
			XDamageCreate(dpy, menu, XDamageReportNonEmpty);
			XSync(dpy, False);
			long long end = -1;
			for (;;) {
				int r = next(child_pidfd, end < 0 ? 2000 : BURST_MS, &s);
				if (r != 1)
					break;
				if (s.last_damage && s.damaged == menu)
					end = s.last_damage;
			}
			if (end < 0)
				die("the menu window was never drawn");
			printf("popup-us %lld\n", end - t0);
			key(XK_Escape, True);
			key(XK_Escape, False);
			XFlush(dpy);
			while (next(child_pidfd, 2000, &s) == 1 && s.unmapped != menu)
				;
			settle(child_pidfd);
		}
		settle(child_pidfd);
	}
	printf("tips %d\n", popups_mapped - menus);
	kill(child, SIGTERM);
	int status = reap();
	printf("exit 0\n");
	(void)status;
	return 0;
}

int
main(int argc, char** argv)
{
	setvbuf(stdout, NULL, _IOLBF, 0);
	if (argc < 4)
		die("usage: latency quit alt|ctrl COUNT PROGRAM... | key X Y RX RY "
			"COUNT PROGRAM..."
			" | click|popup X Y COUNT PROGRAM...");
	dpy = XOpenDisplay(NULL);
	if (!dpy)
		die("no display");
	int major, minor;
	if (!XTestQueryExtension(dpy, &major, &minor, &major, &minor))
		die("no XTest");
	if (!XDamageQueryExtension(dpy, &damage_event, &damage_error))
		die("no XDamage");
	root = DefaultRootWindow(dpy);
	XSelectInput(dpy, root, SubstructureNotifyMask);
	const char* mode = argv[1];
	if (strcmp(mode, "quit") == 0) {
		KeySym mod = strcmp(argv[2], "ctrl") == 0 ? XK_Control_L : XK_Alt_L;
		return run_quit(atoi(argv[3]), mod, argv + 4);
	}
	if (strcmp(mode, "key") == 0) {
		if (argc < 8)
			die("key X Y RX RY COUNT PROGRAM...");
		return run_events(mode, atoi(argv[6]), atoi(argv[2]), atoi(argv[3]),
			atoi(argv[4]), atoi(argv[5]), argv + 7);
	}
	if (argc < 6)
		die("click|popup X Y COUNT PROGRAM...");
	return run_events(
		mode, atoi(argv[4]), atoi(argv[2]), atoi(argv[3]), 0, 0, argv + 5);
}
