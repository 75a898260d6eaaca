/*
 * Layout passes over the settings form, built by the same function as the
 * settings window builds it: a menu bar, six framed groups of labelled
 * fields, check boxes, pop-ups and hot key controls, and a row of buttons,
 * in a window on the headless host and outside any window.
 */
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <string>
#include <thread>

#include <Application.h>
#include <Autolock.h>
#include <Window.h>

#include "ILocale.h"
#include "IVGroup.h"
#include "SettingsForm.h"
#include "TestSupport.h"


namespace {

// The application and one window holding the form, shared by the
// benchmarks.
struct Form {
	Form()
	{
		setenv("BEOS_BOOT_VOLUME", volume.Path().c_str(), 1);
		setenv("KS_HOST", "headless", 1);
		if (ILocale::cLocale == NULL)
			ILocale::cLocale = new ILocale;
		app = new BApplication("application/x-vnd.kestrane-viewlib-bench");
		if (app->IsLocked())
			app->Unlock();
		loop = std::thread([this] { app->Run(); });

		window = new BWindow(BRect(100, 100, 599, 599), "Settings",
			B_TITLED_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL, 0, B_CURRENT_WORKSPACE);
		root = BuildSettingsForm(&controls, NULL);
		window->AddChild(root);
		ILayoutPrefs prefs = root->CalcLayout();
		minimum = BRect(0, 0, prefs.minWidth - 1, prefs.minHeight - 1);
		window->ResizeTo(minimum.Width(), minimum.Height());
		root->Layout(window->Bounds());
		window->Show();
		detached = BuildSettingsForm(&detachedControls, NULL);
	}

	~Form()
	{
		delete detached;
		if (window->Lock())
			window->Quit();
		app->PostMessage(B_QUIT_REQUESTED);
		loop.join();
		delete app;
	}

	kstest::TempDir volume{"viewlib-bench"};
	BApplication* app;
	std::thread loop;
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


// Every pass alternates between the form's minimum and a larger size, so
// that each frame pass moves and resizes the views for real.
BRect
Larger(BRect minimum)
{
	BRect larger = minimum;
	larger.right += 200;
	larger.bottom += 100;
	return larger;
}


// In the shown window: the window is locked for each pass and unlocked in
// between, so that its thread handles the resize notifications and paints
// as it would after a user's resize.
void
FullPass(benchmark::State& state)
{
	Form& form = TheForm();
	BRect larger = Larger(form.minimum);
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
	BRect larger = Larger(form.minimum);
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
	BRect larger = Larger(form.minimum);
	bool grow = true;
	for (auto _ : state) {
		ILayoutPrefs prefs = form.detached->CalcLayout();
		benchmark::DoNotOptimize(prefs);
		form.detached->Layout(grow ? larger : form.minimum);
		grow = !grow;
	}
}
BENCHMARK(FullPassDetached)->Unit(benchmark::kMicrosecond);


void
ResizePassDetached(benchmark::State& state)
{
	Form& form = TheForm();
	form.detached->CalcLayout();
	BRect larger = Larger(form.minimum);
	bool grow = true;
	for (auto _ : state) {
		form.detached->Layout(grow ? larger : form.minimum);
		grow = !grow;
	}
}
BENCHMARK(ResizePassDetached)->Unit(benchmark::kMicrosecond);

} // namespace


BENCHMARK_MAIN();
