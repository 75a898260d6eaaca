/*
 * Helpers of the storage tests: a private boot volume for each test, files
 * made and read on the host side, and a check that the file system keeps
 * user extended attributes.
 */
#ifndef STORAGE_TEST_SUPPORT_H
#define STORAGE_TEST_SUPPORT_H

#include <errno.h>
#include <sys/xattr.h>

#include <fstream>
#include <sstream>
#include <string>

#include "TestSupport.h"

namespace kstest {

// A fresh boot volume in a temporary folder, named by BEOS_BOOT_VOLUME for
// the test's lifetime. Host() gives the host path of a volume path.
class BootVolume {
public:
	explicit BootVolume(const char* tag = "ks-vol")
		: dir(tag),
		  root(dir.Path() + "/boot"),
		  env("BEOS_BOOT_VOLUME", root.c_str())
	{
	}

	const std::string&
	Root() const
	{
		return root;
	}
	const std::string&
	Scratch() const
	{
		return dir.Path();
	}
	std::string
	Host(const std::string& bePath) const
	{
		return root + bePath.substr(5);
	}

private:
	TempDir dir;
	std::string root;
	ScopedEnv env;
};


inline void
WriteHostFile(const std::string& path, const std::string& bytes)
{
	std::ofstream out(path, std::ios::binary | std::ios::trunc);
	out << bytes;
}


inline std::string
ReadHostFile(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	std::stringstream content;
	content << in.rdbuf();
	return content.str();
}


// False when the folder's file system refuses user xattrs; tests of
// attributes skip then.
inline bool
SupportsUserXattrs(const std::string& folder)
{
	std::string probe = folder + "/.xattr-probe";
	WriteHostFile(probe, "");
	bool supported = setxattr(probe.c_str(), "user.probe", "1", 1, 0) == 0;
	std::remove(probe.c_str());
	return supported;
}

} // namespace kstest

#define SKIP_WITHOUT_USER_XATTRS(folder)                                       \
	do {                                                                       \
		if (!kstest::SupportsUserXattrs(folder))                               \
			GTEST_SKIP() << "the file system of " << (folder)                  \
						 << " refuses user extended attributes";               \
	} while (false)

#endif // STORAGE_TEST_SUPPORT_H
