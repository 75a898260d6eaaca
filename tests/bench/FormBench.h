/*
 * What the benchmarks of the settings form share: the application they run
 * in on the headless host, the form shown in a window at its minimum size,
 * and layout passes that alternate between two sizes.
 */
#ifndef BENCH_FORM_BENCH_H
#define BENCH_FORM_BENCH_H

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <thread>

#include <Application.h>
#include <Window.h>

#include "ILocale.h"
#include "IVGroup.h"
#include "TestSupport.h"

namespace formbench {

// A BApplication of signature running in a thread of its own, on the
// headless host, with a private boot volume; quit and deleted when the
// object goes. beforeStart (may be NULL) runs once the environment is set,
// before the application is made: a benchmark that drives the host itself
// installs it there.
class Application {
public:
	Application(const char* signature, const char* volumeName,
		void (*beforeStart)() = NULL)
		: volume(volumeName)
	{
		setenv("BEOS_BOOT_VOLUME", volume.Path().c_str(), 1);
		setenv("KS_HOST", "headless", 1);
		if (beforeStart != NULL)
			beforeStart();
		if (ILocale::cLocale == NULL)
			ILocale::cLocale = new ILocale;
		app = new BApplication(signature);
		if (app->IsLocked())
			app->Unlock();
		loop = std::thread([this] { app->Run(); });
	}

	~Application()
	{
		app->PostMessage(B_QUIT_REQUESTED);
		loop.join();
		delete app;
	}

	Application(const Application&) = delete;
	Application& operator=(const Application&) = delete;

private:
	kstest::TempDir volume;
	BApplication* app;
	std::thread loop;
};


// A new window holding root, laid out and shown at the form's minimum
// size, which goes to minimum.
inline BWindow*
ShowAtMinimum(IVGroup* root, BRect* minimum)
{
	BWindow* window = new BWindow(BRect(100, 100, 599, 599), "Settings",
		B_TITLED_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL, 0, B_CURRENT_WORKSPACE);
	window->AddChild(root);
	ILayoutPrefs prefs = root->CalcLayout();
	*minimum = BRect(0, 0, prefs.minWidth - 1, prefs.minHeight - 1);
	window->ResizeTo(minimum->Width(), minimum->Height());
	root->Layout(window->Bounds());
	window->Show();
	return window;
}


// The size every other pass goes to, so that each frame pass moves and
// resizes the views for real.
inline BRect
Larger(BRect minimum)
{
	BRect larger = minimum;
	larger.right += 200;
	larger.bottom += 100;
	return larger;
}


// Full layout passes over a tree outside any window (the measuring and the
// arithmetic alone, without invalidation), between minimum and Larger.
inline void
DetachedPasses(benchmark::State& state, IVGroup* root, BRect minimum)
{
	BRect larger = Larger(minimum);
	bool grow = true;
	for (auto _ : state) {
		ILayoutPrefs prefs = root->CalcLayout();
		benchmark::DoNotOptimize(prefs);
		root->Layout(grow ? larger : minimum);
		grow = !grow;
	}
}

} // namespace formbench

#endif // BENCH_FORM_BENCH_H
