/*
 * BList: an ordered list of untyped pointers that grows in blocks.
 */
#ifndef LIST_H
#define LIST_H

#include <SupportDefs.h>


class BList {
public:
	// The list grows and shrinks by blockSize items at a time.
	explicit BList(int32 blockSize = 20);
	BList(const BList& other);
	virtual ~BList();

	BList& operator=(const BList& other);
	bool operator==(const BList& other) const;
	bool operator!=(const BList& other) const;

	// Adding fails (false) only at an index outside 0..CountItems() or when
	// memory runs out.
	bool AddItem(void* item);
	bool AddItem(void* item, int32 index);
	bool AddList(const BList* list);
	bool AddList(const BList* list, int32 index);

	// Removes the first occurrence of item.
	bool RemoveItem(void* item);
	// The removed item, NULL for an index out of range.
	void* RemoveItem(int32 index);
	// Removes count items from index on; count is cut at the end of the
	// list; false when index is out of range.
	bool RemoveItems(int32 index, int32 count);
	bool ReplaceItem(int32 index, void* item);
	void MakeEmpty();

	void SortItems(int (*compareFunc)(const void*, const void*));
	bool SwapItems(int32 indexA, int32 indexB);
	bool MoveItem(int32 fromIndex, int32 toIndex);

	// NULL for an index out of range.
	void* ItemAt(int32 index) const;
	// No range check.
	void* ItemAtFast(int32 index) const;
	void* FirstItem() const;
	void* LastItem() const;
	void* Items() const;

	bool HasItem(void* item) const;
	bool HasItem(const void* item) const;
	// -1 when absent.
	int32 IndexOf(void* item) const;
	int32 IndexOf(const void* item) const;
	int32 CountItems() const;
	bool IsEmpty() const;

	// Calls func for each item in order until it returns true.
	void DoForEach(bool (*func)(void* item));
	void DoForEach(bool (*func)(void* item, void* arg), void* arg);

private:
	bool Resize(int32 count);

	void** items;
	int32 itemCount;
	int32 allocated;
	int32 blockSize;
};

#endif // LIST_H
