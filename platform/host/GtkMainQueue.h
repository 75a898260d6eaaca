/*
 * GtkMainQueue: work posted from any thread to run on the main thread, the
 * only one that may touch GTK, GDK or the X connection. Posting never
 * waits for the main thread; jobs run in the order they were posted.
 */
#ifndef GTK_MAIN_QUEUE_H
#define GTK_MAIN_QUEUE_H

#include <functional>

#include <glib.h>


class GtkMainQueue {
public:
	GtkMainQueue();
	~GtkMainQueue();

	GtkMainQueue(const GtkMainQueue&) = delete;
	GtkMainQueue& operator=(const GtkMainQueue&) = delete;

	// Watches the queue's wake descriptor from context (NULL: the default
	// context). Call once, on the thread that runs that context.
	bool Attach(GMainContext* context);

	// Any thread. Jobs posted before Attach wait for it; jobs posted after
	// the queue is closed are dropped.
	void Post(std::function<void()> job);

	// Drops what is queued and refuses new jobs.
	void Close();

	// Runs what is queued now, on the thread that called Attach; for the
	// end of the main loop, when no wake-up will run it.
	void RunPending();

	// True on the thread that called Attach.
	bool IsMainThread() const;

private:
	struct Data;

	static gboolean OnWake(gint fd, GIOCondition condition, gpointer self);
	void RunQueued();

	Data* data;
};

#endif // GTK_MAIN_QUEUE_H
