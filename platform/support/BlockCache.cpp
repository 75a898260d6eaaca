/*
 * BBlockCache: kept blocks in a list under a lock.
 */
#include <BlockCache.h>

#include <stdlib.h>

#include <mutex>
#include <new>
#include <vector>


// Keeps up to a fixed number of equally sized blocks for reuse. Get takes a kept block and Save
// puts one back, both under the lock; other sizes, an empty list or a full one go straight to the
// allocator. The allocation type chosen at construction decides how blocks are made and freed.
struct BBlockCache::Data {
	std::mutex lock;
	std::vector<void*> free;
	size_t capacity;
	size_t blockSize;
	bool useMalloc;

	void*
	Allocate(size_t size) const
	{
		if (useMalloc)
			return malloc(size);
		return new (std::nothrow) char[size];
	}

	void
	Release(void* pointer) const
	{
		if (useMalloc)
			::free(pointer);
		else
			delete[] static_cast<char*>(pointer);
	}
};


BBlockCache::BBlockCache(
	uint32 blockCount, size_t blockSize, uint32 allocationType)
	: data(new Data)
{
	data->capacity = blockCount;
	data->blockSize = blockSize;
	data->useMalloc = allocationType == B_MALLOC_CACHE;
	data->free.reserve(blockCount);
	// Stops at the first failed allocation; the list then starts shorter, and Save can still fill
	// it up to capacity.
	for (uint32 i = 0; i < blockCount; i++) {
		void* block = data->Allocate(blockSize);
		if (block == NULL)
			break;
		data->free.push_back(block);
	}
}


BBlockCache::~BBlockCache()
{
	for (void* block : data->free)
		data->Release(block);
	delete data;
}


void*
BBlockCache::Get(size_t blockSize)
{
	if (blockSize == data->blockSize) {
		std::lock_guard<std::mutex> guard(data->lock);
		if (!data->free.empty()) {
			// The block saved last is handed out first, with its old contents.
			void* block = data->free.back();
			data->free.pop_back();
			return block;
		}
	}
	return data->Allocate(blockSize);
}


void
BBlockCache::Save(void* pointer, size_t blockSize)
{
	if (pointer == NULL)
		return;
	if (blockSize == data->blockSize) {
		std::lock_guard<std::mutex> guard(data->lock);
		if (data->free.size() < data->capacity) {
			data->free.push_back(pointer);
			return;
		}
	}
	// Reached for a foreign size or a full list. The pointer must come from the allocator this
	// cache uses, since Release frees it the same way.
	data->Release(pointer);
}
