/*
 * How the settings form's costs grow with its size: the form built with 1,
 * 4 and 16 copies of its six option boxes in one column, each in a shown
 * window on the headless host. For every size: a full layout pass in the
 * window and outside any window, a paint of the whole window, and the heap
 * the form takes (the tree alone, through the process's operator new; the
 * shown window with it, through malloc's own count). After the runs a
 * table gives each figure per copy between the sizes: when the growth is
 * linear, the cost of a copy stays the same from 1 to 4 as from 4 to 16.
 */
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include <Autolock.h>
#include <Messenger.h>
#include <View.h>
#include <Window.h>

#include "FormBench.h"
#include "host/HeadlessHost.h"
#include "IVGroup.h"
#include "SettingsForm.h"


// #pragma mark - counting the heap

namespace {

// Bytes malloc gave to live operator new blocks, and the number of calls,
// across all threads.
std::atomic<long long> sLiveBytes{0};
std::atomic<long long> sAllocations{0};


void*
Counted(void* block)
{
	if (block == nullptr)
		throw std::bad_alloc();
	sLiveBytes += (long long)malloc_usable_size(block);
	sAllocations++;
	return block;
}


// GCC takes the free below for a mismatch with the replaced operator new,
// which gets its blocks from malloc too.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void
Uncounted(void* block) noexcept
{
	if (block == nullptr)
		return;
	sLiveBytes -= (long long)malloc_usable_size(block);
	free(block);
}
#pragma GCC diagnostic pop


void*
AlignedBlock(size_t size, std::align_val_t alignment)
{
	size_t align = std::max(static_cast<size_t>(alignment), sizeof(void*));
	void* block = nullptr;
	if (posix_memalign(&block, align, size != 0 ? size : 1) != 0)
		return nullptr;
	return block;
}

} // namespace


void*
operator new(size_t size)
{
	return Counted(malloc(size != 0 ? size : 1));
}


void*
operator new[](size_t size)
{
	return Counted(malloc(size != 0 ? size : 1));
}


void*
operator new(size_t size, const std::nothrow_t&) noexcept
{
	void* block = malloc(size != 0 ? size : 1);
	if (block != nullptr) {
		sLiveBytes += (long long)malloc_usable_size(block);
		sAllocations++;
	}
	return block;
}


void*
operator new[](size_t size, const std::nothrow_t& nothrow) noexcept
{
	return operator new(size, nothrow);
}


void*
operator new(size_t size, std::align_val_t alignment)
{
	return Counted(AlignedBlock(size, alignment));
}


void*
operator new[](size_t size, std::align_val_t alignment)
{
	return Counted(AlignedBlock(size, alignment));
}


void
operator delete(void* block) noexcept
{
	Uncounted(block);
}
void
operator delete[](void* block) noexcept
{
	Uncounted(block);
}
void
operator delete(void* block, size_t) noexcept
{
	Uncounted(block);
}
void
operator delete[](void* block, size_t) noexcept
{
	Uncounted(block);
}
void
operator delete(void* block, std::align_val_t) noexcept
{
	Uncounted(block);
}
void
operator delete[](void* block, std::align_val_t) noexcept
{
	Uncounted(block);
}
void
operator delete(void* block, size_t, std::align_val_t) noexcept
{
	Uncounted(block);
}
void
operator delete[](void* block, size_t, std::align_val_t) noexcept
{
	Uncounted(block);
}


namespace {

// Every byte malloc has handed out and not got back, C libraries included.
long long
MallocInUse()
{
	struct mallinfo2 info = mallinfo2();
	return (long long)(info.uordblks + info.hblkhd);
}


int32
CountViews(BView* view)
{
	int32 count = 1;
	for (int32 i = 0; BView* child = view->ChildAt(i); i++)
		count += CountViews(child);
	return count;
}


// #pragma mark - the forms

const int32 kCopies[] = {1, 4, 16};


// One form of copies copies, shown in its own window at its minimum size.
struct Scaled {
	explicit Scaled(int32 formCopies)
		: copies(formCopies)
	{
		long long live = sLiveBytes;
		long long calls = sAllocations;
		root = BuildSettingsForm(&controls, NULL, formCopies);
		treeBytes = sLiveBytes - live;
		treeAllocations = sAllocations - calls;
		views = CountViews(root);

		long long inUse = MallocInUse();
		window = formbench::ShowAtMinimum(root, &minimum);
		host::HeadlessHost::Current()->Settle();
		windowBytes = MallocInUse() - inUse;
		messenger = BMessenger(window);
		{
			BAutolock lock(window);
			shown = window->Bounds();
		}

		// The same tree outside any window, for the arithmetic alone.
		detached = BuildSettingsForm(&detachedControls, NULL, formCopies);
	}

	~Scaled()
	{
		delete detached;
		if (window->Lock())
			window->Quit();
	}

	int32 copies;
	IVGroup* root;
	SettingsControls controls;
	IVGroup* detached;
	SettingsControls detachedControls;
	BWindow* window;
	BMessenger messenger;
	BRect minimum;
	BRect shown;
	int32 views;
	long long treeBytes;
	long long treeAllocations;
	long long windowBytes;
};


struct Forms {
	Forms()
	{
		// A form shown and painted once before any is counted, so that the
		// first counted size does not carry the caches that fill once per
		// process (fonts, glyphs, the host's own).
		delete new Scaled(1);
		for (int32 copies : kCopies)
			forms[copies] = new Scaled(copies);
	}

	~Forms()
	{
		for (auto& [copies, form] : forms)
			delete form;
	}

	formbench::Application app{"application/x-vnd.kestrane-scale-bench",
		"scale-bench", [] { host::HeadlessHost::Install(); }};
	std::map<int32, Scaled*> forms;
};


Forms&
TheForms()
{
	static Forms forms;
	return forms;
}


double
Quickest(const std::vector<double>& values)
{
	return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}


// Each size, in microseconds, with the quickest repetition kept.
void
AtEverySize(benchmark::internal::Benchmark* run)
{
	for (int32 copies : kCopies)
		run->Arg(copies);
	run->ComputeStatistics("min", Quickest)->Unit(benchmark::kMicrosecond);
}


bool
Ready(benchmark::State& state, Scaled& form)
{
	if (form.shown.Height() < form.minimum.Height()) {
		state.SkipWithError("the window is smaller than the form");
		return false;
	}
	state.counters["views"] = form.views;
	return true;
}


// Measuring and placing the whole tree in its window, which is locked for
// the pass. Each pass starts as after a user's resize has been handled:
// nothing left to paint, and the window's thread done with the frame
// notifications of the pass before; neither is timed here.
void
Layout(benchmark::State& state)
{
	Scaled& form = *TheForms().forms[(int32)state.range(0)];
	if (!Ready(state, form))
		return;
	BRect larger = formbench::Larger(form.minimum);
	bool grow = true;
	for (auto _ : state) {
		form.window->Lock();
		ILayoutPrefs prefs = form.root->CalcLayout();
		benchmark::DoNotOptimize(prefs);
		form.root->Layout(grow ? larger : form.minimum);
		grow = !grow;
		state.PauseTiming();
		form.window->UpdateIfNeeded();
		form.window->Unlock();
		// Answered once the window has handled all that came before.
		BMessage ping('ping'), reply;
		form.messenger.SendMessage(&ping, &reply);
		state.ResumeTiming();
	}
	BAutolock lock(form.window);
	form.root->Layout(form.minimum);
}
// Each pass is followed by an untimed paint and round trip that cost more
// than the pass: a shorter time per repetition keeps the run short.
BENCHMARK(Layout)->MinTime(0.1)->Apply(AtEverySize);


void
LayoutDetached(benchmark::State& state)
{
	Scaled& form = *TheForms().forms[(int32)state.range(0)];
	if (!Ready(state, form))
		return;
	formbench::DetachedPasses(state, form.detached, form.minimum);
}
BENCHMARK(LayoutDetached)->Apply(AtEverySize);


// The whole window drawn again, in the calling thread.
void
Paint(benchmark::State& state)
{
	Scaled& form = *TheForms().forms[(int32)state.range(0)];
	if (!Ready(state, form))
		return;
	BAutolock lock(form.window);
	for (auto _ : state) {
		form.root->Invalidate();
		form.window->UpdateIfNeeded();
	}
}
BENCHMARK(Paint)->Apply(AtEverySize);


// #pragma mark - the growth table

// Keeps the time of every run, by name and size, besides printing it.
class Collector : public benchmark::ConsoleReporter {
public:
	virtual void
	ReportRuns(const std::vector<Run>& runs) override
	{
		ConsoleReporter::ReportRuns(runs);
		for (const Run& run : runs) {
			if (run.error_occurred)
				continue;
			// The quickest of the repetitions when there are some: what
			// the machine's other work added is the noise, not the pass.
			bool quickest = run.run_type == Run::RT_Aggregate
				&& run.aggregate_name == "min";
			if (!quickest && run.run_type != Run::RT_Iteration)
				continue;
			int32 copies = atoi(run.run_name.args.c_str());
			std::map<int32, double>& at = times[run.run_name.function_name];
			if (quickest || at.count(copies) == 0)
				at[copies] = run.GetAdjustedRealTime();
		}
	}

	std::map<std::string, std::map<int32, double>> times;
};


// FIGURE at 1, 4 and 16 copies, then per copy from 1 to 4 and from 4 to
// 16, and the second over the first (1 when the growth is linear).
void
PrintGrowth(
	const char* title, const char* unit, const std::map<int32, double>& at)
{
	if (at.size() != 3) {
		printf("%-38s not measured\n", title);
		return;
	}
	double one = at.at(1), four = at.at(4), sixteen = at.at(16);
	double first = (four - one) / 3;
	double second = (sixteen - four) / 12;
	printf("%-38s %12.1f %12.1f %12.1f  %s  per copy %10.1f %10.1f  %6.2f\n",
		title, one, four, sixteen, unit, first, second,
		first != 0 ? second / first : 0.0);
}

} // namespace


int
main(int argc, char** argv)
{
	// Five repetitions: the machine is shared, and a single run of a size
	// can land on a busy moment.
	std::vector<char*> args(argv, argv + argc);
	bool repeated = false;
	for (int i = 1; i < argc; i++) {
		if (strncmp(argv[i], "--benchmark_repetitions", 23) == 0)
			repeated = true;
	}
	char repetitions[] = "--benchmark_repetitions=5";
	char aggregates[] = "--benchmark_report_aggregates_only=true";
	if (!repeated) {
		args.push_back(repetitions);
		args.push_back(aggregates);
	}
	argc = (int)args.size();
	args.push_back(nullptr);
	argv = args.data();
	benchmark::Initialize(&argc, argv);
	if (benchmark::ReportUnrecognizedArguments(argc, argv))
		return 1;
	Forms& forms = TheForms();
	Collector collector;
	benchmark::RunSpecifiedBenchmarks(&collector);

	std::map<int32, double> views, treeBytes, treeAllocations, windowBytes;
	for (auto& [copies, form] : forms.forms) {
		views[copies] = form->views;
		treeBytes[copies] = form->treeBytes;
		treeAllocations[copies] = form->treeAllocations;
		windowBytes[copies] = form->windowBytes;
	}
	printf("\nThe form with 1, 4 and 16 copies of its six option boxes "
		   "(window sizes");
	for (auto& [copies, form] : forms.forms) {
		printf(" %.0fx%.0f", form->shown.Width() + 1, form->shown.Height() + 1);
	}
	printf(
		");\ntimes are the quickest of the repetitions; per copy: from 1 to 4 "
		"copies, from 4 to 16, and the second over the first (1.00 when "
		"linear).\n\n");
	printf(
		"%-38s %12s %12s %12s\n", "figure", "1 copy", "4 copies", "16 copies");
	PrintGrowth("views in the tree", "  ", views);
	PrintGrowth("layout pass in the window", "us", collector.times["Layout"]);
	PrintGrowth("layout pass outside a window", "us",
		collector.times["LayoutDetached"]);
	PrintGrowth("paint of the whole window", "us", collector.times["Paint"]);
	PrintGrowth("heap of the tree, operator new", " B", treeBytes);
	PrintGrowth("allocations of the tree", "  ", treeAllocations);
	PrintGrowth("heap of the shown window, malloc", " B", windowBytes);
	benchmark::Shutdown();
	return 0;
}
