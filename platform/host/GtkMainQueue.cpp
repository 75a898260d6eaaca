/*
 * GtkMainQueue: a locked job list and an eventfd watched by the main loop.
 */
#include "host/GtkMainQueue.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <deque>
#include <mutex>
#include <thread>

#include <glib-unix.h>


struct GtkMainQueue::Data {
	std::mutex lock;
	std::deque<std::function<void()>> jobs;
	bool closed = false;
	// Set while a wake-up is pending, so that a burst of posts writes the
	// descriptor once.
	bool woken = false;
	int fd = -1;
	guint source = 0;
	GMainContext* context = nullptr;
	std::thread::id mainThread;
};


GtkMainQueue::GtkMainQueue()
	: data(new Data)
{
	data->fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}


GtkMainQueue::~GtkMainQueue()
{
	Close();
	if (data->source != 0) {
		GSource* source =
			g_main_context_find_source_by_id(data->context, data->source);
		if (source != nullptr)
			g_source_destroy(source);
	}
	if (data->context != nullptr)
		g_main_context_unref(data->context);
	if (data->fd >= 0)
		close(data->fd);
	delete data;
}


bool
GtkMainQueue::Attach(GMainContext* context)
{
	if (data->fd < 0 || data->source != 0)
		return false;
	if (context == nullptr)
		context = g_main_context_default();
	data->context = g_main_context_ref(context);
	data->mainThread = std::this_thread::get_id();

	GSource* source = g_unix_fd_source_new(data->fd, G_IO_IN);
	g_source_set_callback(source, (GSourceFunc)(void*)OnWake, this, nullptr);
	data->source = g_source_attach(source, context);
	g_source_unref(source);

	// Jobs posted before now found no watcher.
	std::lock_guard<std::mutex> guard(data->lock);
	if (!data->jobs.empty() && !data->woken) {
		data->woken = true;
		uint64_t one = 1;
		(void)!write(data->fd, &one, sizeof(one));
	}
	return true;
}


void
GtkMainQueue::Post(std::function<void()> job)
{
	std::lock_guard<std::mutex> guard(data->lock);
	if (data->closed)
		return;
	data->jobs.push_back(std::move(job));
	if (!data->woken && data->fd >= 0) {
		data->woken = true;
		uint64_t one = 1;
		(void)!write(data->fd, &one, sizeof(one));
	}
}


void
GtkMainQueue::Close()
{
	std::deque<std::function<void()>> dropped;
	{
		std::lock_guard<std::mutex> guard(data->lock);
		data->closed = true;
		dropped.swap(data->jobs);
	}
	// Destroyed outside the lock: a job's captures may post again.
}


bool
GtkMainQueue::IsMainThread() const
{
	return data->source != 0 && std::this_thread::get_id() == data->mainThread;
}


gboolean
GtkMainQueue::OnWake(gint fd, GIOCondition, gpointer self)
{
	uint64_t count;
	(void)!read(fd, &count, sizeof(count));
	static_cast<GtkMainQueue*>(self)->RunQueued();
	return G_SOURCE_CONTINUE;
}


void
GtkMainQueue::RunPending()
{
	if (IsMainThread())
		RunQueued();
}


void
GtkMainQueue::RunQueued()
{
	std::deque<std::function<void()>> batch;
	{
		std::lock_guard<std::mutex> guard(data->lock);
		batch.swap(data->jobs);
		data->woken = false;
	}
	// Jobs posted while these run wait for the next wake-up, so that the
	// main loop's own events are not starved.
	for (auto& job : batch)
		job();
}
