/*
 * The real settings window on the headless host: a full layout pass of the
 * form (preferences, size, frames), the Save command (store, reload,
 * refresh of the replicant) and reading the settings file.
 */
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include <Deskbar.h>
#include <Message.h>
#include <Messenger.h>

#include "App.h"
#include "host/HeadlessHost.h"
#include "IWindow.h"
#include "SettingsFile.h"
#include "SettingsWindow.h"
#include "TestSupport.h"
#include "WindowList.h"


namespace {

struct Running {
	Running()
	{
		setenv("BEOS_BOOT_VOLUME", volume.Path().c_str(), 1);
		setenv("KS_HOST", "headless", 1);
		host::HeadlessHost::Install();
		// The replicant's stand-in add-on, so that Save refreshes it.
		std::string folder =
			std::filesystem::canonical("/proc/self/exe").parent_path()
			/ "add-ons";
		std::filesystem::create_directories(folder);
		FILE* f = fopen((folder + "/Kestrane").c_str(), "w");
		if (f != nullptr) {
			fputs("replicant stand-in\n", f);
			fclose(f);
		}
		app = new App();
		loop = std::thread([this] { app->Run(); });
		kstest::WaitFor([] {
			return gWindowList != nullptr && gWindowList->WindowAt(0) != NULL;
		});
		window = dynamic_cast<IWindow*>(gWindowList->WindowAt(0));
		host::HeadlessHost::Current()->Settle();
	}

	~Running()
	{
		app->PostMessage(B_QUIT_REQUESTED);
		loop.join();
		delete app;
	}

	kstest::TempDir volume{"app-bench"};
	App* app;
	std::thread loop;
	IWindow* window = nullptr;
};


Running&
TheApp()
{
	static Running running;
	return running;
}


void
FormLayout(benchmark::State& state)
{
	IWindow* window = TheApp().window;
	if (window == nullptr) {
		state.SkipWithError("the settings window did not open");
		return;
	}
	for (auto _ : state) {
		window->Lock();
		window->CalcLayout();
		window->Unlock();
	}
}
BENCHMARK(FormLayout)->Unit(benchmark::kMicrosecond);


// The command as the Save button sends it, answered once handled.
void
Save(benchmark::State& state)
{
	IWindow* window = TheApp().window;
	if (window == nullptr) {
		state.SkipWithError("the settings window did not open");
		return;
	}
	BMessenger messenger(window);
	for (auto _ : state) {
		BMessage reply;
		messenger.SendMessage(MSG_SAVE, &reply);
	}
	BMessage stored;
	if (!SettingsFile::Load(&stored) || stored.CountNames(B_ANY_TYPE) != 24)
		state.SkipWithError("Save did not store the 24 fields");
}
BENCHMARK(Save)->Unit(benchmark::kMicrosecond);


void
LoadSettings(benchmark::State& state)
{
	TheApp();
	BMessage stored;
	SettingsValues().AddTo(&stored);
	if (!SettingsFile::Store(stored)) {
		state.SkipWithError("cannot store the settings file");
		return;
	}
	for (auto _ : state) {
		BMessage loaded;
		benchmark::DoNotOptimize(SettingsFile::Load(&loaded));
	}
}
BENCHMARK(LoadSettings)->Unit(benchmark::kMicrosecond);

} // namespace


BENCHMARK_MAIN();
