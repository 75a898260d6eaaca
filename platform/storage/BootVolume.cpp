/*
 * The boot volume: mapping of "/boot/..." paths to the host folder, and the
 * skeleton of folders made on first use.
 */
#include "storage/BootVolume.h"

#include <errno.h>
#include <limits.h>
#include <pwd.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <set>
#include <vector>

namespace {

const char* const kSkeleton[] = {
	"home/config/settings",
	"home/config/add-ons/input_server/filters",
	"beos/system/servers",
};

const char* const kInputServer = "beos/system/servers/input_server";


std::string
CurrentDirectory()
{
	std::vector<char> buffer(PATH_MAX);
	while (getcwd(buffer.data(), buffer.size()) == nullptr) {
		if (errno != ERANGE)
			return "/";
		buffer.resize(buffer.size() * 2);
	}
	return buffer.data();
}


std::string
HomeDirectory()
{
	const char* home = getenv("HOME");
	if (home != nullptr && home[0] == '/')
		return home;
	struct passwd* entry = getpwuid(getuid());
	if (entry != nullptr && entry->pw_dir != nullptr)
		return entry->pw_dir;
	return "/";
}


void
MakeFolders(const std::string& path)
{
	std::string partial;
	size_t start = 0;
	while (start < path.size()) {
		size_t slash = path.find('/', start + 1);
		if (slash == std::string::npos)
			slash = path.size();
		partial = path.substr(0, slash);
		if (!partial.empty() && partial != "/")
			mkdir(partial.c_str(), 0755);
		start = slash;
	}
}


bool
IsExecutable(const std::string& path)
{
	struct stat st;
	return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)
		&& access(path.c_str(), X_OK) == 0;
}


// The stand-in input server is looked for beside the running program (the
// installed layout), then where the build put it.
std::string
FindInputServer()
{
	char self[PATH_MAX];
	ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
	if (length > 0) {
		self[length] = '\0';
		std::string dir(self);
		size_t slash = dir.rfind('/');
		if (slash != std::string::npos) {
			std::string candidate = dir.substr(0, slash) + "/input_server";
			if (IsExecutable(candidate))
				return candidate;
		}
	}
#ifdef KS_INPUT_SERVER_PATH
	if (IsExecutable(KS_INPUT_SERVER_PATH))
		return KS_INPUT_SERVER_PATH;
#endif
	return std::string();
}


void
PrepareVolume(const std::string& root)
{
	for (const char* folder : kSkeleton)
		MakeFolders(root + "/" + folder);

	// A link left by an older build may point nowhere: replace it then. A
	// real file put there by someone else stays.
	std::string server = root + "/" + kInputServer;
	struct stat st;
	if (lstat(server.c_str(), &st) == 0) {
		if (!S_ISLNK(st.st_mode) || stat(server.c_str(), &st) == 0)
			return;
		unlink(server.c_str());
	}
	std::string built = FindInputServer();
	if (!built.empty())
		symlink(built.c_str(), server.c_str());
}


std::string
RootWithoutPreparing()
{
	std::string root;
	const char* volume = getenv("BEOS_BOOT_VOLUME");
	if (volume != nullptr && volume[0] != '\0') {
		root = volume;
	} else {
		const char* data = getenv("XDG_DATA_HOME");
		// Relative values are invalid for XDG variables and are ignored.
		if (data != nullptr && data[0] == '/')
			root = data;
		else
			root = HomeDirectory() + "/.local/share";
		root += "/beos/boot";
	}
	if (root[0] != '/')
		root = CurrentDirectory() + "/" + root;
	root = BPrivate::NormalizeLexically(root);
	return root;
}


bool
IsInside(const std::string& path, const std::string& root)
{
	if (root == "/")
		return path[0] == '/';
	return path.compare(0, root.size(), root) == 0
		&& (path.size() == root.size() || path[root.size()] == '/');
}

} // namespace


namespace BPrivate {

std::string
NormalizeLexically(const std::string& path)
{
	bool absolute = !path.empty() && path[0] == '/';
	std::vector<std::string> parts;
	size_t start = 0;
	while (start <= path.size()) {
		size_t slash = path.find('/', start);
		if (slash == std::string::npos)
			slash = path.size();
		std::string part = path.substr(start, slash - start);
		start = slash + 1;
		if (part.empty() || part == ".")
			continue;
		if (part == "..") {
			if (!parts.empty() && parts.back() != "..")
				parts.pop_back();
			else if (!absolute)
				parts.push_back(part);
			// ".." of the root is the root.
			continue;
		}
		parts.push_back(part);
	}

	std::string result = absolute ? "/" : "";
	for (size_t i = 0; i < parts.size(); i++) {
		if (i > 0)
			result += "/";
		result += parts[i];
	}
	if (result.empty())
		result = ".";
	return result;
}


std::string
BootVolumeRoot()
{
	static std::mutex lock;
	static std::set<std::string> prepared;

	std::string root = RootWithoutPreparing();
	std::lock_guard<std::mutex> guard(lock);
	if (prepared.insert(root).second)
		PrepareVolume(root);
	return root;
}


std::string
HostPathFor(const char* bePath)
{
	if (bePath == nullptr)
		return std::string();
	if (strncmp(bePath, "/boot", 5) != 0
		|| (bePath[5] != '\0' && bePath[5] != '/'))
		return bePath;

	// "/boot/../etc" is "/etc": resolve before deciding where it lives.
	std::string clean = NormalizeLexically(bePath);
	if (clean.compare(0, 5, "/boot") != 0
		|| (clean.size() > 5 && clean[5] != '/'))
		return clean;
	return BootVolumeRoot() + clean.substr(5);
}


std::string
BePathFor(const char* hostPath)
{
	if (hostPath == nullptr)
		return std::string();
	std::string path(hostPath);
	if (path.empty() || path[0] != '/')
		return path;

	std::string root = BootVolumeRoot();
	std::vector<std::string> roots{root};
	// The host may name the volume through a link (a linked $TMPDIR, say);
	// paths the kernel hands back use the real folder.
	char real[PATH_MAX];
	if (realpath(root.c_str(), real) != nullptr && root != real)
		roots.push_back(real);
	for (const std::string& candidate : roots) {
		if (IsInside(path, candidate) && candidate != "/")
			return "/boot" + path.substr(candidate.size());
	}
	return path;
}

} // namespace BPrivate
