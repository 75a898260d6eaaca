/*
 * The boot volume: where "/boot/..." paths live on the host, the folders
 * made on first use, and the standard folders of find_directory.
 */
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <string>

#include <gtest/gtest.h>

#include <CLibrary.h>
#include <FindDirectory.h>
#include <Path.h>

#include "storage/BootVolume.h"
#include "StorageTestSupport.h"

using BPrivate::BePathFor;
using BPrivate::HostPathFor;


// Tests the translation of "/boot" paths to host paths and back, the choice of the volume's place
// from the environment, and the folders find_directory names. Each test sets its environment up
// before the first mapping, because HostPathFor reads the variables again at each call and may
// make folders as it answers. IsFolder then looks at the host side directly, without the
// platform's own mapping. The later tests set up volumes with loose permissions or other owners
// and expect an empty path, a message and no new folders.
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
	// Doubled slashes, "." and a trailing slash drop out of the result, so "/boot//home/./config/"
	// and "/boot/home/config" name one host folder. The prefix must be a whole path component:
	// "/bootleg/file" passes through untouched.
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
	// The root maps to "/boot" with no trailing slash, the same form the other direction accepts.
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
		// A place remembered from the first block would still give a path under first here.
		EXPECT_EQ(HostPathFor("/boot/home"), second.Path() + "/home");
	}
}


TEST(BootVolume, DefaultsToTheUsersDataFolder)
{
	kstest::TempDir data;
	kstest::TempDir home;
	// Without this variable the place comes from XDG_DATA_HOME, and failing that from .local/share
	// under HOME. HOME is a scratch folder as well, so the folders made on first use stay out of
	// the real home.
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
	// Shows that the folders checked below come from the mapping call and not from the test's own
	// setup.
	ASSERT_FALSE(IsFolder(volume.Root()));

	// The result is dropped; the call is made for its side effect of creating the volume.
	HostPathFor("/boot/home");

	for (const char* folder : {"/boot/home/config/settings",
			 "/boot/home/config/add-ons/input_server/filters",
			 "/boot/beos/system/servers"}) {
		SCOPED_TRACE(folder);
		EXPECT_TRUE(IsFolder(volume.Host(folder)));
	}
	std::string server = volume.Host("/boot/beos/system/servers/input_server");
	// access follows links, so a link to a runnable program passes as well as a plain file.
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
		// The answer stays in the "/boot" form; a caller that needs the host's path still has to
		// map it.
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
	// Naming a folder succeeds even when it does not exist. This one is not made with the
	// skeleton, so its later presence can only come from the create flag.
	EXPECT_FALSE(IsFolder(volume.Host("/boot/home/config/be")));

	ASSERT_EQ(find_directory(B_USER_DESKBAR_DIRECTORY, &path, true), B_OK);
	EXPECT_TRUE(IsFolder(volume.Host("/boot/home/config/be")));
	EXPECT_STREQ(path.Path(), "/boot/home/config/be");
}


// Standard error of the calls made in its lifetime.
class CapturedError {
public:
	// Redirects descriptor 2 and not just the stream, so that text written straight to the
	// descriptor is caught too. The duplicate keeps the temporary file open after fclose ends the
	// stream that made it.
	CapturedError()
	{
		// Text buffered before the capture has to leave through the old descriptor, or it would
		// count as captured.
		fflush(stderr);
		saved = dup(2);
		FILE* file = tmpfile();
		captured = dup(fileno(file));
		fclose(file);
		dup2(captured, 2);
	}

	~CapturedError()
	{
		Stop();
		close(captured);
	}

	// Ends the capture, then goes back to the start, because the writes left the shared file
	// offset at the end. A second call returns the same text.
	std::string
	Text()
	{
		Stop();
		lseek(captured, 0, SEEK_SET);
		return kstest::ReadAll(captured);
	}

private:
	// Runs from both Text and the destructor; saved set to -1 makes the second run do nothing. The
	// flush comes before dup2 so that pending text still lands in the captured file.
	void
	Stop()
	{
		if (saved < 0)
			return;
		fflush(stderr);
		dup2(saved, 2);
		close(saved);
		saved = -1;
	}

	int saved = -1;
	int captured = -1;
};


// A volume someone else could have made or can change is not used: it
// names nothing, says why once, and nothing is made, written or run there.
TEST(BootVolume, IsUsedOnlyWhenItIsTheUsersAlone)
{
	// Any id other than root's serves, since the cases that use it run as root.
	const uid_t kNobody = 65534;
	struct Case {
		const char* what;
		// Handing a folder to another user with chown takes root.
		bool needsRoot;
		// Prepares the folder the volume lives in and the volume.
		void (*make)(const std::string& parent, const std::string& root);
		// Whether HostPathFor is expected to accept the volume.
		bool used;
	};
	const Case cases[] = {
		{"a new volume in a folder of ours", false,
			[](const std::string&, const std::string&) {}, true},
		{"a new volume in a shared folder with the sticky bit", false,
			[](const std::string& parent, const std::string&) {
				// With the sticky bit others may add entries to the folder but not rename or
				// delete ours, so the volume cannot be swapped for another.
				chmod(parent.c_str(), 01777);
			},
			true},
		{"a volume made earlier by us", false,
			[](const std::string&, const std::string& root) {
				mkdir(root.c_str(), 0755);
			},
			true},
		{"a volume writable by everyone", false,
			[](const std::string&, const std::string& root) {
				mkdir(root.c_str(), 0777);
				// The umask trims the mode given to mkdir: with 022, 0777 becomes 0755. chmod sets
				// the bits exactly.
				chmod(root.c_str(), 0777);
			},
			false},
		{"a settings folder writable by the group", false,
			[](const std::string&, const std::string& root) {
				std::filesystem::create_directories(
					root + "/home/config/settings");
				// The root itself is in order here; one loose folder further down is enough to
				// refuse the whole volume.
				chmod((root + "/home/config/settings").c_str(), 0775);
			},
			false},
		{"a volume in a shared folder without the sticky bit", false,
			[](const std::string& parent, const std::string&) {
				chmod(parent.c_str(), 0777);
			},
			false},
		{"a volume another user made", true,
			[](const std::string&, const std::string& root) {
				mkdir(root.c_str(), 0755);
				chown(root.c_str(), kNobody, kNobody);
			},
			false},
		{"a config folder of another user", true,
			[](const std::string&, const std::string& root) {
				std::filesystem::create_directories(root + "/home/config");
				// The root stays ours, so this case fails only if the owner of the inner folders
				// is checked too.
				chown((root + "/home/config").c_str(), kNobody, kNobody);
			},
			false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		// Leaves out this case alone; the rest of the table still runs for an ordinary user.
		if (c.needsRoot && geteuid() != 0) {
			std::cout << "[ SKIPPED  ] " << c.what << ": needs root\n";
			continue;
		}
		kstest::TempDir dir("ks-trust");
		std::string parent = dir / "shared";
		std::string root = parent + "/boot";
		mkdir(parent.c_str(), 0755);
		c.make(parent, root);
		kstest::ScopedEnv volume("BEOS_BOOT_VOLUME", root.c_str());

		// Has to be read before HostPathFor, which may create the root.
		bool existed = IsFolder(root);
		CapturedError error;
		std::string settings = HostPathFor("/boot/home/config/settings");
		// Restores standard error here, so the second mapping in the refused branch is not part of
		// the text.
		std::string said = error.Text();
		if (c.used) {
			EXPECT_EQ(settings, root + "/home/config/settings");
			EXPECT_TRUE(IsFolder(settings));
			EXPECT_EQ(said, "");
		} else {
			EXPECT_EQ(settings, "");
			EXPECT_EQ(HostPathFor("/boot"), "");
			EXPECT_NE(said.find("not using the boot volume " + root),
				std::string::npos)
				<< said;
			// This folder belongs to the skeleton, so its absence shows that the refusal came
			// before anything was made.
			EXPECT_FALSE(IsFolder(root + "/beos/system/servers"));
			if (!existed) {
				EXPECT_FALSE(IsFolder(root)) << "made in a shared folder";
			}
			// The folder the user is sent back to when the volume is no
			// good is their own: nothing under /boot is found elsewhere.
			EXPECT_EQ(BePathFor((root + "/home").c_str()), root + "/home");
		}
		chmod(parent.c_str(), 0755);
	}
}


TEST(BootVolume, RunsOnlyTheInputServerThePlatformPutThere)
{
	kstest::BootVolume volume;
	std::string servers = volume.Host("/boot/beos/system/servers");
	std::filesystem::create_directories(servers);
	// A program left in the server's place, writable by the group: not
	// the platform's, so it is replaced by the stand-in.
	std::string server = servers + "/input_server";
	// Both scripts below touch this one file, so its absence later shows that neither has run.
	std::string marker = volume.Scratch() + "/ran";
	kstest::WriteHostFile(
		server, "#!/bin/sh\ntouch '" + marker + "'\nexit 0\n");
	chmod(server.c_str(), 0775);
	HostPathFor("/boot");
	struct stat st;
	// stat would follow the link and report the type of its target.
	ASSERT_EQ(lstat(server.c_str(), &st), 0);
	EXPECT_TRUE(S_ISLNK(st.st_mode));

	// A program of the volume that others may change is not run.
	std::string other = volume.Host("/boot/home/tool");
	kstest::WriteHostFile(other, "#!/bin/sh\ntouch '" + marker + "'\n");
	chmod(other.c_str(), 0777);
	// 127 is what a shell returns for a command it cannot find; a refused program is reported the
	// same way.
	EXPECT_EQ(WEXITSTATUS(be_system("/boot/home/tool")), 127);
	EXPECT_NE(access(marker.c_str(), F_OK), 0);
	// Only the mode changes between the two runs, from 0777 to 0755, so the write bits for others
	// decide the outcome.
	chmod(other.c_str(), 0755);
	EXPECT_EQ(WEXITSTATUS(be_system("/boot/home/tool")), 0);
	EXPECT_EQ(access(marker.c_str(), F_OK), 0);
}


TEST(BootVolume, NamesOnlyHostPathsItCannotMistake)
{
	kstest::BootVolume volume;
	EXPECT_TRUE(BPrivate::HostPathIsNameable("/home/user/Desktop"));
	EXPECT_TRUE(
		BPrivate::HostPathIsNameable((volume.Root() + "/home/config").c_str()));
	EXPECT_TRUE(BPrivate::HostPathIsNameable(volume.Root().c_str()));
	EXPECT_TRUE(BPrivate::HostPathIsNameable("/bootstrap/x"));
	// On the host, but read by the platform as a path of the volume.
	EXPECT_FALSE(BPrivate::HostPathIsNameable("/boot"));
	EXPECT_FALSE(BPrivate::HostPathIsNameable("/boot/bm"));
	EXPECT_FALSE(BPrivate::HostPathIsNameable("relative"));
	EXPECT_FALSE(BPrivate::HostPathIsNameable(nullptr));
}
