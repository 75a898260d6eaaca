/*
 * BList: index bounds, ranges, growth past the block size, sorting and
 * iteration.
 */
#include <List.h>

#include <gtest/gtest.h>

#include <vector>


namespace {

// Items are the addresses of these integers; each holds its own index.
int gValues[100];
// The lambda runs during static initialization, so the integers are filled before a test starts.
// Contents() needs only their addresses, but the sorting and DoForEach() callbacks read the
// values.
const bool gFilled = [] {
	for (int i = 0; i < 100; i++)
		gValues[i] = i;
	return true;
}();


// The index must be within 0 to 99, the bounds of the array.
void*
Item(int i)
{
	return &gValues[i];
}


// Turns each item back into its index by pointer subtraction, which is valid only for items that
// came from Item().
std::vector<int>
Contents(const BList& list)
{
	std::vector<int> result;
	for (int32 i = 0; i < list.CountItems(); i++)
		result.push_back((int)((int*)list.ItemAt(i) - gValues));
	return result;
}


// Appends the items in the order given. A small block size makes the list reallocate sooner.
BList
ListOf(std::initializer_list<int> indices, int32 blockSize = 20)
{
	BList list(blockSize);
	for (int i : indices)
		list.AddItem(Item(i));
	return list;
}

} // namespace


TEST(ListTest, AddingAtAnIndexAcceptsZeroToCount)
{
	BList list = ListOf({1, 2});
	EXPECT_TRUE(list.AddItem(Item(0), 0));
	// The count is 3 here, so index 3 appends. It is then 4, so index 5 would leave a hole and is
	// refused.
	EXPECT_TRUE(list.AddItem(Item(3), 3));
	EXPECT_FALSE(list.AddItem(Item(9), 5));
	EXPECT_FALSE(list.AddItem(Item(9), -1));
	EXPECT_EQ(Contents(list), (std::vector<int>{0, 1, 2, 3}));

	EXPECT_EQ(list.ItemAt(4), nullptr);
	EXPECT_EQ(list.ItemAt(-1), nullptr);
	EXPECT_EQ(list.FirstItem(), Item(0));
	EXPECT_EQ(list.LastItem(), Item(3));
	EXPECT_EQ(list.ItemAtFast(2), Item(2));

	BList empty;
	EXPECT_TRUE(empty.IsEmpty());
	EXPECT_EQ(empty.FirstItem(), nullptr);
	EXPECT_EQ(empty.LastItem(), nullptr);
	// The cast selects removal by index; a plain 0 is also a null pointer constant and could mean
	// the overload that takes an item.
	EXPECT_EQ(empty.RemoveItem((int32)0), nullptr);
}


TEST(ListTest, RemovingRangesAndItems)
{
	struct Case {
		int32 index;
		int32 count;
		bool result;
		std::vector<int> left;
	};
	// A count that runs past the end is clipped: 3+10 removes the last two of five. A start equal
	// to the count fails, while removing zero items succeeds.
	const Case cases[] = {
		{1, 2, true, {0, 3, 4}},
		{3, 10, true, {0, 1, 2}},
		{4, 1, true, {0, 1, 2, 3}},
		{5, 1, false, {0, 1, 2, 3, 4}},
		{-1, 2, false, {0, 1, 2, 3, 4}},
		{0, 0, true, {0, 1, 2, 3, 4}},
	};
	for (const Case& c : cases) {
		BList list = ListOf({0, 1, 2, 3, 4});
		EXPECT_EQ(list.RemoveItems(c.index, c.count), c.result)
			<< c.index << "+" << c.count;
		EXPECT_EQ(Contents(list), c.left) << c.index << "+" << c.count;
	}

	BList list = ListOf({0, 1, 2, 1});
	EXPECT_EQ(list.RemoveItem((int32)3), Item(1));
	// The removal above left three items, so index 3 is now past the end.
	EXPECT_EQ(list.RemoveItem((int32)3), nullptr);
	// By pointer, only the first occurrence goes.
	list.AddItem(Item(1));
	EXPECT_TRUE(list.RemoveItem(Item(1)));
	EXPECT_EQ(Contents(list), (std::vector<int>{0, 2, 1}));
	EXPECT_FALSE(list.RemoveItem(Item(7)));
	EXPECT_EQ(list.IndexOf(Item(1)), 2);
	EXPECT_EQ(list.IndexOf(Item(7)), -1);
	EXPECT_TRUE(list.HasItem(Item(2)));
	list.MakeEmpty();
	EXPECT_EQ(list.CountItems(), 0);
	EXPECT_TRUE(list.AddItem(Item(5)));
	EXPECT_EQ(Contents(list), (std::vector<int>{5}));
}


TEST(ListTest, GrowsPastItsBlockSizeKeepingOrder)
{
	BList list(3);
	// Inserts 99 first and 0 last, always at the front, so the list ends in ascending order after
	// shifting its contents on each insertion.
	for (int i = 0; i < 100; i++)
		ASSERT_TRUE(list.AddItem(Item(99 - i), 0));
	for (int i = 0; i < 100; i++)
		ASSERT_EQ(list.ItemAt(i), Item(i));
	// Takes out indices 10 to 94, leaving ten items in front and five behind.
	EXPECT_TRUE(list.RemoveItems(10, 85));
	EXPECT_EQ(Contents(list),
		(std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 95, 96, 97, 98, 99}));

	BList copy(list);
	EXPECT_TRUE(copy == list);
	// Changing the copy must not reach the original, so the two can't share their slots.
	copy.ReplaceItem(0, Item(50));
	EXPECT_TRUE(copy != list);
	EXPECT_EQ(list.ItemAt(0), Item(0));
}


TEST(ListTest, AddListInsertsAnotherListAndItself)
{
	BList list = ListOf({0, 1});
	BList other = ListOf({7, 8});
	EXPECT_TRUE(list.AddList(&other, 1));
	EXPECT_EQ(Contents(list), (std::vector<int>{0, 7, 8, 1}));
	// The list holds four items by now, so index 5 is past the last place to insert.
	EXPECT_FALSE(list.AddList(&other, 5));
	// Adding a list to itself (which reallocates it) copies its old items.
	BList self = ListOf({1, 2, 3}, 1);
	EXPECT_TRUE(self.AddList(&self));
	EXPECT_EQ(Contents(self), (std::vector<int>{1, 2, 3, 1, 2, 3}));
}


TEST(ListTest, SortPassesSlotsAndDoForEachStopsOnTrue)
{
	BList list = ListOf({5, 3, 9, 1});
	ASSERT_TRUE(gFilled);
	// The comparison receives pointers to the slots, not the items.
	list.SortItems([](const void* a, const void* b) {
		// Both values lie within 0 to 99, so the subtraction can't overflow.
		return **(int* const*)a - **(int* const*)b;
	});
	EXPECT_EQ(Contents(list), (std::vector<int>{1, 3, 5, 9}));

	// Static because a lambda passed as a plain function pointer can't capture a local. The
	// overload used below takes an argument instead.
	static int visited;
	visited = 0;
	list.DoForEach([](void* item) {
		visited++;
		return *(int*)item == 5;
	});
	// The items are 1, 3, 5, 9; the callback returns true at 5, so 9 is not visited.
	EXPECT_EQ(visited, 3);

	int sum = 0;
	list.DoForEach(
		[](void* item, void* arg) {
			*(int*)arg += *(int*)item;
			return false;
		},
		&sum);
	EXPECT_EQ(sum, 18);

	EXPECT_TRUE(list.SwapItems(0, 3));
	// The swap gives 9, 3, 5, 1; moving index 0 to 2 then gives 3, 5, 9, 1.
	EXPECT_TRUE(list.MoveItem(0, 2));
	EXPECT_EQ(Contents(list), (std::vector<int>{3, 5, 9, 1}));
	// Unlike AddItem(), MoveItem() refuses an index equal to the count, as the item is already in
	// the list.
	EXPECT_FALSE(list.MoveItem(0, 4));
}
