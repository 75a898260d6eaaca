/*
 * GtkMainLoop: the application's message loop inside the GLib main loop.
 */
#include "host/GtkMainLoop.h"

#include <glib-unix.h>


GtkMainLoop::GtkMainLoop()
	: loop(g_main_loop_new(nullptr, FALSE)),
	  app(nullptr),
	  watch(0),
	  suspended(0),
	  quitRequested(false),
	  running(false)
{
}


GtkMainLoop::~GtkMainLoop()
{
	while (g_idle_remove_by_data(this)) {
	}
	g_main_loop_unref(loop);
}


void
GtkMainLoop::RunMainLoop(BLooper* application)
{
	app = application;
	int fd = BPrivate::LooperWakeFd(app);
	if (fd < 0)
		return;
	// What was queued before the loop started (B_READY_TO_RUN among it).
	if (!BPrivate::LooperDispatchPending(app) || quitRequested) {
		quitRequested = false;
		app = nullptr;
		return;
	}

	Watch();
	running = true;
	g_main_loop_run(loop);
	running = false;
	quitRequested = false;
	// The watch may have removed itself when the application quit.
	if (watch != 0)
		g_source_remove(watch);
	watch = 0;
	app = nullptr;
}


void
GtkMainLoop::QuitMainLoop()
{
	quitRequested = true;
	// From any thread; runs inside the loop, so a request made before the
	// loop runs is not lost.
	g_idle_add(OnQuit, this);
}


void
GtkMainLoop::Watch()
{
	int fd = app != nullptr ? BPrivate::LooperWakeFd(app) : -1;
	if (fd >= 0 && watch == 0 && suspended == 0)
		watch = g_unix_fd_add(fd, G_IO_IN, OnAppWake, this);
}


void
GtkMainLoop::SuspendDispatch()
{
	if (suspended++ == 0 && watch != 0) {
		g_source_remove(watch);
		watch = 0;
	}
}


void
GtkMainLoop::ResumeDispatch()
{
	if (suspended > 0 && --suspended == 0 && running)
		Watch();
}


gboolean
GtkMainLoop::OnAppWake(gint, GIOCondition, gpointer self)
{
	GtkMainLoop* host = static_cast<GtkMainLoop*>(self);
	if (!BPrivate::LooperDispatchPending(host->app)) {
		host->watch = 0;
		g_main_loop_quit(host->loop);
		return G_SOURCE_REMOVE;
	}
	return G_SOURCE_CONTINUE;
}


gboolean
GtkMainLoop::OnQuit(gpointer self)
{
	g_main_loop_quit(static_cast<GtkMainLoop*>(self)->loop);
	return G_SOURCE_REMOVE;
}
