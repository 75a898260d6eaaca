/*
 * resize: resizes another program's toplevel from outside, over the same
 * sizes for every program, and times each resize until the window is drawn
 * again. Programs that resize themselves only from their own base size can
 * so be compared at the sizes of one of them.
 *
 *   resize BASE_W BASE_H GROW_W GROW_H PROGRAM [ARGS...]
 *
 * Launches PROGRAM, takes the first window mapped on the root as its
 * toplevel (no window manager: the window is the client's own), waits for
 * its first frame to settle, goes to the base size, then through 200 sizes
 * on a triangle wave from the base to base + grow and back, ramps of 25
 * steps. Each step: XResizeWindow, the ConfigureNotify at that size, then
 * the XDamage reports on the toplevel until BURST_MS pass without one; the
 * last report is "drawn". A step that draws nothing within 2 s is counted
 * as missed. Then the program is stopped (SIGTERM).
 *
 * Prints (times on this program's CLOCK_MONOTONIC, microseconds):
 *   ext-resize-base WxH grow WxH steps 200
 *   ext-resize-configure-to-drawn-us mean M p99 P max X
 *   ext-resize-request-to-drawn-us mean M p99 P max X
 *   ext-resize-client-cpu-us mean M      all the program's threads
 *   ext-resize-xserver-cpu-us mean M     when XSERVER_PID is set
 *   ext-resize-missed N
 *   exit 0
 *
 * With RESIZE_STEPS set, each step's size and request -> drawn time also
 * go to stderr ("ext-resize-step I WxH US"), to see where a tail comes from.
 */
#define _GNU_SOURCE
#include <dirent.h>
#include <errno.h>
#include <math.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <X11/extensions/Xdamage.h>
#include <X11/Xlib.h>

#include "launch.h"

#define STEPS 200
#define RAMP 25
#define BURST_MS 25
#define SETTLE_MS 100
#define DRAW_TIMEOUT_MS 2000
#define TIMEOUT_MS 20000

static Display* dpy;
static Window root;
static int damage_event, damage_error;
static pid_t child = -1;
static int child_pidfd = -1;

static void
stop_child(void)
{
	if (child <= 0)
		return;
	kill(child, SIGTERM);
	for (int i = 0; i < 200; i++) {
		if (waitpid(child, NULL, WNOHANG) == child) {
			child = -1;
			return;
		}
		usleep(10000);
	}
	kill(child, SIGKILL);
	waitpid(child, NULL, 0);
	child = -1;
}

static void
die(const char* what)
{
	fprintf(stderr, "resize: %s\n", what);
	stop_child();
	exit(2);
}

/* CPU time of every thread of pid, from /proc/PID/task/TID/schedstat. */
static long long
task_cpu_ns(pid_t pid)
{
	char path[64];
	snprintf(path, sizeof path, "/proc/%d/task", (int)pid);
	DIR* dir = opendir(path);
	if (dir == NULL)
		return -1;
	long long sum = 0;
	struct dirent* e;
	while ((e = readdir(dir)) != NULL) {
		if (e->d_name[0] == '.')
			continue;
		char stat[320];
		if (snprintf(stat, sizeof stat, "%s/%s/schedstat", path, e->d_name)
			>= (int)sizeof stat)
			continue;
		FILE* f = fopen(stat, "r");
		long long ns = 0;
		if (f != NULL) {
			if (fscanf(f, "%lld", &ns) != 1)
				ns = 0;
			fclose(f);
		}
		sum += ns;
	}
	closedir(dir);
	return sum;
}

/* One X event: 1 (filled in), 0 after timeout_ms without one; dies when
 * the program exits. */
static int
next_event(int timeout_ms, XEvent* ev)
{
	long long end = now_us() + timeout_ms * 1000LL;
	for (;;) {
		if (XPending(dpy)) {
			XNextEvent(dpy, ev);
			if (ev->type == damage_event + XDamageNotify) {
				XDamageNotifyEvent* d = (XDamageNotifyEvent*)ev;
				XDamageSubtract(dpy, d->damage, None, None);
			}
			return 1;
		}
		long long left = end - now_us();
		if (left <= 0)
			return 0;
		struct pollfd p[2] = {
			{ConnectionNumber(dpy), POLLIN, 0}, {child_pidfd, POLLIN, 0}};
		int n = poll(p, 2, (int)((left + 999) / 1000));
		if (n < 0 && errno != EINTR)
			die("poll");
		if (p[1].revents & POLLIN)
			die("the program exited");
	}
}

static int
is_damage(const XEvent* ev, Window w)
{
	return ev->type == damage_event + XDamageNotify
		&& ((const XDamageNotifyEvent*)ev)->drawable == w;
}

/* The end of a damage burst on w that has begun, or begins within
 * first_ms: the time of its last report; 0 when none came. */
static long long
drawn_at(Window w, int first_ms)
{
	long long last = 0;
	int wait_ms = first_ms;
	XEvent ev;
	while (next_event(wait_ms, &ev)) {
		if (!is_damage(&ev, w))
			continue;
		last = now_us();
		wait_ms = BURST_MS;
	}
	return last;
}

static void
settle(Window w)
{
	XEvent ev;
	long long quiet = now_us();
	while (now_us() - quiet < SETTLE_MS * 1000LL) {
		if (next_event(SETTLE_MS, &ev) && is_damage(&ev, w))
			quiet = now_us();
	}
}

static int
cmp_ll(const void* a, const void* b)
{
	long long x = *(const long long*)a, y = *(const long long*)b;
	return (x > y) - (x < y);
}

static void
print_stats(const char* name, long long* v, int n)
{
	if (n == 0) {
		printf("%s none\n", name);
		return;
	}
	long long sum = 0;
	for (int i = 0; i < n; i++)
		sum += v[i];
	qsort(v, n, sizeof *v, cmp_ll);
	int rank = (int)ceil(0.99 * n);
	printf("%s mean %lld p99 %lld max %lld\n", name, sum / n, v[rank - 1],
		v[n - 1]);
}

static void
size_of_step(int i, int bw, int bh, int gw, int gh, int* w, int* h)
{
	int k = i % (2 * RAMP);
	double t = (k <= RAMP ? k : 2 * RAMP - k) / (double)RAMP;
	*w = bw + (int)lround(t * gw);
	*h = bh + (int)lround(t * gh);
}

/* Resizes w to width x height and waits for the ConfigureNotify at that
 * size: its time, or 0 when it did not come. */
static long long
resize_to(Window w, int width, int height)
{
	Window r;
	int x, y;
	unsigned cw, ch, border, depth;
	if (XGetGeometry(dpy, w, &r, &x, &y, &cw, &ch, &border, &depth)
		&& (int)cw == width && (int)ch == height)
		return now_us();
	XResizeWindow(dpy, w, (unsigned)width, (unsigned)height);
	XFlush(dpy);
	XEvent ev;
	while (next_event(DRAW_TIMEOUT_MS, &ev)) {
		if (ev.type == ConfigureNotify && ev.xconfigure.window == w
			&& ev.xconfigure.width == width && ev.xconfigure.height == height)
			return now_us();
	}
	return 0;
}

int
main(int argc, char** argv)
{
	if (argc < 6) {
		fprintf(stderr,
			"usage: resize BASE_W BASE_H GROW_W GROW_H PROGRAM [ARGS...]\n");
		return 2;
	}
	int bw = atoi(argv[1]), bh = atoi(argv[2]), gw = atoi(argv[3]),
		gh = atoi(argv[4]);
	if (bw <= 0 || bh <= 0 || gw < 0 || gh < 0 || gw + gh == 0)
		die("sizes: a positive base and a grow that is not 0x0");
	dpy = XOpenDisplay(NULL);
	if (dpy == NULL)
		die("no display");
	if (!XDamageQueryExtension(dpy, &damage_event, &damage_error))
		die("no XDamage");
	root = DefaultRootWindow(dpy);
	XSelectInput(dpy, root, SubstructureNotifyMask);
	const char* failed = launch_child(dpy, argv + 5, &child, &child_pidfd);
	if (failed != NULL)
		die(failed);

	Window w = None;
	XEvent ev;
	while (w == None) {
		if (!next_event(TIMEOUT_MS, &ev))
			die("no window mapped");
		if (ev.type == MapNotify && ev.xmap.event == root
			&& !ev.xmap.override_redirect)
			w = ev.xmap.window;
	}
	XSelectInput(dpy, w, StructureNotifyMask);
	XDamageCreate(dpy, w, XDamageReportNonEmpty);
	XSync(dpy, False);
	drawn_at(w, TIMEOUT_MS);
	settle(w);
	if (resize_to(w, bw, bh) == 0)
		die("the base size was not taken");
	settle(w);

	static long long conf[STEPS], req[STEPS];
	int n = 0, missed = 0;
	long long cpu0 = task_cpu_ns(child);
	const char* xs = getenv("XSERVER_PID");
	pid_t xserver = xs != NULL ? (pid_t)atoi(xs) : 0;
	long long xcpu0 = xserver > 0 ? task_cpu_ns(xserver) : -1;
	int each = getenv("RESIZE_STEPS") != NULL;
	for (int i = 1; i <= STEPS; i++) {
		int width, height;
		size_of_step(i, bw, bh, gw, gh, &width, &height);
		long long requested = now_us();
		long long configured = resize_to(w, width, height);
		if (configured == 0)
			die("a size was not taken (is a window manager or a size limit in "
				"the way?)");
		long long drawn = drawn_at(w, DRAW_TIMEOUT_MS);
		if (drawn == 0) {
			missed++;
			continue;
		}
		conf[n] = drawn - configured;
		req[n] = drawn - requested;
		if (each)
			fprintf(stderr, "ext-resize-step %d %dx%d %lld\n", i, width,
				height, req[n]);
		n++;
	}
	long long cpu1 = task_cpu_ns(child);
	long long xcpu1 = xserver > 0 ? task_cpu_ns(xserver) : -1;

	printf(
		"ext-resize-base %dx%d grow %dx%d steps %d\n", bw, bh, gw, gh, STEPS);
	print_stats("ext-resize-configure-to-drawn-us", conf, n);
	print_stats("ext-resize-request-to-drawn-us", req, n);
	if (cpu0 >= 0 && cpu1 >= 0)
		printf("ext-resize-client-cpu-us mean %lld\n",
			(cpu1 - cpu0) / 1000 / STEPS);
	if (xcpu0 >= 0 && xcpu1 >= 0)
		printf("ext-resize-xserver-cpu-us mean %lld\n",
			(xcpu1 - xcpu0) / 1000 / STEPS);
	printf("ext-resize-missed %d\n", missed);
	stop_child();
	printf("exit 0\n");
	return 0;
}
