/*
 * The seam between the application's message loop and a display host that
 * needs the main thread for its own event loop.
 *
 * A host installs itself with SetMainLoopHost() before BApplication::Run.
 * Run then calls host->RunMainLoop(be_app) in the main thread instead of its
 * plain loop. The host watches LooperWakeFd(app), readable while messages
 * are queued for the application, and calls LooperDispatchPending(app) in
 * the main thread whenever it is; once that gives false (the application
 * quit), or QuitMainLoop() was called, RunMainLoop returns and so does Run.
 * Without a host Run is a plain loop in the main thread.
 */
#ifndef HOST_APP_HOST_H
#define HOST_APP_HOST_H

class BLooper;

namespace BPrivate {

struct MainLoopHost {
	virtual ~MainLoopHost() = default;

	// Runs in the main thread until the application quits.
	virtual void RunMainLoop(BLooper* app) = 0;
	// Any thread: makes RunMainLoop return soon. Called by the
	// application's Quit, from whichever thread quits it, once the loop
	// has been told to end (LooperDispatchPending gives false from then
	// on); may come before RunMainLoop when the application quits early.
	virtual void QuitMainLoop() = 0;
};

// The host stays owned by the caller; NULL removes it. Set it before Run.
void SetMainLoopHost(MainLoopHost* host);
MainLoopHost* GetMainLoopHost();

// An eventfd that is readable while messages are queued for the looper;
// -1 for a looper that is gone. The looper owns it: do not read or close it.
int LooperWakeFd(BLooper* looper);

// Dispatches, in the calling thread, the messages queued at the moment of
// the call (each with the looper locked, as the loop would); false once the
// looper has quit. Only for a looper whose loop is driven this way (the
// application while a host runs it).
bool LooperDispatchPending(BLooper* looper);

} // namespace BPrivate

#endif // HOST_APP_HOST_H
