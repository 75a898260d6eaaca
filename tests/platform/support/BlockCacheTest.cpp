/*
 * BBlockCache: blocks of its size are reused, others are not kept, and
 * threads share it safely.
 */
#include <BlockCache.h>

#include <string.h>

#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>


TEST(BlockCacheTest, BlocksOfItsSizeAreReused)
{
	for (uint32 type : {(uint32)B_OBJECT_CACHE, (uint32)B_MALLOC_CACHE}) {
		SCOPED_TRACE(type == B_OBJECT_CACHE ? "new[]" : "malloc");
		BBlockCache cache(2, 64, type);
		void* a = cache.Get(64);
		void* b = cache.Get(64);
		ASSERT_NE(a, nullptr);
		ASSERT_NE(b, nullptr);
		EXPECT_NE(a, b);
		memset(a, 1, 64);
		memset(b, 2, 64);

		// A third block is made; only two are kept when they come back.
		void* c = cache.Get(64);
		ASSERT_NE(c, nullptr);
		cache.Save(a, 64);
		cache.Save(b, 64);
		cache.Save(c, 64);
		std::set<void*> again{cache.Get(64), cache.Get(64)};
		EXPECT_TRUE(again.count(a) + again.count(b) + again.count(c) == 2);

		// Other sizes are allocated and freed, never kept.
		void* big = cache.Get(1000);
		ASSERT_NE(big, nullptr);
		memset(big, 3, 1000);
		cache.Save(big, 1000);
		for (void* block : again)
			cache.Save(block, 64);
		cache.Save(nullptr, 64);
	}
}


TEST(BlockCacheTest, ThreadsShareIt)
{
	BBlockCache cache(8, 32, B_MALLOC_CACHE);
	std::vector<std::thread> threads;
	for (int t = 0; t < 4; t++) {
		threads.emplace_back([&cache, t] {
			for (int i = 0; i < 2000; i++) {
				char* block = (char*)cache.Get(32);
				ASSERT_NE(block, nullptr);
				memset(block, t, 32);
				cache.Save(block, 32);
			}
		});
	}
	for (std::thread& thread : threads)
		thread.join();
}
