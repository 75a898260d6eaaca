/*
 * The stand-in Deskbar runs the replicant of an item only when the item's
 * add-on is the platform's own: then it starts it, writes its autostart
 * entry and, when the item goes, stops it and removes the entry. A file of
 * the same name anywhere else is listed but never run.
 */
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <Deskbar.h>
#include <Entry.h>

#include "deskbar/ServiceProcess.h"
#include "StorageTestSupport.h"


class ReplicantLaunchTest : public testing::Test {
protected:
	void
	SetUp() override
	{
		const char* build = getenv("KS_BUILD_DIR");
		if (build == nullptr)
			GTEST_SKIP()
				<< "KS_BUILD_DIR is not set: run the test through ctest";
		platformAddOn = std::string(build) + "/app/add-ons/Kestrane";
		// The replicant finds no display and ends; it must never reach the
		// display of whoever runs the tests.
		setenv("DISPLAY", ":no-such-display", 1);
		setenv("XDG_CONFIG_HOME", (volume.Scratch() + "/config").c_str(), 1);
		autostart = volume.Scratch() + "/config/autostart/Kestrane.desktop";
	}

	entry_ref
	RefFor(const std::string& hostPath)
	{
		entry_ref ref;
		EXPECT_EQ(get_ref_for_path(hostPath.c_str(), &ref), B_OK) << hostPath;
		return ref;
	}

	kstest::BootVolume volume;
	std::string platformAddOn;
	std::string autostart;
};


TEST_F(ReplicantLaunchTest, ALookAlikeAddOnIsListedButNeverRun)
{
	std::string folder = volume.Host("/boot/home/addons");
	std::filesystem::create_directories(folder);
	kstest::WriteHostFile(folder + "/Kestrane", "#!/bin/sh\ntouch ran\n");
	chmod((folder + "/Kestrane").c_str(), 0755);

	BDeskbar deskbar;
	entry_ref ref = RefFor(folder + "/Kestrane");
	ASSERT_EQ(deskbar.AddItem(&ref), B_OK);
	EXPECT_TRUE(deskbar.HasItem("Kestrane"));
	EXPECT_FALSE(std::filesystem::exists(autostart));
	EXPECT_TRUE(BPrivate::RunningServices("deskbar").empty());
	EXPECT_EQ(deskbar.RemoveItem("Kestrane"), B_OK);
}


TEST_F(ReplicantLaunchTest, ThePlatformsAddOnStartsAtLoginUntilRemoved)
{
	if (!std::filesystem::exists(platformAddOn))
		GTEST_SKIP() << platformAddOn << " is not built";

	BDeskbar deskbar;
	entry_ref ref = RefFor(platformAddOn);
	int32 id = -1;
	ASSERT_EQ(deskbar.AddItem(&ref, &id), B_OK);
	std::string entry = kstest::ReadHostFile(autostart);
	EXPECT_NE(entry.find("[Desktop Entry]\nType=Application\nName=Kestrane\n"),
		std::string::npos)
		<< entry;
	char real[PATH_MAX];
	ASSERT_NE(realpath(platformAddOn.c_str(), real), nullptr);
	// The volume goes with it: at login no variable names it.
	EXPECT_NE(entry.find("Exec=env \"BEOS_BOOT_VOLUME=" + volume.Root()
				  + "\" \"" + real + "\"\n"),
		std::string::npos)
		<< entry;

	// Removed by id or by name, the replicant stops and the entry goes.
	ASSERT_EQ(deskbar.RemoveItem(id), B_OK);
	EXPECT_FALSE(std::filesystem::exists(autostart));
	EXPECT_TRUE(BPrivate::RunningServices("deskbar").empty());

	ASSERT_EQ(deskbar.AddItem(&ref), B_OK);
	EXPECT_TRUE(std::filesystem::exists(autostart));
	ASSERT_EQ(deskbar.RemoveItem("Kestrane"), B_OK);
	EXPECT_FALSE(std::filesystem::exists(autostart));
	EXPECT_TRUE(BPrivate::RunningServices("deskbar").empty());
}


// Run as root with another user's configuration folder (a root run that
// kept the user's $HOME), the replicant still starts, but no entry is made
// or removed there: folders root made in a user's home would be closed to
// the user.
TEST_F(ReplicantLaunchTest, NoEntryIsMadeOrRemovedInAnotherUsersFolders)
{
	if (!std::filesystem::exists(platformAddOn))
		GTEST_SKIP() << platformAddOn << " is not built";
	if (geteuid() != 0)
		GTEST_SKIP() << "needs root to give a folder to another user";
	const uid_t kNobody = 65534;
	std::string theirs = volume.Scratch() + "/theirs";
	std::string config = theirs + "/config";
	struct Case {
		const char* what;
		// The folders that exist, all the other user's.
		std::vector<std::string> folders;
		// An entry of theirs in the autostart folder.
		bool entry;
	};
	const Case cases[] = {
		{"no configuration folder yet", {theirs}, false},
		{"no autostart folder yet", {theirs, config}, false},
		{"an entry of theirs", {theirs, config, config + "/autostart"}, true},
	};
	entry_ref ref = RefFor(platformAddOn);
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		std::filesystem::remove_all(theirs);
		for (const std::string& folder : c.folders) {
			ASSERT_EQ(mkdir(folder.c_str(), 0755), 0) << folder;
			ASSERT_EQ(chown(folder.c_str(), kNobody, kNobody), 0);
		}
		std::string entry = config + "/autostart/Kestrane.desktop";
		if (c.entry) {
			kstest::WriteHostFile(entry, "theirs");
			ASSERT_EQ(chown(entry.c_str(), kNobody, kNobody), 0);
		}
		setenv("XDG_CONFIG_HOME", config.c_str(), 1);

		BDeskbar deskbar;
		ASSERT_EQ(deskbar.AddItem(&ref), B_OK);
		ASSERT_EQ(deskbar.RemoveItem("Kestrane"), B_OK);
		EXPECT_TRUE(BPrivate::RunningServices("deskbar").empty());

		// Exactly the folders that were there, all still theirs.
		std::vector<std::string> found;
		for (const auto& item :
			std::filesystem::recursive_directory_iterator(theirs)) {
			struct stat st;
			ASSERT_EQ(lstat(item.path().c_str(), &st), 0);
			EXPECT_EQ(st.st_uid, kNobody) << item.path();
			found.push_back(item.path());
		}
		std::vector<std::string> expected(
			c.folders.begin() + 1, c.folders.end());
		if (c.entry)
			expected.push_back(entry);
		std::sort(found.begin(), found.end());
		EXPECT_EQ(found, expected);
		if (c.entry) {
			EXPECT_EQ(kstest::ReadHostFile(entry), "theirs");
		}
	}
}
