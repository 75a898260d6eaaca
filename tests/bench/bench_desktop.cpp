/*
 * bench_desktop: what the replicant and the hot-key service cost. Run on a
 * private X server (tools/e2e-session.sh). It is the system tray itself:
 * it owns the tray selection and times each start of the replicant from
 * exec to its dock request, then reads its resident memory (VmRSS). The
 * hot-key service's memory is read once it sleeps waiting for events, and
 * its start is timed from exec until that sleep.
 * The workspaces menu starts the interface kit's display host: a few
 * starts more time a click on the icon until the menu's window is mapped,
 * and read the memory with the menu open.
 *
 *   bench_desktop REPLICANT FILTER [RUNS]
 *
 * One line per figure: "KEY VALUE UNIT TITLE", the title running to the
 * end of the line, so that a table can pick the figures by key.
 */
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <X11/Xlib.h>

extern char** environ;

namespace {

double
NowMs()
{
	struct timespec now;
	clock_gettime(CLOCK_MONOTONIC, &now);
	return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}


pid_t
Start(const char* program)
{
	char* argv[] = {const_cast<char*>(program), nullptr};
	pid_t pid = -1;
	if (posix_spawn(&pid, program, nullptr, nullptr, argv, environ) != 0)
		return -1;
	return pid;
}


void
Stop(pid_t pid)
{
	kill(pid, SIGTERM);
	waitpid(pid, nullptr, 0);
}


std::string
ProcField(pid_t pid, const char* field)
{
	std::ifstream in("/proc/" + std::to_string(pid) + "/status");
	std::string line;
	while (std::getline(in, line)) {
		if (line.compare(0, strlen(field), field) == 0)
			return line.substr(strlen(field) + 1);
	}
	return "?";
}


long
Kilobytes(const std::string& text)
{
	return atol(text.c_str());
}


// Sleeping in the kernel with no CPU used for a while: waiting for events.
bool
Idle(pid_t pid)
{
	std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
	std::string text(
		(std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	size_t paren = text.rfind(')');
	return paren != std::string::npos && paren + 2 < text.size()
		&& text[paren + 2] == 'S';
}


// Waits for the replicant's dock request; its icon window.
Window
WaitForDock(Display* display, Atom opcode)
{
	for (;;) {
		XEvent event;
		XNextEvent(display, &event);
		if (event.type == ClientMessage && event.xclient.message_type == opcode
			&& event.xclient.data.l[1] == 0)
			return (Window)event.xclient.data.l[2];
	}
}


bool
Named(Display* display, Window window, const char* name)
{
	char* title = nullptr;
	bool same = XFetchName(display, window, &title) && title != nullptr
		&& strcmp(title, name) == 0;
	if (title != nullptr)
		XFree(title);
	return same;
}


template <typename T>
T
Median(std::vector<T> values)
{
	std::sort(values.begin(), values.end());
	return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace


int
main(int argc, char** argv)
{
	if (argc < 3) {
		fprintf(stderr, "usage: %s REPLICANT FILTER [RUNS]\n", argv[0]);
		return 2;
	}
	int runs = argc > 3 ? atoi(argv[3]) : 20;
	Display* display = XOpenDisplay(nullptr);
	if (display == nullptr) {
		fprintf(stderr, "bench_desktop: no display\n");
		return 1;
	}
	Window root = DefaultRootWindow(display);
	Window tray = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
	char name[64];
	snprintf(
		name, sizeof(name), "_NET_SYSTEM_TRAY_S%d", DefaultScreen(display));
	Atom selection = XInternAtom(display, name, False);
	Atom opcode = XInternAtom(display, "_NET_SYSTEM_TRAY_OPCODE", False);
	XSetSelectionOwner(display, selection, tray, CurrentTime);
	XSync(display, False);

	std::vector<double> starts;
	std::vector<long> rss;
	for (int i = 0; i < runs; i++) {
		double began = NowMs();
		pid_t pid = Start(argv[1]);
		if (pid < 0)
			return 1;
		WaitForDock(display, opcode);
		starts.push_back(NowMs() - began);
		rss.push_back(Kilobytes(ProcField(pid, "VmRSS:")));
		Stop(pid);
	}
	printf("replicant_start_median_ms %.1f ms replicant: exec -> dock request, "
		   "median of %d\n",
		Median(starts), runs);
	printf("replicant_start_min_ms %.1f ms replicant: exec -> dock request, "
		   "fastest\n",
		*std::min_element(starts.begin(), starts.end()));
	printf("replicant_vmrss_kib %ld KiB replicant: VmRSS at the dock request, "
		   "median\n",
		Median(rss));

	// The menu: the middle button opens it when nothing is set.
	XSelectInput(display, root, SubstructureNotifyMask);
	std::vector<double> menus;
	std::vector<long> menuRss;
	const int menuRuns = 5;
	for (int i = 0; i < menuRuns; i++) {
		pid_t pid = Start(argv[1]);
		if (pid < 0)
			return 1;
		Window icon = WaitForDock(display, opcode);
		XMapWindow(display, icon);
		XEvent press = {};
		press.xbutton.type = ButtonPress;
		press.xbutton.window = icon;
		press.xbutton.root = root;
		press.xbutton.button = Button2;
		press.xbutton.x_root = press.xbutton.y_root = 100;
		press.xbutton.same_screen = True;
		double clicked = NowMs();
		XSendEvent(display, icon, False, ButtonPressMask, &press);
		XFlush(display);
		for (;;) {
			XEvent event;
			XNextEvent(display, &event);
			if (event.type == MapNotify
				&& Named(display, event.xmap.window, "Kestrane workspaces"))
				break;
		}
		menus.push_back(NowMs() - clicked);
		menuRss.push_back(Kilobytes(ProcField(pid, "VmRSS:")));
		Stop(pid);
	}
	XSelectInput(display, root, NoEventMask);
	printf("replicant_menu_median_ms %.1f ms replicant: click -> first "
		   "workspaces menu mapped, median of %d\n",
		Median(menus), menuRuns);
	printf("replicant_menu_vmrss_kib %ld KiB replicant: VmRSS with the menu "
		   "open, median\n",
		Median(menuRss));

	pid_t filter = Start(argv[2]);
	if (filter < 0)
		return 1;
	// Asleep for 100 ms in a row: it waits for keys.
	int asleep = 0;
	double began = NowMs();
	while (asleep < 10 && NowMs() - began < 10000) {
		asleep = Idle(filter) ? asleep + 1 : 0;
		struct timespec pause = {0, 10 * 1000000L};
		nanosleep(&pause, nullptr);
	}
	printf("filter_vmrss_kib %ld KiB hot-key service: VmRSS when idle\n",
		Kilobytes(ProcField(filter, "VmRSS:")));
	Stop(filter);

	// Its start: from exec until it sleeps for 100 ms in a row, waiting for
	// keys; the start is where that sleep began (sampled every half
	// millisecond; the short sleeps of its first round trips to the X
	// server do not last).
	std::vector<double> filterStarts;
	for (int i = 0; i < std::max(runs / 2, 1); i++) {
		double runBegan = NowMs();
		pid_t started = Start(argv[2]);
		if (started < 0)
			return 1;
		double asleepSince = -1;
		double now = runBegan;
		while (now - runBegan < 10000) {
			now = NowMs();
			if (!Idle(started))
				asleepSince = -1;
			else if (asleepSince < 0)
				asleepSince = now;
			else if (now - asleepSince >= 100)
				break;
			struct timespec pause = {0, 500 * 1000L};
			nanosleep(&pause, nullptr);
		}
		if (asleepSince >= 0 && now - asleepSince >= 100)
			filterStarts.push_back(asleepSince - runBegan);
		Stop(started);
	}
	if (!filterStarts.empty()) {
		printf("filter_start_median_ms %.1f ms hot-key service: exec -> "
			   "waiting for keys, median of %d\n",
			Median(filterStarts), (int)filterStarts.size());
		printf("filter_start_min_ms %.1f ms hot-key service: exec -> waiting "
			   "for keys, fastest\n",
			*std::min_element(filterStarts.begin(), filterStarts.end()));
	}
	XCloseDisplay(display);
	return 0;
}
