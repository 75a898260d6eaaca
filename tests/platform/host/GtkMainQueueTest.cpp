/*
 * Jobs posted to the main loop from many threads: all run, on the main
 * thread, in each poster's order; none before the queue is watched, none
 * after it is closed.
 */
#include "host/GtkMainQueue.h"

#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Runs loop until quit or limit milliseconds pass; false on time-out.
bool
RunBounded(GMainLoop* loop, guint limit)
{
	bool timedOut = false;
	struct Guard {
		GMainLoop* loop;
		bool* timedOut;
	} guard{loop, &timedOut};
	guint id = g_timeout_add(
		limit,
		[](gpointer p) -> gboolean {
			auto* g = static_cast<Guard*>(p);
			*g->timedOut = true;
			g_main_loop_quit(g->loop);
			return G_SOURCE_REMOVE;
		},
		&guard);
	g_main_loop_run(loop);
	if (!timedOut)
		g_source_remove(id);
	return !timedOut;
}


TEST(GtkMainQueueTest, JobsFromManyThreadsRunInOrderOnTheMainThread)
{
	GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
	GtkMainQueue queue;

	// Posted before anyone watches: must not be lost.
	std::vector<std::pair<int, int>> ran;
	queue.Post([&ran] { ran.push_back({-1, 0}); });
	ASSERT_TRUE(queue.Attach(nullptr));
	EXPECT_TRUE(queue.IsMainThread());

	const int kThreads = 4;
	const int kJobs = 2000;
	std::thread::id mainThread = std::this_thread::get_id();
	std::atomic<bool> offMain{false};
	std::atomic<bool> sawMain{false};
	int remaining = kThreads * kJobs + 1;
	std::vector<std::thread> posters;
	for (int t = 0; t < kThreads; t++) {
		posters.emplace_back([&, t] {
			if (queue.IsMainThread())
				sawMain = true;
			for (int i = 0; i < kJobs; i++) {
				queue.Post([&, t, i] {
					if (std::this_thread::get_id() != mainThread)
						offMain = true;
					ran.push_back({t, i});
					if (--remaining == 0)
						g_main_loop_quit(loop);
				});
			}
		});
	}
	// The first job was counted in remaining.
	remaining--;
	EXPECT_TRUE(RunBounded(loop, 20000));
	for (std::thread& poster : posters)
		poster.join();

	EXPECT_FALSE(offMain);
	EXPECT_FALSE(sawMain);
	ASSERT_EQ(size_t(kThreads * kJobs + 1), ran.size());
	EXPECT_EQ(-1, ran.front().first);
	std::vector<int> next(kThreads, 0);
	for (size_t i = 1; i < ran.size(); i++) {
		auto [t, seq] = ran[i];
		EXPECT_EQ(next[t], seq) << "thread " << t;
		next[t] = seq + 1;
	}
	g_main_loop_unref(loop);
}


TEST(GtkMainQueueTest, ClosedQueueDropsJobs)
{
	GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
	int ran = 0;
	{
		GtkMainQueue queue;
		ASSERT_TRUE(queue.Attach(nullptr));
		queue.Post([&ran] { ran++; });
		queue.Close();
		queue.Post([&ran] { ran++; });
		// Give the loop a chance to run anything that slipped through.
		g_timeout_add(
			50,
			[](gpointer l) -> gboolean {
				g_main_loop_quit(static_cast<GMainLoop*>(l));
				return G_SOURCE_REMOVE;
			},
			loop);
		g_main_loop_run(loop);
	}
	EXPECT_EQ(0, ran);
	g_main_loop_unref(loop);
}

} // namespace
