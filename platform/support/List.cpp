/*
 * BList: an array of pointers that grows and shrinks by whole blocks.
 */
#include <List.h>

#include <stdlib.h>
#include <string.h>


// Keeps untyped pointers in order in one realloc'ed array, without ever owning or freeing what
// they point at. Adding and removing go through Resize, which decides whether the array must move;
// the callers then shift the tail with memmove and adjust itemCount themselves. Between calls
// itemCount is at most allocated, and items may be NULL while the list is empty. Index arguments
// are checked and refused with false or NULL, except in ItemAtFast. A pointer got from Items is
// good only until the next call that resizes the array.
BList::BList(int32 count)
	: items(NULL),
	  itemCount(0),
	  allocated(0),
	  blockSize(count > 0 ? count : 20)
{
}


BList::BList(const BList& other)
	: items(NULL),
	  itemCount(0),
	  allocated(0),
	  blockSize(other.blockSize)
{
	*this = other;
}


BList::~BList()
{
	free(items);
}


// Copies the pointers, not what they point at, and takes over the other list's block size. When
// the array cannot be resized the list ends up empty, which a caller can only notice through the
// count.
BList&
BList::operator=(const BList& other)
{
	if (this == &other)
		return *this;
	blockSize = other.blockSize;
	if (Resize(other.itemCount)) {
		itemCount = other.itemCount;
		if (itemCount > 0)
			memcpy(items, other.items, itemCount * sizeof(void*));
	} else {
		itemCount = 0;
	}
	return *this;
}


// Two lists are equal when they hold the same pointers in the same order; the objects behind them
// are not compared.
bool
BList::operator==(const BList& other) const
{
	if (itemCount != other.itemCount)
		return false;
	return itemCount == 0
		|| memcmp(items, other.items, itemCount * sizeof(void*)) == 0;
}


bool
BList::operator!=(const BList& other) const
{
	return !(*this == other);
}


// Makes the array fit count items, rounded up to whole blocks; shrinking
// keeps a block of slack so that a list that moves around one size does
// not reallocate each time.
bool
BList::Resize(int32 count)
{
	if (count < 0)
		return false;
	// The sum is done in 64 bits so that rounding up cannot overflow. With a block size of 20, a
	// count of 21 gives 2 blocks and a wanted size of 40.
	int64 blocks = ((int64)count + blockSize - 1) / blockSize;
	int64 wanted = blocks * blockSize;
	if (wanted > 0x7fffffff / (int64)sizeof(void*))
		return false;
	// With blocks of 20 and 60 slots allocated, a wanted size of 40 keeps the array since 40 + 20
	// reaches 60, while 20 shrinks it.
	if (wanted <= allocated && wanted + blockSize >= allocated)
		return true;
	if (wanted == 0) {
		free(items);
		items = NULL;
		allocated = 0;
		return true;
	}
	void** newItems = (void**)realloc(items, wanted * sizeof(void*));
	// A failed realloc leaves the old array valid, so failing to shrink still counts as success.
	if (newItems == NULL)
		return wanted <= allocated;
	items = newItems;
	allocated = (int32)wanted;
	return true;
}


bool
BList::AddItem(void* item)
{
	return AddItem(item, itemCount);
}


bool
BList::AddItem(void* item, int32 index)
{
	// An index equal to itemCount is allowed and appends.
	if (index < 0 || index > itemCount)
		return false;
	if (!Resize(itemCount + 1))
		return false;
	memmove(
		items + index + 1, items + index, (itemCount - index) * sizeof(void*));
	items[index] = item;
	itemCount++;
	return true;
}


bool
BList::AddList(const BList* list)
{
	return list != NULL && AddList(list, itemCount);
}


bool
BList::AddList(const BList* list, int32 index)
{
	if (list == NULL || index < 0 || index > itemCount)
		return false;
	int32 count = list->itemCount;
	if (count == 0)
		return true;
	if (count > 0x7fffffff - itemCount)
		return false;
	// Copy first: list may be this very list, whose array Resize moves.
	void** added = (void**)malloc(count * sizeof(void*));
	if (added == NULL)
		return false;
	memcpy(added, list->items, count * sizeof(void*));
	if (!Resize(itemCount + count)) {
		free(added);
		return false;
	}
	// Opens a gap of count slots at index; the regions may overlap, hence memmove.
	memmove(items + index + count, items + index,
		(itemCount - index) * sizeof(void*));
	memcpy(items + index, added, count * sizeof(void*));
	itemCount += count;
	free(added);
	return true;
}


bool
BList::RemoveItem(void* item)
{
	int32 index = IndexOf(item);
	if (index < 0)
		return false;
	RemoveItem(index);
	return true;
}


void*
BList::RemoveItem(int32 index)
{
	if (index < 0 || index >= itemCount)
		return NULL;
	void* item = items[index];
	RemoveItems(index, 1);
	return item;
}


bool
BList::RemoveItems(int32 index, int32 count)
{
	if (index < 0 || index >= itemCount || count < 0)
		return false;
	// A count reaching past the end is cut to what is there; written as a subtraction so that a
	// huge count cannot overflow.
	if (count > itemCount - index)
		count = itemCount - index;
	memmove(items + index, items + index + count,
		(itemCount - index - count) * sizeof(void*));
	itemCount -= count;
	Resize(itemCount);
	return true;
}


bool
BList::ReplaceItem(int32 index, void* item)
{
	if (index < 0 || index >= itemCount)
		return false;
	items[index] = item;
	return true;
}


void
BList::MakeEmpty()
{
	itemCount = 0;
	Resize(0);
}


// compareFunc gets the addresses of two slots, so it must dereference each argument once to reach
// the stored pointers.
void
BList::SortItems(int (*compareFunc)(const void*, const void*))
{
	if (compareFunc != NULL && itemCount > 1)
		qsort(items, itemCount, sizeof(void*), compareFunc);
}


bool
BList::SwapItems(int32 indexA, int32 indexB)
{
	if (indexA < 0 || indexA >= itemCount || indexB < 0 || indexB >= itemCount)
		return false;
	void* item = items[indexA];
	items[indexA] = items[indexB];
	items[indexB] = item;
	return true;
}


bool
BList::MoveItem(int32 fromIndex, int32 toIndex)
{
	if (fromIndex < 0 || fromIndex >= itemCount || toIndex < 0
		|| toIndex >= itemCount)
		return false;
	void* item = items[fromIndex];
	// toIndex is the item's position after the move. Moving 0 to 2 in A B C D shifts B and C down
	// and gives B C A D.
	if (fromIndex < toIndex) {
		memmove(items + fromIndex, items + fromIndex + 1,
			(toIndex - fromIndex) * sizeof(void*));
	} else if (fromIndex > toIndex) {
		memmove(items + toIndex + 1, items + toIndex,
			(fromIndex - toIndex) * sizeof(void*));
	}
	items[toIndex] = item;
	return true;
}


void*
BList::ItemAt(int32 index) const
{
	if (index < 0 || index >= itemCount)
		return NULL;
	return items[index];
}


void*
BList::ItemAtFast(int32 index) const
{
	return items[index];
}


void*
BList::FirstItem() const
{
	return ItemAt(0);
}


void*
BList::LastItem() const
{
	// For an empty list this asks for index -1, which ItemAt answers with NULL.
	return ItemAt(itemCount - 1);
}


void*
BList::Items() const
{
	return items;
}


bool
BList::HasItem(void* item) const
{
	return IndexOf(item) >= 0;
}


bool
BList::HasItem(const void* item) const
{
	return IndexOf(item) >= 0;
}


int32
BList::IndexOf(void* item) const
{
	return IndexOf((const void*)item);
}


int32
BList::IndexOf(const void* item) const
{
	for (int32 i = 0; i < itemCount; i++) {
		if (items[i] == item)
			return i;
	}
	return -1;
}


int32
BList::CountItems() const
{
	return itemCount;
}


bool
BList::IsEmpty() const
{
	return itemCount == 0;
}


// Calls func for the items in order until it returns true.
void
BList::DoForEach(bool (*func)(void* item))
{
	if (func == NULL)
		return;
	for (int32 i = 0; i < itemCount; i++) {
		if (func(items[i]))
			break;
	}
}


void
BList::DoForEach(bool (*func)(void* item, void* arg), void* arg)
{
	if (func == NULL)
		return;
	for (int32 i = 0; i < itemCount; i++) {
		if (func(items[i], arg))
			break;
	}
}
