/*
 * The application a test program's windows need, on the headless host with
 * a boot volume of its own, its message loop in a thread of its own.
 */
#ifndef HEADLESS_APP_SUPPORT_H
#define HEADLESS_APP_SUPPORT_H

#include <gtest/gtest.h>

#include <stdlib.h>

#include <memory>
#include <thread>

#include <AppDefs.h>
#include <Application.h>

#include "host/HeadlessHost.h"
#include "TestSupport.h"

namespace kstest {


// One per test program, registered with AddGlobalTestEnvironment. App is
// made by new App() once the headless host is installed, after Prepare;
// quitWhat ends its loop.
template <class App, uint32 quitWhat = B_QUIT_REQUESTED>
class HeadlessAppEnvironment : public ::testing::Environment {
public:
	explicit HeadlessAppEnvironment(const char* volumeTag)
		: tag(volumeTag)
	{
	}

	virtual void
	SetUp() override
	{
		volume = std::make_unique<TempDir>(tag);
		setenv("BEOS_BOOT_VOLUME", volume->Path().c_str(), 1);
		setenv("KS_HOST", "headless", 1);
		ASSERT_NE(host::HeadlessHost::Install(), nullptr);
		Prepare();
		app = new App();
		// The constructor locks the application for the thread that runs
		// it; here that is another thread.
		if (app->IsLocked())
			app->Unlock();
		loop = std::thread([] { app->Run(); });
	}

	virtual void
	TearDown() override
	{
		app->PostMessage(quitWhat);
		loop.join();
		delete app;
		app = nullptr;
	}

	static inline App* app = nullptr;
	static inline std::unique_ptr<TempDir> volume;

protected:
	// What the application needs before it is made.
	virtual void
	Prepare()
	{
	}

private:
	const char* tag;
	std::thread loop;
};

} // namespace kstest

#endif // HEADLESS_APP_SUPPORT_H
