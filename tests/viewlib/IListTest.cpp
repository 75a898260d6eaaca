/*
 * IList owns its items: MakeEmpty and the destructor delete them in index
 * order, Clear and RemoveItem hand them back alive.
 */
#include "IList.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

// Records its own deletion in a shared log.
struct Tracked {
	Tracked(int trackedId, std::vector<int>* deletions)
		: id(trackedId),
		  log(deletions)
	{
	}
	~Tracked() { log->push_back(id); }

	int id;
	std::vector<int>* log;
};


void
Fill(IList<Tracked*>& list, std::vector<Tracked*>& items, int count,
	std::vector<int>* log)
{
	for (int i = 0; i < count; i++) {
		items.push_back(new Tracked(i, log));
		ASSERT_TRUE(list.AddItem(items.back()));
	}
}


TEST(IList, MakeEmptyDeletesEveryItemInIndexOrder)
{
	std::vector<int> deleted;
	IList<Tracked*> list;
	std::vector<Tracked*> items;
	Fill(list, items, 5, &deleted);

	list.MakeEmpty();

	EXPECT_EQ(deleted, (std::vector<int>{0, 1, 2, 3, 4}));
	EXPECT_EQ(list.CountItems(), 0);
	EXPECT_EQ(list.ItemAt(0), nullptr);
}


TEST(IList, ClearForgetsItemsWithoutDeletingThem)
{
	std::vector<int> deleted;
	std::vector<Tracked*> items;
	{
		IList<Tracked*> list;
		Fill(list, items, 5, &deleted);
		list.Clear();
		EXPECT_EQ(list.CountItems(), 0);
	}
	// Neither Clear nor the destructor of the emptied list touched them.
	EXPECT_TRUE(deleted.empty());
	for (Tracked* item : items)
		delete item;
	EXPECT_EQ(deleted.size(), 5u);
}


TEST(IList, DestructorDeletesWhatIsLeft)
{
	std::vector<int> deleted;
	std::vector<Tracked*> items;
	Tracked* removed = nullptr;
	{
		IList<Tracked*> list;
		Fill(list, items, 3, &deleted);
		removed = list.RemoveItem(1);
	}
	EXPECT_EQ(deleted, (std::vector<int>{0, 2}));
	ASSERT_EQ(removed, items[1]);
	delete removed;
}


TEST(IList, IndexingAndRemovalAtTheEdges)
{
	std::vector<int> deleted;
	IList<Tracked*> list;
	std::vector<Tracked*> items;
	// More than one block of 20, so that the list has to grow.
	Fill(list, items, 45, &deleted);

	ASSERT_EQ(list.CountItems(), 45);
	for (int i = 0; i < 45; i++) {
		EXPECT_EQ(list.ItemAt(i), items[i]);
		EXPECT_EQ(list.IndexOf(items[i]), i);
	}
	EXPECT_EQ(list.ItemAt(-1), nullptr);
	EXPECT_EQ(list.ItemAt(45), nullptr);

	Tracked stranger(99, &deleted);
	EXPECT_EQ(list.IndexOf(&stranger), -1);

	// An index equal to the count (or negative) removes nothing.
	EXPECT_EQ(list.RemoveItem(45), nullptr);
	EXPECT_EQ(list.RemoveItem(-1), nullptr);
	EXPECT_EQ(list.CountItems(), 45);

	// Removing shifts the later items down and deletes nothing.
	EXPECT_EQ(list.RemoveItem(0), items[0]);
	EXPECT_EQ(list.ItemAt(0), items[1]);
	EXPECT_EQ(list.CountItems(), 44);
	EXPECT_TRUE(deleted.empty());
	delete items[0];
}

} // namespace
