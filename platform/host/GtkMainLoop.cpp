/*
 * GtkMainLoop: the application's message loop inside the GLib main loop.
 */
#include "host/GtkMainLoop.h"

#include <glib-unix.h>


GtkMainLoop::GtkMainLoop()
	: loop(g_main_loop_new(nullptr, FALSE)),
	  app(nullptr),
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

	guint source = g_unix_fd_add(fd, G_IO_IN, OnAppWake, this);
	running = true;
	g_main_loop_run(loop);
	running = false;
	quitRequested = false;
	// The source may have removed itself when the application quit.
	GSource* watch = g_main_context_find_source_by_id(nullptr, source);
	if (watch != nullptr)
		g_source_destroy(watch);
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


gboolean
GtkMainLoop::OnAppWake(gint, GIOCondition, gpointer self)
{
	GtkMainLoop* host = static_cast<GtkMainLoop*>(self);
	if (!BPrivate::LooperDispatchPending(host->app)) {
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
