/*
 * The stand-in Deskbar runs the replicant of an item only when the item's
 * add-on is the platform's own: then it starts it, writes its autostart
 * entry and, when the item goes, stops it and removes the entry. A file of
 * the same name anywhere else is listed but never run.
 */
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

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
