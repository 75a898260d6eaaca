/*
 * Layout passes over the settings form, built by the same function as the
 * settings window builds it: a menu bar, six framed groups of labelled
 * fields, check boxes, pop-ups and hot key controls, and a row of buttons,
 * in a window on the headless host and outside any window.
 */
#include <benchmark/benchmark.h>

#include <Autolock.h>
#include <Window.h>

#include "FormBench.h"
#include "IVGroup.h"
#include "SettingsForm.h"


namespace {

// The application and one window holding the form, shared by the
// benchmarks.
struct Form {
	Form()
	{
		root = BuildSettingsForm(&controls, NULL);
		window = formbench::ShowAtMinimum(root, &minimum);
		detached = BuildSettingsForm(&detachedControls, NULL);
	}

	~Form()
	{
		delete detached;
		if (window->Lock())
			window->Quit();
	}

	formbench::Application app{
		"application/x-vnd.kestrane-viewlib-bench", "viewlib-bench"};
	BWindow* window;
	IVGroup* root;
	SettingsControls controls;
	// Not in any window; owned.
	IVGroup* detached;
	SettingsControls detachedControls;
	BRect minimum;
};


Form&
TheForm()
{
	static Form form;
	return form;
}


// In the shown window: the window is locked for each pass and unlocked in
// between, so that its thread handles the resize notifications and paints
// as it would after a user's resize.
void
FullPass(benchmark::State& state)
{
	Form& form = TheForm();
	BRect larger = formbench::Larger(form.minimum);
	bool grow = true;
	for (auto _ : state) {
		BAutolock lock(form.window);
		ILayoutPrefs prefs = form.root->CalcLayout();
		benchmark::DoNotOptimize(prefs);
		form.root->Layout(grow ? larger : form.minimum);
		grow = !grow;
	}
}
BENCHMARK(FullPass)->Unit(benchmark::kMicrosecond);


void
ResizePass(benchmark::State& state)
{
	Form& form = TheForm();
	{
		BAutolock lock(form.window);
		form.root->CalcLayout();
	}
	BRect larger = formbench::Larger(form.minimum);
	bool grow = true;
	for (auto _ : state) {
		BAutolock lock(form.window);
		form.root->Layout(grow ? larger : form.minimum);
		grow = !grow;
	}
}
BENCHMARK(ResizePass)->Unit(benchmark::kMicrosecond);


// The same tree outside any window: the measuring and the arithmetic
// alone, without invalidation.
void
FullPassDetached(benchmark::State& state)
{
	Form& form = TheForm();
	formbench::DetachedPasses(state, form.detached, form.minimum);
}
BENCHMARK(FullPassDetached)->Unit(benchmark::kMicrosecond);


void
ResizePassDetached(benchmark::State& state)
{
	Form& form = TheForm();
	form.detached->CalcLayout();
	BRect larger = formbench::Larger(form.minimum);
	bool grow = true;
	for (auto _ : state) {
		form.detached->Layout(grow ? larger : form.minimum);
		grow = !grow;
	}
}
BENCHMARK(ResizePassDetached)->Unit(benchmark::kMicrosecond);

} // namespace


BENCHMARK_MAIN();
