/* launch: how the X drivers of tools/bench start the program they time,
 * and the clock they time it on. */
#define _GNU_SOURCE
#include "launch.h"

#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

const char*
launch_child(Display* dpy, char** argv, pid_t* pid, int* pidfd)
{
	XSync(dpy, False);
	pid_t started = fork();
	if (started < 0)
		return "fork";
	if (started == 0) {
		execv(argv[0], argv);
		_exit(127);
	}
	*pid = started;
	*pidfd = (int)syscall(SYS_pidfd_open, started, 0);
	if (*pidfd < 0)
		return "pidfd_open";
	return NULL;
}


long long
now_us(void)
{
	struct timespec ts;
	clock_gettime(CLOCK_MONOTONIC, &ts);
	return (long long)ts.tv_sec * 1000000LL + ts.tv_nsec / 1000;
}
