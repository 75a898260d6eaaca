/*
 * The stand-in Deskbar: items added from add-on files, found and removed
 * by name and id, shared through the boot volume.
 */
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <Deskbar.h>
#include <Entry.h>

#include "StorageTestSupport.h"


// Tests the item list that BDeskbar keeps in the deskbar_items file on the boot volume, which
// separate BDeskbar objects share. The fixture supplies a volume with one add-on file, and Ref
// turns a file name into the entry_ref that AddItem takes. Tests add items, then look them up or
// remove them by name or id. Some write the list by hand first, one line per item with the id, a
// tab and the name, or put links and a pipe in its place.
class DeskbarTest : public testing::Test {
protected:
	void
	SetUp() override
	{
		// Called for its side effect: the first use of a "/boot" path makes the volume's folders.
		BEntry("/boot/home").Exists();
		addons = volume.Host("/boot/home/addons");
		std::filesystem::create_directories(addons);
		kstest::WriteHostFile(addons + "/Kestrane", "replicant");
	}

	// The status of get_ref_for_path is dropped, so a file that does not exist shows up only in
	// what AddItem returns.
	entry_ref
	Ref(const char* leaf)
	{
		entry_ref ref;
		get_ref_for_path(
			(std::string("/boot/home/addons/") + leaf).c_str(), &ref);
		return ref;
	}

	kstest::BootVolume volume;
	std::string addons;
};


TEST_F(DeskbarTest, AddsAnItemOnceUnderTheAddOnsName)
{
	BDeskbar deskbar;
	EXPECT_FALSE(deskbar.HasItem("Kestrane"));
	EXPECT_EQ(deskbar.CountItems(), 0);

	entry_ref ref = Ref("Kestrane");
	int32 id = -1;
	ASSERT_EQ(deskbar.AddItem(&ref, &id), B_OK);
	EXPECT_TRUE(deskbar.HasItem("Kestrane"));
	EXPECT_TRUE(deskbar.HasItem(id));

	int32 again = -1;
	ASSERT_EQ(deskbar.AddItem(&ref, &again), B_OK);
	// Adding the same add-on again succeeds and hands back the existing id; the list does not
	// grow.
	EXPECT_EQ(again, id);
	EXPECT_EQ(deskbar.CountItems(), 1);

	// Another object, as another program would see it.
	BDeskbar other;
	EXPECT_TRUE(other.HasItem("Kestrane"));
	const char* name = nullptr;
	ASSERT_EQ(other.GetItemInfo(id, &name), B_OK);
	EXPECT_STREQ(name, "Kestrane");
}


TEST_F(DeskbarTest, AMissingAddOnAddsNothing)
{
	BDeskbar deskbar;
	entry_ref missing = Ref("Missing");
	EXPECT_EQ(deskbar.AddItem(&missing), B_ENTRY_NOT_FOUND);
	EXPECT_FALSE(deskbar.HasItem("Missing"));
	EXPECT_EQ(deskbar.CountItems(), 0);
	EXPECT_EQ(deskbar.AddItem(nullptr), B_BAD_VALUE);
}


TEST_F(DeskbarTest, RemovesByNameAndById)
{
	// An empty file is enough, because the item takes its name from the file and not from its
	// contents.
	kstest::WriteHostFile(addons + "/Second", "");
	BDeskbar deskbar;
	entry_ref first = Ref("Kestrane");
	entry_ref second = Ref("Second");
	int32 firstId = -1;
	int32 secondId = -1;
	ASSERT_EQ(deskbar.AddItem(&first, &firstId), B_OK);
	ASSERT_EQ(deskbar.AddItem(&second, &secondId), B_OK);
	EXPECT_NE(firstId, secondId);

	ASSERT_EQ(deskbar.RemoveItem("Kestrane"), B_OK);
	EXPECT_FALSE(deskbar.HasItem("Kestrane"));
	EXPECT_TRUE(deskbar.HasItem("Second"));
	EXPECT_EQ(deskbar.RemoveItem("Kestrane"), B_NAME_NOT_FOUND);

	ASSERT_EQ(deskbar.RemoveItem(secondId), B_OK);
	EXPECT_EQ(deskbar.CountItems(), 0);
	EXPECT_EQ(deskbar.RemoveItem(secondId), B_NAME_NOT_FOUND);

	// Removed and added again: present once more.
	ASSERT_EQ(deskbar.AddItem(&first), B_OK);
	EXPECT_TRUE(deskbar.HasItem("Kestrane"));
}


TEST_F(DeskbarTest, ConcurrentChangesLoseNoItem)
{
	const int kThreads = 6;
	const int kEach = 8;
	for (int t = 0; t < kThreads; t++) {
		for (int i = 0; i < kEach; i++) {
			kstest::WriteHostFile(
				addons + "/item" + std::to_string(t * kEach + i), "");
		}
	}
	// Each thread has its own BDeskbar, so nothing held in one object can protect the list;
	// changes must be kept apart where the list is stored. The names never overlap: thread 5 adds
	// item40 to item47.
	std::vector<std::thread> threads;
	for (int t = 0; t < kThreads; t++) {
		threads.emplace_back([this, t]() {
			BDeskbar deskbar;
			for (int i = 0; i < kEach; i++) {
				entry_ref ref =
					Ref(("item" + std::to_string(t * kEach + i)).c_str());
				// A failed add is not reported here but shows in the count at the end.
				deskbar.AddItem(&ref);
			}
		});
	}
	for (std::thread& thread : threads)
		thread.join();
	// 6 threads with 8 items each give 48. Two changes starting from the same old list would leave
	// fewer.
	EXPECT_EQ(BDeskbar().CountItems(), kThreads * kEach);
}


TEST_F(DeskbarTest, AListHoldingTheLargestIdStillTakesANewItem)
{
	// A damaged list: its highest id leaves no id above it.
	kstest::WriteHostFile(
		volume.Host("/boot/home/config/settings/deskbar_items"),
		"1\tOne\n2147483647\tLast\n");
	BDeskbar deskbar;
	ASSERT_TRUE(deskbar.HasItem("Last"));

	entry_ref ref = Ref("Kestrane");
	int32 id = -1;
	ASSERT_EQ(deskbar.AddItem(&ref, &id), B_OK);
	// 2147483647 is the largest int32, so one more would overflow. With 1 and the largest taken,
	// the new item gets 2, the lowest free id.
	EXPECT_EQ(id, 2);
	EXPECT_TRUE(deskbar.HasItem("Kestrane"));
	EXPECT_TRUE(deskbar.HasItem("One"));
	EXPECT_TRUE(deskbar.HasItem("Last"));
}


TEST_F(DeskbarTest, RemovingANameRemovesEveryItemOfIt)
{
	// Another program's list may name an item twice.
	kstest::WriteHostFile(
		volume.Host("/boot/home/config/settings/deskbar_items"),
		"3\tKestrane\n4\tClock\n9\tKestrane\n");
	BDeskbar deskbar;
	// A single call drops ids 3 and 9 and leaves 4, the clock.
	ASSERT_EQ(deskbar.RemoveItem("Kestrane"), B_OK);
	EXPECT_FALSE(deskbar.HasItem("Kestrane"));
	EXPECT_FALSE(deskbar.HasItem(9));
	EXPECT_TRUE(deskbar.HasItem("Clock"));
	EXPECT_EQ(deskbar.CountItems(), 1);
}


TEST_F(DeskbarTest, AChangeNeverWritesThroughWhatSitsBesideTheList)
{
	// The name a change once used for its new list, taken by a link to a
	// file of the user's, and the list itself a pipe.
	std::string list = volume.Host("/boot/home/config/settings/deskbar_items");
	std::string precious = volume.Scratch() + "/precious";
	kstest::WriteHostFile(precious, "keep me");
	// Opening the ".new" name for writing would follow the link and overwrite the user's file.
	ASSERT_EQ(symlink(precious.c_str(), (list + ".new").c_str()), 0);

	BDeskbar deskbar;
	entry_ref ref = Ref("Kestrane");
	ASSERT_EQ(deskbar.AddItem(&ref), B_OK);
	EXPECT_TRUE(deskbar.HasItem("Kestrane"));
	EXPECT_EQ(kstest::ReadHostFile(precious), "keep me");

	std::filesystem::remove(list);
	ASSERT_EQ(mkfifo(list.c_str(), 0644), 0);
	// Opening a pipe for reading normally waits for a writer, so this also checks that the lookup
	// returns instead of hanging.
	EXPECT_FALSE(deskbar.HasItem("Kestrane"));
	EXPECT_EQ(deskbar.AddItem(&ref), B_NOT_ALLOWED);
	struct stat st;
	// The pipe must still be there: a refused change does not put a regular file in its place.
	ASSERT_EQ(lstat(list.c_str(), &st), 0);
	EXPECT_TRUE(S_ISFIFO(st.st_mode));

	// The lock file a link that names nothing: no change is made, and
	// nothing appears where the link points.
	std::filesystem::remove(list);
	std::string lock = list + ".lock";
	std::string nowhere = volume.Scratch() + "/made-through-the-lock";
	// The earlier changes may have left a lock file, and symlink fails when the name is taken.
	std::filesystem::remove(lock);
	// Opening this link with plain O_CREAT would create the file it points to.
	ASSERT_EQ(symlink(nowhere.c_str(), lock.c_str()), 0);
	EXPECT_FALSE(deskbar.HasItem("Kestrane"));
	EXPECT_NE(deskbar.AddItem(&ref), B_OK);
	EXPECT_FALSE(std::filesystem::exists(nowhere));
}
