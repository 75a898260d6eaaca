/*
 * GtkBench: start-up and resize measurements on the launcher's clock.
 */
#include "host/GtkBench.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <gdk/gdkx.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <vector>


namespace host {
namespace bench {

namespace {

// Takes timings around a program's first painted frame and, on request, through a fixed series of
// window resizes, then ends the process itself. One shared state, set up from the environment,
// carries everything between the callbacks. The first call to Drawn prints the start-up figures
// and either exits or starts the series. From there Next asks for a size, Configured notes when it
// arrives, and Drawn records the sample and queues Next again. Frames of another window or another
// size don't advance the series.
const int kSteps = 200;
// Sizes per ramp: base → base + 300 × 200 in 25 steps, then back.
const int kRampSteps = 25;
const int kGrowWidth = 300;
const int kGrowHeight = 200;
const guint kTimeoutSeconds = 60;


long long
ClockUs(clockid_t id)
{
	struct timespec ts;
	clock_gettime(id, &ts);
	return ts.tv_sec * 1000000LL + ts.tv_nsec / 1000;
}


// Unset, empty and exactly "0" count as off; any other text, even "00", is on.
bool
EnvOn(const char* name)
{
	const char* value = getenv(name);
	return value != nullptr && *value != '\0' && strcmp(value, "0") != 0;
}


struct State {
	bool firstExit = EnvOn("KS_FIRST_FRAME_EXIT");
	bool resize = EnvOn("KS_RESIZE_BENCH");
	bool active = firstExit || resize || getenv("KS_EXEC_TIME_US") != nullptr;
	int xserverPid =
		getenv("KS_XSERVER_PID") ? atoi(getenv("KS_XSERVER_PID")) : 0;

	bool firstDone = false;
	GdkWindow* window = nullptr;
	int baseWidth = 0;
	int baseHeight = 0;
	// How far the ramp grows: kGrowWidth × kGrowHeight, less where the
	// window's size limits stop it.
	int growWidth = 0;
	int growHeight = 0;
	// The size being waited for; -1 while going to the base size first.
	int step = 0;
	bool waiting = false;
	int targetWidth = 0;
	int targetHeight = 0;
	long long requested = 0;
	long long cpuRequested = 0;
	// 0 means that no configure event has matched the current target yet.
	long long configured = 0;
	long long xserverStart = -1;
	std::vector<long long> wall;
	std::vector<long long> cpu;
	std::vector<long long> toDrawn;
};


State&
Bench()
{
	// Built on first use, so MarkEntry can rely on it during static construction, whatever order
	// the initialisers run in.
	static State state;
	return state;
}


// The launcher's clock starts at exec; static construction is as close
// to main() as a library gets.
__attribute__((constructor)) void
MarkEntry()
{
	if (Bench().firstExit || Bench().resize)
		fprintf(stderr, "main-entry %lld\n", ClockUs(CLOCK_MONOTONIC));
}


void
PrintMemory()
{
	// A value stays -1 when its line, or the whole file, can't be read.
	long rss = -1, hwm = -1;
	char line[256];
	if (FILE* f = fopen("/proc/self/status", "r")) {
		while (fgets(line, sizeof line, f) != nullptr) {
			if (strncmp(line, "VmRSS:", 6) == 0)
				rss = strtol(line + 6, nullptr, 10);
			else if (strncmp(line, "VmHWM:", 6) == 0)
				hwm = strtol(line + 6, nullptr, 10);
		}
		fclose(f);
	}
	fprintf(stderr, "rss-kib %ld hwm-kib %ld\n", rss, hwm);
}


// CPU time of the X server's main thread, ns, or -1.
long long
XserverCpuNs()
{
	State& b = Bench();
	if (b.xserverPid <= 0)
		return -1;
	char path[64];
	snprintf(path, sizeof path, "/proc/%d/schedstat", b.xserverPid);
	long long ns = -1;
	if (FILE* f = fopen(path, "r")) {
		if (fscanf(f, "%lld", &ns) != 1)
			ns = -1;
		fclose(f);
	}
	return ns;
}


// "<name> mean <m> p99 <p> max <x>", p99 by nearest rank.
void
PrintStats(const char* name, std::vector<long long> values)
{
	// The values must not be empty: the mean divides by their count. With 200 samples the rank is
	// 198, so p99 is values[197] after sorting.
	std::sort(values.begin(), values.end());
	long long sum = 0;
	for (long long v : values)
		sum += v;
	size_t n = values.size();
	size_t rank = (size_t)ceil(0.99 * n);
	fprintf(stderr, "%s mean %lld p99 %lld max %lld\n", name,
		sum / (long long)n, values[rank - 1], values[n - 1]);
}


[[noreturn]] void
Finish(int status)
{
	// _exit runs no exit handlers or static destructors, so stderr is flushed by hand.
	fflush(stderr);
	_exit(status);
}


void
SizeOfStep(int i, int* width, int* height)
{
	State& b = Bench();
	// One cycle is 50 steps, up and back down. With the full growth, step 1 adds 12 × 8, step 25
	// adds 300 × 200, step 26 adds 288 × 192 and step 50 is the base size again; 200 steps make
	// four cycles.
	int k = i % (2 * kRampSteps);
	double t = (k <= kRampSteps ? k : 2 * kRampSteps - k) / (double)kRampSteps;
	*width = b.baseWidth + (int)lround(t * b.growWidth);
	*height = b.baseHeight + (int)lround(t * b.growHeight);
}


void
Request(int width, int height)
{
	State& b = Bench();
	b.targetWidth = width;
	b.targetHeight = height;
	b.configured = 0;
	b.waiting = true;
	// The target and both clocks are set before the resize goes out, so its cost falls inside the
	// sample.
	b.requested = ClockUs(CLOCK_MONOTONIC);
	b.cpuRequested = ClockUs(CLOCK_PROCESS_CPUTIME_ID);
	gdk_window_resize(b.window, width, height);
}


gboolean
Next(gpointer)
{
	State& b = Bench();
	// Each completed step has added one value to every list, so the statistics have kSteps samples
	// here.
	if (b.step == kSteps) {
		long long xserver = XserverCpuNs();
		fprintf(stderr, "resize-base %dx%d steps %d frames-per-step 1.00\n",
			b.baseWidth, b.baseHeight, kSteps);
		fprintf(stderr, "resize-grow %dx%d\n", b.growWidth, b.growHeight);
		PrintStats("resize-wall-us", b.wall);
		PrintStats("resize-cpu-us", b.cpu);
		PrintStats("resize-configure-to-drawn-us", b.toDrawn);
		if (xserver >= 0 && b.xserverStart >= 0)
			fprintf(stderr, "resize-xserver-cpu-us mean %lld\n",
				(xserver - b.xserverStart) / 1000 / kSteps);
		Finish(0);
	}
	int width, height;
	SizeOfStep(b.step + 1, &width, &height);
	Request(width, height);
	// Runs once per request; Drawn queues it again only when the requested size has been drawn.
	return G_SOURCE_REMOVE;
}


gboolean
TimedOut(gpointer)
{
	State& b = Bench();
	fprintf(stderr, "bench-error timeout step %d target %dx%d\n", b.step,
		b.targetWidth, b.targetHeight);
	Finish(3);
}


void
StartResizes(int width, int height)
{
	State& b = Bench();
	b.baseWidth = width;
	b.baseHeight = height;
	b.growWidth = kGrowWidth;
	b.growHeight = kGrowHeight;
	// A size beyond the window's limits is put back by the window itself,
	// and a frame at the size asked for would never come.
	if (GDK_IS_X11_WINDOW(b.window)) {
		XSizeHints hints;
		long supplied = 0;
		if (XGetWMNormalHints(GDK_WINDOW_XDISPLAY(b.window),
				GDK_WINDOW_XID(b.window), &hints, &supplied)
			&& (hints.flags & PMaxSize) != 0) {
			// With a base width of 800 and a maximum of 900 the ramp grows by 100; a maximum below
			// the base gives 0, not a negative growth.
			b.growWidth =
				std::max(0, std::min(kGrowWidth, hints.max_width - width));
			b.growHeight =
				std::max(0, std::min(kGrowHeight, hints.max_height - height));
		}
	}
	b.step = 0;
	b.xserverStart = XserverCpuNs();
	// A single limit for the whole series, not for each step; it needs no removal because
	// finishing exits the process.
	g_timeout_add_seconds(kTimeoutSeconds, TimedOut, nullptr);
	g_idle_add(Next, nullptr);
}

} // namespace


void
Mark(const char* what)
{
	State& b = Bench();
	if (b.firstExit || b.resize)
		fprintf(stderr, "%s %lld\n", what, ClockUs(CLOCK_MONOTONIC));
}


void
Configured(GdkWindow* window, int width, int height)
{
	State& b = Bench();
	if (b.waiting && window == b.window && width == b.targetWidth
		&& height == b.targetHeight && b.configured == 0)
		b.configured = ClockUs(CLOCK_MONOTONIC);
}


void
Drawn(GdkDisplay* display, GdkWindow* window, int width, int height)
{
	State& b = Bench();
	if (!b.active)
		return;
	if (!b.firstDone) {
		b.firstDone = true;
		b.window = window;
		Mark("first-frame");
		// Waits until the server has processed what was sent, so the time taken next includes that
		// work.
		gdk_display_sync(display);
		long long now = ClockUs(CLOCK_MONOTONIC);
		if (b.firstExit || b.resize)
			fprintf(stderr, "first-frame-synced %lld\n", now);
		if (const char* exec = getenv("KS_EXEC_TIME_US"))
			fprintf(stderr, "first-frame-us %lld\n", now - atoll(exec));
		if (b.firstExit) {
			PrintMemory();
			Finish(0);
		}
		if (b.resize)
			StartResizes(width, height);
		return;
	}
	if (!b.waiting || window != b.window || width != b.targetWidth
		|| height != b.targetHeight)
		return;
	gdk_display_sync(display);
	long long now = ClockUs(CLOCK_MONOTONIC);
	b.waiting = false;
	b.wall.push_back(now - b.requested);
	b.cpu.push_back(ClockUs(CLOCK_PROCESS_CPUTIME_ID) - b.cpuRequested);
	// Without a matching configure event the interval counts from the request.
	b.toDrawn.push_back(now - (b.configured != 0 ? b.configured : b.requested));
	b.step++;
	g_idle_add(Next, nullptr);
}

} // namespace bench
} // namespace host
