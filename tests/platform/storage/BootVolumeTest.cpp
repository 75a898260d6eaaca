/*
 * The boot volume: where "/boot/..." paths live on the host, the folders
 * made on first use, and the standard folders of find_directory.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include <FindDirectory.h>
#include <Path.h>

#include "storage/BootVolume.h"
#include "StorageTestSupport.h"

using BPrivate::BePathFor;
using BPrivate::HostPathFor;


static bool
IsFolder(const std::string& path)
{
	struct stat st;
	return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}


TEST(BootVolume, MapsBootPathsIntoTheVolumeAndLeavesOthers)
{
	kstest::BootVolume volume;
	const std::string& root = volume.Root();
	struct Case {
		const char* bePath;
		std::string host;
	};
	const Case cases[] = {
		{"/boot", root},
		{"/boot/", root},
		{"/boot/home/config", root + "/home/config"},
		{"/boot//home/./config/", root + "/home/config"},
		{"/boot/home/../beos", root + "/beos"},
		// Leaving the volume by ".." leads to the host's folders.
		{"/boot/../etc/hosts", "/etc/hosts"},
		{"/bootleg/file", "/bootleg/file"},
		{"/etc/hosts", "/etc/hosts"},
		{"relative/path", "relative/path"},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.bePath);
		EXPECT_EQ(HostPathFor(c.bePath), c.host);
	}
	EXPECT_EQ(HostPathFor(nullptr), "");
}


TEST(BootVolume, MapsHostPathsInsideTheVolumeBack)
{
	kstest::BootVolume volume;
	const std::string& root = volume.Root();
	EXPECT_EQ(BePathFor(root.c_str()), "/boot");
	EXPECT_EQ(BePathFor((root + "/home/config").c_str()), "/boot/home/config");
	// A sibling whose name starts like the volume's is not inside it.
	EXPECT_EQ(BePathFor((root + "leg/x").c_str()), root + "leg/x");
	EXPECT_EQ(BePathFor("/etc/hosts"), "/etc/hosts");
}


TEST(BootVolume, FollowsTheVariableAtEveryCall)
{
	kstest::TempDir first;
	kstest::TempDir second;
	{
		kstest::ScopedEnv env("BEOS_BOOT_VOLUME", first.Path().c_str());
		EXPECT_EQ(HostPathFor("/boot/home"), first.Path() + "/home");
	}
	{
		kstest::ScopedEnv env("BEOS_BOOT_VOLUME", second.Path().c_str());
		EXPECT_EQ(HostPathFor("/boot/home"), second.Path() + "/home");
	}
}


TEST(BootVolume, DefaultsToTheUsersDataFolder)
{
	kstest::TempDir data;
	kstest::TempDir home;
	kstest::ScopedEnv noVolume("BEOS_BOOT_VOLUME", nullptr);
	kstest::ScopedEnv homeEnv("HOME", home.Path().c_str());
	{
		kstest::ScopedEnv xdg("XDG_DATA_HOME", data.Path().c_str());
		EXPECT_EQ(HostPathFor("/boot/home"), data.Path() + "/beos/boot/home");
	}
	{
		kstest::ScopedEnv xdg("XDG_DATA_HOME", nullptr);
		EXPECT_EQ(HostPathFor("/boot/home"),
			home.Path() + "/.local/share/beos/boot/home");
	}
	{
		// A relative XDG value is invalid and ignored.
		kstest::ScopedEnv xdg("XDG_DATA_HOME", "relative");
		EXPECT_EQ(
			HostPathFor("/boot"), home.Path() + "/.local/share/beos/boot");
	}
}


TEST(BootVolume, FirstUseMakesTheSkeletonAndTheInputServer)
{
	kstest::BootVolume volume;
	ASSERT_FALSE(IsFolder(volume.Root()));

	HostPathFor("/boot/home");

	for (const char* folder : {"/boot/home/config/settings",
			 "/boot/home/config/add-ons/input_server/filters",
			 "/boot/beos/system/servers"}) {
		SCOPED_TRACE(folder);
		EXPECT_TRUE(IsFolder(volume.Host(folder)));
	}
	std::string server = volume.Host("/boot/beos/system/servers/input_server");
	EXPECT_EQ(access(server.c_str(), X_OK), 0)
		<< "no runnable input server at " << server;
}


TEST(FindDirectory, NamesTheStandardFoldersOnTheVolume)
{
	kstest::BootVolume volume;
	struct Case {
		directory_which which;
		const char* path;
	};
	const Case cases[] = {
		{B_DESKTOP_DIRECTORY, "/boot/home/Desktop"},
		{B_TRASH_DIRECTORY, "/boot/home/Desktop/Trash"},
		{B_BEOS_DIRECTORY, "/boot/beos"},
		{B_BEOS_SYSTEM_DIRECTORY, "/boot/beos/system"},
		{B_BEOS_ADDONS_DIRECTORY, "/boot/beos/system/add-ons"},
		{B_BEOS_SERVERS_DIRECTORY, "/boot/beos/system/servers"},
		{B_USER_DIRECTORY, "/boot/home"},
		{B_USER_CONFIG_DIRECTORY, "/boot/home/config"},
		{B_USER_ADDONS_DIRECTORY, "/boot/home/config/add-ons"},
		{B_USER_SETTINGS_DIRECTORY, "/boot/home/config/settings"},
		{B_USER_DESKBAR_DIRECTORY, "/boot/home/config/be"},
		{B_APPS_DIRECTORY, "/boot/apps"},
		{B_PREFERENCES_DIRECTORY, "/boot/preferences"},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.path);
		BPath path;
		ASSERT_EQ(find_directory(c.which, &path), B_OK);
		EXPECT_STREQ(path.Path(), c.path);
	}
	BPath path;
	EXPECT_EQ(find_directory((directory_which)12345, &path), B_BAD_VALUE);
	EXPECT_EQ(find_directory(B_USER_DIRECTORY, nullptr), B_BAD_VALUE);
}


TEST(FindDirectory, CreatesTheFolderOnlyWhenAsked)
{
	kstest::BootVolume volume;
	BPath path;
	ASSERT_EQ(find_directory(B_USER_DESKBAR_DIRECTORY, &path, false), B_OK);
	EXPECT_FALSE(IsFolder(volume.Host("/boot/home/config/be")));

	ASSERT_EQ(find_directory(B_USER_DESKBAR_DIRECTORY, &path, true), B_OK);
	EXPECT_TRUE(IsFolder(volume.Host("/boot/home/config/be")));
	EXPECT_STREQ(path.Path(), "/boot/home/config/be");
}
