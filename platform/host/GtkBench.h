/*
 * GtkBench: the start-up and resize measurements a benchmark launcher asks
 * for through the environment. Main thread only; costs nothing unless one
 * of the switches below is set.
 *
 *   KS_FIRST_FRAME_EXIT=1  after the first painted frame reached the server,
 *                          print "rss-kib <n> hwm-kib <n>" and exit 0
 *   KS_RESIZE_BENCH=1      after the first frame, resize the window through
 *                          200 sizes, print the "resize-*" lines, exit 0
 *   KS_XSERVER_PID=n       the X server, whose CPU time the resize lines add
 *   KS_EXEC_TIME_US=t      the launcher's exec time: "first-frame-us <delta>"
 *
 * Times are CLOCK_MONOTONIC in µs, printed on standard error as
 * "main-entry", "gtk-ready", "first-frame" and "first-frame-synced".
 */
#ifndef GTK_BENCH_H
#define GTK_BENCH_H

#include <gdk/gdk.h>


namespace host {
namespace bench {

// Prints "<what> <now>" when a measurement is under way.
void Mark(const char* what);

// A configure event reached a toplevel at width × height.
void Configured(GdkWindow* window, int width, int height);

// The window thread's frame of width × height is on the screen of window.
void Drawn(GdkDisplay* display, GdkWindow* window, int width, int height);

} // namespace bench
} // namespace host

#endif // GTK_BENCH_H
