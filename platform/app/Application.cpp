/*
 * BApplication: the program's looper in the main thread, the registry of
 * its windows and its exclusive launch.
 */
#include <Application.h>

#include <Alert.h>
#include <AppDefs.h>
#include <Entry.h>
#include <Message.h>
#include <MessageRunner.h>
#include <Messenger.h>
#include <Node.h>
#include <Roster.h>
#include <TypeConstants.h>

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/AppPrivate.h"
#include "app/ExclusiveLaunch.h"
#include "app/LooperPrivate.h"
#include "app/RemoteMessaging.h"
#include "host/AppHost.h"
#include "interface/FontEngine.h"
#include "storage/BootVolume.h"
#include "support/AsciiCase.h"

using BPrivate::LooperAccess;

BApplication* be_app = NULL;

namespace {

// How long a quit waits for a busy window's lock before it asks by
// message, and for all windows together.
const bigtime_t kQuitLockWait = 100000;
const bigtime_t kQuitPatience = 800000;

struct WindowEntry {
	BWindow* window;
	BLooper* looper;
	int32 token;
};


// The windows the window kit registered, and the hooks it set.
struct WindowRegistry {
	std::mutex mutex;
	std::vector<WindowEntry> windows;
};


WindowRegistry&
Windows()
{
	// Never destroyed: windows may unregister during static destruction.
	static WindowRegistry* registry = new WindowRegistry;
	return *registry;
}


std::atomic<BPrivate::ActivateWindowHook> sActivateHook(NULL);
std::atomic<BPrivate::SetCursorHook> sCursorHook(NULL);
std::atomic<BPrivate::HideCursorHook> sHideCursorHook(NULL);
std::atomic<BPrivate::MainLoopHost*> sMainLoopHost(NULL);

thread_local bool sInAboutRequest = false;

std::mutex sSignatureLock;
std::string sSignature;


bool
IsValidSignature(const char* signature)
{
	if (signature == NULL)
		return false;
	size_t length = strlen(signature);
	return length > 12 && length < B_MIME_TYPE_LENGTH
		&& BPrivate::AsciiCompareNoCase(signature, "application/", 12) == 0
		&& strchr(signature + 12, '/') == NULL;
}


// The executable, as the platform names it ("/boot/..." inside the
// volume); empty when it cannot be told.
std::string
ExecutablePath()
{
	char path[PATH_MAX];
	ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
	if (length <= 0)
		return "";
	path[length] = '\0';
	return BPrivate::BePathFor(path);
}


uint32
ProgramLaunchFlags()
{
	// What the program states in its code comes first (the symbol is weak:
	// absent unless the program defines it).
	if (&be_app_launch_flags != NULL)
		return be_app_launch_flags;
	// Else the flags the build put on the executable, as on BeOS.
	std::string path = ExecutablePath();
	if (!path.empty()) {
		BNode executable(path.c_str());
		uint32 flags = 0;
		if (executable.ReadAttr(
				"BEOS:APP_FLAGS", B_APP_FLAGS_TYPE, 0, &flags, sizeof(flags))
			== (ssize_t)sizeof(flags))
			return flags;
	}
	return B_MULTIPLE_LAUNCH;
}


// The signals that ask a program to end: SIGTERM when the session ends,
// SIGINT from a terminal, SIGHUP when the terminal goes. While the
// application runs, each becomes a quit request, so that its windows close
// and store what they keep, as at a quit from a menu. Only signals left at
// their default action are taken, and a second one ends the program at once.
class QuitSignals {
public:
	void
	Install(const BMessenger& application)
	{
		std::lock_guard<std::mutex> guard(lock);
		if (!started && !Start())
			return;
		target = application;
		for (size_t i = 0; i < kCount; i++) {
			struct sigaction current;
			installed[i] = false;
			if (sigaction(kSignals[i], NULL, &current) != 0
				|| (current.sa_flags & SA_SIGINFO) != 0
				|| current.sa_handler != SIG_DFL)
				continue;
			struct sigaction action = {};
			action.sa_handler = OnSignal;
			sigemptyset(&action.sa_mask);
			action.sa_flags = SA_RESETHAND | SA_RESTART;
			installed[i] = sigaction(kSignals[i], &action, NULL) == 0;
		}
	}

	void
	Remove()
	{
		std::lock_guard<std::mutex> guard(lock);
		for (size_t i = 0; i < kCount; i++) {
			struct sigaction current;
			if (installed[i] && sigaction(kSignals[i], NULL, &current) == 0
				&& (current.sa_flags & SA_SIGINFO) == 0
				&& current.sa_handler == OnSignal)
				signal(kSignals[i], SIG_DFL);
			installed[i] = false;
		}
		target = BMessenger();
	}

private:
	static constexpr size_t kCount = 3;
	static constexpr int kSignals[kCount] = {SIGTERM, SIGINT, SIGHUP};

	bool
	Start()
	{
		if (pipe2(sPipe, O_CLOEXEC) != 0)
			return false;
		fcntl(sPipe[1], F_SETFL, O_NONBLOCK);
		std::thread([this] { Watch(); }).detach();
		started = true;
		return true;
	}

	// Only what is safe in a signal handler: one write.
	static void
	OnSignal(int)
	{
		int saved = errno;
		char byte = 1;
		(void)!write(sPipe[1], &byte, 1);
		errno = saved;
	}

	void
	Watch()
	{
		char byte;
		for (;;) {
			ssize_t got = read(sPipe[0], &byte, 1);
			if (got < 0 && errno == EINTR)
				continue;
			if (got != 1)
				return;
			BMessenger application;
			{
				std::lock_guard<std::mutex> guard(lock);
				application = target;
			}
			// A messenger whose application is gone delivers nothing.
			application.SendMessage(B_QUIT_REQUESTED);
		}
	}

	static int sPipe[2];
	std::mutex lock;
	bool started = false;
	bool installed[kCount] = {};
	BMessenger target;
};

int QuitSignals::sPipe[2] = {-1, -1};

QuitSignals sQuitSignals;

} // namespace


struct BApplication::AppData {
	std::string signature;
	status_t initStatus = B_NO_INIT;
	uint32 flags = B_MULTIPLE_LAUNCH;
	bool launching = true;
	bool cursorHidden = false;
	BMessageRunner* pulseRunner = NULL;
	thread_id runThread = -1;
	BPrivate::ExclusiveLaunch exclusive;
	// Takes messages from other processes.
	BPrivate::RemoteListener remote;

	// Run's state, for Quit from another thread.
	std::mutex runLock;
	std::condition_variable runChanged;
	bool running = false;
	bool quitBeforeRun = false;
};


BApplication::BApplication(const char* signature)
	: BLooper(signature != NULL ? signature : "application"),
	  appData(new AppData)
{
	InitApplication(signature, NULL);
}


BApplication::BApplication(const char* signature, status_t* error)
	: BLooper(signature != NULL ? signature : "application"),
	  appData(new AppData)
{
	InitApplication(signature, error);
}


void
BApplication::InitApplication(const char* signature, status_t* error)
{
	status_t status = B_OK;
	if (!IsValidSignature(signature))
		status = B_BAD_VALUE;
	else if (be_app != NULL)
		status = B_ALREADY_RUNNING;
	appData->initStatus = status;
	if (error != NULL)
		*error = status;
	if (status != B_OK)
		return;

	appData->signature = signature;
	appData->flags = ProgramLaunchFlags();
	be_app = this;
	be_app_messenger = BMessenger(this);
	{
		std::lock_guard<std::mutex> guard(sSignatureLock);
		sSignature = signature;
	}

	if ((appData->flags & B_LAUNCH_MASK) == B_EXCLUSIVE_LAUNCH) {
		BPrivate::ExclusiveLaunch::Role role = appData->exclusive.Start(
			signature, [this](const std::string& startupId) {
				BMessage* relaunch = new BMessage(B_SILENT_RELAUNCH);
				if (!startupId.empty())
					relaunch->AddString(
						"be:desktop_startup_id", startupId.c_str());
				// The listener stops before the application goes, and a
				// full queue must not lose the request.
				LooperAccess::PostOwned(this, relaunch, this);
			});
		if (role == BPrivate::ExclusiveLaunch::kSecondary) {
			// The running instance has been asked to come forward; this
			// one ends here, as the system ends a second launch.
			exit(0);
		}
		if (role == BPrivate::ExclusiveLaunch::kUnanswered) {
			// Nothing came forward, and a second instance may not run:
			// say so rather than end as if all went well.
			fprintf(stderr,
				"%s: another instance is running but does not answer "
				"(is it stopped?); not starting a second one\n",
				program_invocation_short_name);
			exit(1);
		}
	}
	// Without a private folder the application still runs; only other
	// processes cannot reach it.
	appData->remote.Start(signature, this);
	BPrivate::FontEngine::Start();
}


BApplication::~BApplication()
{
	appData->remote.Stop();
	appData->exclusive.Stop();
	delete appData->pulseRunner;
	appData->pulseRunner = NULL;
	if (be_app == this) {
		be_app = NULL;
		be_app_messenger = BMessenger();
		std::lock_guard<std::mutex> guard(sSignatureLock);
		sSignature.clear();
	}
	delete appData;
}


status_t
BApplication::InitCheck() const
{
	return appData->initStatus;
}


thread_id
BApplication::Run()
{
	if (appData->initStatus != B_OK)
		return appData->initStatus;
	{
		std::lock_guard<std::mutex> guard(appData->runLock);
		if (appData->running)
			return B_BAD_VALUE;
		appData->running = true;
		appData->runThread = find_thread(NULL);
	}

	// Launch messages first, then the ready signal.
	PostMessage(B_READY_TO_RUN);
	// The lock the constructor took.
	LooperAccess::ReleaseConstructorLock(this);

	BPrivate::MainLoopHost* host = sMainLoopHost.load();
	bool quitEarly;
	{
		std::lock_guard<std::mutex> guard(appData->runLock);
		quitEarly = appData->quitBeforeRun;
	}
	sQuitSignals.Install(BMessenger(this));
	if (quitEarly)
		LooperAccess::EndLoop(this);
	else if (host != NULL) {
		LooperAccess::BeginCallingThreadLoop(this);
		host->RunMainLoop(this);
		LooperAccess::EndCallingThreadLoop(this);
	} else
		LooperAccess::RunInCallingThread(this);
	sQuitSignals.Remove();

	thread_id thread;
	{
		std::lock_guard<std::mutex> guard(appData->runLock);
		appData->running = false;
		thread = appData->runThread;
		appData->runChanged.notify_all();
	}
	return thread;
}


void
BApplication::Quit()
{
	BPrivate::MainLoopHost* host = sMainLoopHost.load();
	{
		std::lock_guard<std::mutex> guard(appData->runLock);
		if (!appData->running) {
			// Run has not started (or has ended): it will return at once.
			appData->quitBeforeRun = true;
			return;
		}
	}
	LooperAccess::EndLoop(this);
	if (host != NULL)
		host->QuitMainLoop();
	if (LooperAccess::IsLooperThread(this))
		return;

	// Another thread: wait until Run has ended, without holding the lock
	// the loop may need to finish its current message.
	int32 held = LooperAccess::ReleaseAllLocks(this);
	{
		std::unique_lock<std::mutex> guard(appData->runLock);
		appData->runChanged.wait(guard, [this] { return !appData->running; });
	}
	LooperAccess::Relock(this, held);
}


bool
BApplication::QuitRequested()
{
	// Ask the windows one at a time, in the order they were made; each
	// that agrees quits before the next is asked. A window whose lock does
	// not come in time is busy in a loop of its own (an alert's Go in its
	// thread): it is asked by message instead, which it handles when that
	// loop ends, and looked at again in the next round. The quit never
	// waits for windows longer than kQuitPatience; those left then go with
	// the application.
	const bigtime_t deadline = system_time() + kQuitPatience;
	std::vector<int32> asked;
	for (;;) {
		std::vector<WindowEntry> windows;
		{
			std::lock_guard<std::mutex> guard(Windows().mutex);
			windows = Windows().windows;
		}
		if (windows.empty())
			return true;
		bool progress = false;
		bool waiting = false;
		for (const WindowEntry& entry : windows) {
			BLooper* looper = NULL;
			status_t locked =
				LooperAccess::LockByToken(entry.token, kQuitLockWait, &looper);
			if (locked == B_TIMED_OUT || locked == B_WOULD_BLOCK) {
				waiting = true;
				if (std::find(asked.begin(), asked.end(), entry.token)
					== asked.end()) {
					asked.push_back(entry.token);
					LooperAccess::Post(entry.token, entry.token,
						new BMessage(B_QUIT_REQUESTED), BMessenger(), 0, true);
				}
				continue;
			}
			if (locked != B_OK)
				continue;
			if (!looper->QuitRequested()) {
				// An alert asked while its Go waits answers -1 and
				// closes itself: no refusal. Its Go may delete it as soon
				// as the lock is let go, so its kind is taken before.
				bool alert = dynamic_cast<BAlert*>(looper) != NULL;
				looper->Unlock();
				if (alert) {
					waiting = true;
					continue;
				}
				return false;
			}
			looper->Quit();
			progress = true;
		}
		// Windows that appeared meanwhile are asked as well.
		if (!progress && !waiting)
			return true;
		if (system_time() >= deadline)
			return true;
		if (!progress)
			snooze(kQuitLockWait / 10);
	}
}


void
BApplication::ReadyToRun()
{
}


void
BApplication::AboutRequested()
{
}


void
BApplication::ArgvReceived(int32 argc, char** argv)
{
	(void)argc;
	(void)argv;
}


void
BApplication::RefsReceived(BMessage* message)
{
	(void)message;
}


void
BApplication::AppActivated(bool active)
{
	(void)active;
}


void
BApplication::Pulse()
{
}


void
BApplication::MessageReceived(BMessage* message)
{
	if (message->what == B_SILENT_RELAUNCH) {
		// A second launch asked for this instance: show its first window.
		BPrivate::ActivateWindowHook hook = sActivateHook.load();
		BWindow* window = WindowAt(0);
		const char* startupId = NULL;
		message->FindString("be:desktop_startup_id", &startupId);
		if (hook != NULL && window != NULL)
			hook(window, startupId);
		return;
	}
	BLooper::MessageReceived(message);
}


void
BApplication::DispatchMessage(BMessage* message, BHandler* handler)
{
	if (handler != this) {
		BLooper::DispatchMessage(message, handler);
		return;
	}
	switch (message->what) {
		case B_READY_TO_RUN:
			if (appData->launching) {
				ReadyToRun();
				appData->launching = false;
			}
			break;
		case B_ABOUT_REQUESTED:
			sInAboutRequest = true;
			AboutRequested();
			sInAboutRequest = false;
			break;
		case B_ARGV_RECEIVED:
		{
			int32 argc = 0;
			if (message->FindInt32("argc", &argc) != B_OK || argc <= 0)
				break;
			std::vector<char*> argv;
			for (int32 i = 0; i < argc; i++) {
				const char* arg;
				if (message->FindString("argv", i, &arg) != B_OK)
					break;
				argv.push_back(const_cast<char*>(arg));
			}
			int32 found = (int32)argv.size();
			argv.push_back(NULL);
			ArgvReceived(found, argv.data());
			break;
		}
		case B_REFS_RECEIVED:
			RefsReceived(message);
			break;
		case B_APP_ACTIVATED:
		{
			bool active = false;
			message->FindBool("active", &active);
			AppActivated(active);
			break;
		}
		case B_PULSE:
			Pulse();
			break;
		default:
			BLooper::DispatchMessage(message, handler);
			break;
	}
}


void
BApplication::SetPulseRate(bigtime_t rate)
{
	delete appData->pulseRunner;
	appData->pulseRunner = NULL;
	if (rate <= 0)
		return;
	BMessage pulse(B_PULSE);
	appData->pulseRunner = new BMessageRunner(BMessenger(this), &pulse, rate);
}


void
BApplication::SetCursor(const void* cursor)
{
	BPrivate::SetCursorHook hook = sCursorHook.load();
	if (hook != NULL && cursor != NULL)
		hook(cursor, NULL, true);
}


void
BApplication::SetCursor(const BCursor* cursor, bool sync)
{
	BPrivate::SetCursorHook hook = sCursorHook.load();
	if (hook != NULL && cursor != NULL)
		hook(NULL, cursor, sync);
}


void
BApplication::ShowCursor()
{
	appData->cursorHidden = false;
	if (BPrivate::HideCursorHook hook = sHideCursorHook.load())
		hook(false, false);
}


void
BApplication::HideCursor()
{
	appData->cursorHidden = true;
	if (BPrivate::HideCursorHook hook = sHideCursorHook.load())
		hook(true, false);
}


void
BApplication::ObscureCursor()
{
	if (BPrivate::HideCursorHook hook = sHideCursorHook.load())
		hook(true, true);
}


bool
BApplication::IsCursorHidden() const
{
	return appData->cursorHidden;
}


int32
BApplication::CountWindows() const
{
	std::lock_guard<std::mutex> guard(Windows().mutex);
	return (int32)Windows().windows.size();
}


BWindow*
BApplication::WindowAt(int32 index) const
{
	std::lock_guard<std::mutex> guard(Windows().mutex);
	if (index < 0 || index >= (int32)Windows().windows.size())
		return NULL;
	return Windows().windows[index].window;
}


bool
BApplication::IsLaunching() const
{
	return appData->launching;
}


status_t
BApplication::GetAppInfo(app_info* info) const
{
	if (info == NULL)
		return B_BAD_VALUE;
	if (appData->initStatus != B_OK)
		return appData->initStatus;
	{
		std::lock_guard<std::mutex> guard(appData->runLock);
		info->thread = appData->runThread;
	}
	info->team = current_team();
	info->port = -1;
	info->flags = appData->flags;
	strncpy(info->signature, appData->signature.c_str(),
		sizeof(info->signature) - 1);
	info->signature[sizeof(info->signature) - 1] = '\0';

	std::string bePath = ExecutablePath();
	if (bePath.empty())
		return B_ENTRY_NOT_FOUND;
	return get_ref_for_path(bePath.c_str(), &info->ref);
}


// #pragma mark - kit-internal


namespace BPrivate {

void
RegisterWindow(BWindow* window, BLooper* looper)
{
	if (window == NULL || looper == NULL)
		return;
	std::lock_guard<std::mutex> guard(Windows().mutex);
	for (const WindowEntry& entry : Windows().windows) {
		if (entry.window == window)
			return;
	}
	Windows().windows.push_back(
		WindowEntry{window, looper, LooperAccess::TokenOf(looper)});
}


void
UnregisterWindow(BWindow* window)
{
	std::lock_guard<std::mutex> guard(Windows().mutex);
	std::vector<WindowEntry>& windows = Windows().windows;
	for (auto it = windows.begin(); it != windows.end(); ++it) {
		if (it->window == window) {
			windows.erase(it);
			return;
		}
	}
}


BLooper*
WindowLooperAt(int32 index)
{
	std::lock_guard<std::mutex> guard(Windows().mutex);
	if (index < 0 || index >= (int32)Windows().windows.size())
		return NULL;
	return Windows().windows[index].looper;
}


void
SetActivateWindowHook(ActivateWindowHook hook)
{
	sActivateHook = hook;
}


void
SetSetCursorHook(SetCursorHook hook)
{
	sCursorHook = hook;
}


void
SetHideCursorHook(HideCursorHook hook)
{
	sHideCursorHook = hook;
}


bool
IsApplicationSignature(const char* signature)
{
	std::lock_guard<std::mutex> guard(sSignatureLock);
	return signature != NULL && !sSignature.empty()
		&& BPrivate::AsciiCompareNoCase(signature, sSignature.c_str()) == 0;
}


void
SetMainLoopHost(MainLoopHost* host)
{
	sMainLoopHost = host;
}


bool
InAboutRequest()
{
	return sInAboutRequest;
}


MainLoopHost*
GetMainLoopHost()
{
	return sMainLoopHost.load();
}

} // namespace BPrivate
