/*
 * The application's own file and folder come from the application object,
 * whatever the current folder is, and fail cleanly without one.
 */
#include "IApplicationUtils.h"

#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include <Application.h>
#include <Path.h>

#include <gtest/gtest.h>

#include "EnvSupport.h"
#include "TestSupport.h"

namespace {

std::string
Executable()
{
	char resolved[PATH_MAX];
	if (realpath("/proc/self/exe", resolved) == NULL)
		return std::string();
	return resolved;
}


TEST(IApplicationUtils, PathsOfTheRunningExecutable)
{
	// Without an application object there is nothing to ask.
	ASSERT_EQ(be_app, nullptr);
	BPath untouched("/boot/home/marker");
	EXPECT_EQ(IApplicationUtils::ApplicationPath(untouched), -1);
	EXPECT_STREQ(untouched.Path(), "/boot/home/marker");
	EXPECT_EQ(IApplicationUtils::ApplicationDir(untouched), -1);
	EXPECT_STREQ(untouched.Path(), "/boot/home/marker");

	kstest::TempDir volume("utils");
	kstest::ScopedEnvAfterFonts boot("BEOS_BOOT_VOLUME", volume.Path().c_str());
	kstest::ScopedEnvAfterFonts host("KS_HOST", "headless");
	BApplication* application =
		new BApplication("application/x-vnd.test-applicationutils");

	const std::string executable = Executable();
	ASSERT_FALSE(executable.empty());
	const std::string folder = executable.substr(0, executable.rfind('/'));

	// The current folder plays no part.
	char previous[PATH_MAX];
	ASSERT_NE(getcwd(previous, sizeof(previous)), nullptr);
	ASSERT_EQ(chdir(volume.Path().c_str()), 0);

	BPath path;
	EXPECT_EQ(IApplicationUtils::ApplicationPath(path), B_OK);
	EXPECT_EQ(std::string(path.Path()), executable);
	BPath dir("/boot/home/marker");
	EXPECT_EQ(IApplicationUtils::ApplicationDir(dir), B_OK);
	EXPECT_EQ(std::string(dir.Path()), folder);

	ASSERT_EQ(chdir(previous), 0);
	delete application;
}

} // namespace
