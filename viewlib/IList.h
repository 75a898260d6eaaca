/*
 * IList: a typed list of pointers over one BList. The list owns its items:
 * MakeEmpty and the destructor delete them, Clear only forgets them.
 */
#ifndef ILIST_H
#define ILIST_H

#include <List.h>
#include <SupportDefs.h>


template <class T> class IList {
public:
	IList();
	~IList();

	bool AddItem(T item);
	T ItemAt(int32 index) const;
	int32 IndexOf(T item) const;
	T RemoveItem(int32 index);
	int32 CountItems() const;

	// Deletes every item in index order, then empties the list.
	void MakeEmpty();
	// Empties the list; the items stay alive and belong to the caller.
	void Clear();

private:
	IList(const IList&) = delete;
	IList& operator=(const IList&) = delete;

	static const int32 kBlockSize = 20;

	BList list;
};


template <class T>
IList<T>::IList()
	: list(kBlockSize)
{
}


template <class T> IList<T>::~IList()
{
	MakeEmpty();
}


template <class T>
bool
IList<T>::AddItem(T item)
{
	return list.AddItem(static_cast<void*>(item));
}


template <class T>
T
IList<T>::ItemAt(int32 index) const
{
	return static_cast<T>(list.ItemAt(index));
}


template <class T>
int32
IList<T>::IndexOf(T item) const
{
	return list.IndexOf(static_cast<void*>(item));
}


template <class T>
T
IList<T>::RemoveItem(int32 index)
{
	return static_cast<T>(list.RemoveItem(index));
}


template <class T>
int32
IList<T>::CountItems() const
{
	return list.CountItems();
}


template <class T>
void
IList<T>::MakeEmpty()
{
	int32 count = list.CountItems();
	for (int32 i = 0; i < count; i++)
		delete static_cast<T>(list.ItemAt(i));
	list.MakeEmpty();
}


template <class T>
void
IList<T>::Clear()
{
	list.MakeEmpty();
}

#endif // ILIST_H
