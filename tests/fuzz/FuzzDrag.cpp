/*
 * Feeds the link view replies to its negotiated drags built from arbitrary
 * bytes: either a whole flattened message, or the bytes as the file name a
 * file manager sends back. Whatever the reply says, the view may fill only
 * an existing plain file inside the folder named in "directory": nothing
 * outside it changes, no entry appears, and nothing crashes.
 */
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <AppDefs.h>
#include <Entry.h>
#include <Message.h>

#include "FuzzScratch.h"
#include "URLView.h"


// fontconfig keeps its caches behind pointers the leak checker cannot
// follow. Weak, so that the platform's own suppressions take precedence
// where the compiler lets it declare them.
extern "C" __attribute__((weak)) const char*
__lsan_default_suppressions()
{
	return "leak:libfontconfig.so\n";
}


static void
check(bool condition)
{
	if (!condition)
		__builtin_trap();
}


static std::string sRoot;
static std::string sFolder;
static std::string sOutside;
static entry_ref sFolderRef;
static URLView* sBookmark = NULL;
static URLView* sPerson = NULL;


static void
make_empty_file(const std::string& path)
{
	int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
	check(fd >= 0);
	close(fd);
}


static size_t
count_entries(const std::string& folder)
{
	size_t count = 0;
	for (auto& entry : std::filesystem::directory_iterator(folder)) {
		(void)entry;
		count++;
	}
	return count;
}


static bool
has_attributes(const std::string& path)
{
	char names[256];
	return llistxattr(path.c_str(), names, sizeof(names)) != 0;
}


extern "C" int
LLVMFuzzerInitialize(int*, char***)
{
	sRoot = fuzz::ScratchFolder("fuzz-drag");
	sFolder = sRoot + "/folder";
	sOutside = sRoot + "/outside";
	mkdir(sFolder.c_str(), 0755);
	mkdir(sOutside.c_str(), 0755);
	mkdir((sRoot + "/boot").c_str(), 0755);
	setenv("BEOS_BOOT_VOLUME", (sRoot + "/boot").c_str(), 1);

	// In the folder: a file the receiver made, a link leading out of the
	// folder and a sub-folder. Beside it: a file that must stay untouched.
	make_empty_file(sFolder + "/plain");
	make_empty_file(sOutside + "/target");
	check(symlink((sOutside + "/target").c_str(), (sFolder + "/link").c_str())
		== 0);
	mkdir((sFolder + "/sub").c_str(), 0755);
	make_empty_file(sFolder + "/sub/inner");
	check(get_ref_for_path(sFolder.c_str(), &sFolderRef) == B_OK);

	sBookmark = new URLView(BRect(0, 0, 99, 19), "bookmark", "Home page",
		"http://www.example.com/kestrane/");
	sPerson = new URLView(
		BRect(0, 0, 99, 19), "person", "Write to us", "support@example.com");
	sPerson->AddAttribute("META:keyw", "kestrane");
	sPerson->AddAttribute(NULL, NULL);
	return 0;
}


extern "C" int
LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	if (size < 1)
		return 0;
	uint8_t mode = data[0];
	const char* rest = (const char*)data + 1;
	size_t restSize = size - 1;

	BMessage reply;
	if (mode & 1) {
		// A whole message from the receiver; its own "directory" could name
		// any folder of the machine, so the folder is always ours.
		if (reply.Unflatten(rest, (ssize_t)restSize) != B_OK)
			return 0;
		reply.RemoveName("directory");
	} else
		reply.AddString("name", std::string(rest, restSize).c_str());
	if (!(mode & 2))
		reply.what = B_COPY_TARGET;
	if (!(mode & 4))
		reply.AddRef("directory", &sFolderRef);

	URLView* view = (mode & 8) ? sPerson : sBookmark;
	view->MessageReceived(&reply);

	// Nothing beside the folder, nothing new in it or below it, and the
	// file behind the link and the sub-folder's file never filled.
	check(count_entries(sRoot) == 3);
	check(count_entries(sFolder) == 3);
	check(count_entries(sFolder + "/sub") == 1);
	check(count_entries(sOutside) == 1);
	check(!has_attributes(sOutside + "/target"));
	check(!has_attributes(sFolder + "/sub/inner"));
	check(!has_attributes(sFolder + "/sub"));
	check(!has_attributes(sFolder));
	return 0;
}
