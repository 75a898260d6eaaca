/*
 * BApplication: the looper of the program as a whole, run in the main
 * thread. There is one, be_app.
 *
 * Run() delivers B_READY_TO_RUN (ReadyToRun) and then handles messages in
 * the calling thread, which should be the main thread, until Quit(). When a
 * display host drives the main thread, Run also runs the host's event loop.
 *
 * Exclusive launch: when the program's launch flags (be_app_launch_flags,
 * see Roster.h) say B_EXCLUSIVE_LAUNCH, only one instance per signature
 * runs. A second one asks the running instance to come to the front and
 * exits with status 0 inside the constructor; the first receives
 * B_SILENT_RELAUNCH, whose default handling activates its first window.
 */
#ifndef APPLICATION_H
#define APPLICATION_H

#include <AppDefs.h>
#include <Looper.h>
#include <Messenger.h>
#include <OS.h>
#include <Roster.h>
#include <SupportDefs.h>

class BCursor;
class BMessage;
class BWindow;


class BApplication : public BLooper {
public:
	// A signature is an "application/..." MIME type; another gives
	// B_BAD_VALUE in *error (and in InitCheck). A second application
	// object while one exists gets B_ALREADY_RUNNING and does not become
	// be_app. A refused object does not run.
	explicit BApplication(const char* signature);
	BApplication(const char* signature, status_t* error);
	virtual ~BApplication() override;

	status_t InitCheck() const;

	// Handles messages in the calling thread until Quit; the thread's id.
	virtual thread_id Run() override;
	// Ends Run. From the application's own thread it returns (Run returns
	// after the current message); from another thread it waits until Run
	// has ended. The object is not deleted: the program does that.
	virtual void Quit() override;
	// The default asks each window in turn (locking it, calling its
	// QuitRequested and quitting it when it agrees) and agrees only when
	// all windows have quit.
	virtual bool QuitRequested() override;

	virtual void ReadyToRun();
	virtual void AboutRequested();
	virtual void ArgvReceived(int32 argc, char** argv);
	virtual void RefsReceived(BMessage* message);
	virtual void AppActivated(bool active);
	virtual void Pulse();

	virtual void MessageReceived(BMessage* message) override;
	virtual void DispatchMessage(BMessage* message, BHandler* handler) override;

	// B_PULSE every rate microseconds; 0 stops it.
	void SetPulseRate(bigtime_t rate);

	// The cursor shown over the application's windows (the interface kit
	// shows it).
	void SetCursor(const void* cursor);
	void SetCursor(const BCursor* cursor, bool sync = true);
	void ShowCursor();
	void HideCursor();
	void ObscureCursor();
	bool IsCursorHidden() const;

	// The windows that exist, in the order they were made.
	int32 CountWindows() const;
	BWindow* WindowAt(int32 index) const;

	// True until B_READY_TO_RUN has been handled.
	bool IsLaunching() const;
	// thread, team, flags, signature, and the executable's entry_ref.
	status_t GetAppInfo(app_info* info) const;

private:
	friend struct BPrivate::LooperAccess;

	BApplication(const BApplication&) = delete;
	BApplication& operator=(const BApplication&) = delete;

	void InitApplication(const char* signature, status_t* error);

	struct AppData;
	AppData* appData;
};

// The application object, NULL when there is none.
extern BApplication* be_app;

#endif // APPLICATION_H
