/*
 * BBlockCache: a pool of memory blocks of one size, so that a program that
 * often allocates and frees blocks of that size reuses them. Safe to use
 * from several threads.
 */
#ifndef BLOCK_CACHE_H
#define BLOCK_CACHE_H

#include <SupportDefs.h>

// How the cache allocates its blocks: new[] and delete[], or malloc and
// free. Blocks go back to the cache (or are freed) the same way.
enum { B_OBJECT_CACHE = 0, B_MALLOC_CACHE = 1 };


class BBlockCache {
public:
	// Starts with blockCount blocks and keeps at most that many for reuse.
	BBlockCache(uint32 blockCount, size_t blockSize, uint32 allocationType);
	virtual ~BBlockCache();

	// A block of blockSize bytes: a kept one when it is the cache's size,
	// a new one otherwise; NULL when memory runs out.
	void* Get(size_t blockSize);
	// Takes a block back from Get. One of the cache's size is kept while
	// there is room; any other is freed.
	void Save(void* pointer, size_t blockSize);

private:
	BBlockCache(const BBlockCache&) = delete;
	BBlockCache& operator=(const BBlockCache&) = delete;

	struct Data;
	Data* data;
};

#endif // BLOCK_CACHE_H
