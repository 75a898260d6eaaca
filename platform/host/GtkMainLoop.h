/*
 * GtkMainLoop: lets the application's Run own the main thread through the
 * GLib main loop. The application's queue is dispatched whenever its wake
 * descriptor is readable, between the display's events; quitting the
 * application ends the loop.
 */
#ifndef GTK_MAIN_LOOP_H
#define GTK_MAIN_LOOP_H

#include <atomic>

#include <glib.h>

#include "host/AppHost.h"


class GtkMainLoop : public BPrivate::MainLoopHost {
public:
	GtkMainLoop();
	virtual ~GtkMainLoop() override;

	virtual void RunMainLoop(BLooper* app) override;
	virtual void QuitMainLoop() override;

	// True while RunMainLoop runs.
	bool
	IsRunning() const
	{
		return running;
	}

	// Main thread. While suspended the application's queue is not
	// dispatched: for the rare nested loop the host must run (one message
	// handler must not run inside another).
	void SuspendDispatch();
	void ResumeDispatch();

private:
	static gboolean OnAppWake(gint fd, GIOCondition condition, gpointer self);
	static gboolean OnQuit(gpointer self);

	void Watch();

	GMainLoop* loop;
	BLooper* app;
	guint watch;
	int suspended;
	std::atomic<bool> quitRequested;
	std::atomic<bool> running;
};

#endif // GTK_MAIN_LOOP_H
