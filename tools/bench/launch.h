/* launch: how the X drivers of tools/bench start the program they time,
 * and the clock they time it on. */
#ifndef BENCH_LAUNCH_H
#define BENCH_LAUNCH_H

#include <sys/types.h>

#include <X11/Xlib.h>

/* Sends what dpy has queued and waits for the server to take it (so that
 * the windows the child maps come after the driver's own requests), then
 * starts argv[0], a path, with argv (ended by NULL) as a child of this
 * process. Fills in *pid and *pidfd (a pidfd of the child, which polls
 * readable once it exits) and returns NULL; or returns what failed,
 * "fork" or "pidfd_open". A child that cannot run the program exits with
 * 127. */
const char* launch_child(Display* dpy, char** argv, pid_t* pid, int* pidfd);

/* CLOCK_MONOTONIC in microseconds: the clock every figure the drivers
 * print is taken on. */
long long now_us(void);

#endif /* BENCH_LAUNCH_H */
