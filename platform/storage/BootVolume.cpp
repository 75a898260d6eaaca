/*
 * The boot volume: mapping of "/boot/..." paths to the host folder, and the
 * skeleton of folders made on first use.
 */
#include "storage/BootVolume.h"

#include <errno.h>
#include <limits.h>
#include <pwd.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <mutex>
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


// Whether a folder of the volume is the user's alone: owned by the user
// (or root) and writable by nobody else, as a folder holding one's
// settings, and programs that are run, has to be. *why tells otherwise.
bool
FolderIsPrivate(const std::string& path, std::string* why)
{
	struct stat st;
	if (stat(path.c_str(), &st) != 0) {
		*why = path + ": " + strerror(errno);
		return false;
	}
	if (!S_ISDIR(st.st_mode)) {
		*why = path + " is not a folder";
		return false;
	}
	if (st.st_uid != geteuid() && st.st_uid != 0) {
		*why = path + " belongs to another user";
		return false;
	}
	if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
		*why = path + " is writable by other users";
		return false;
	}
	return true;
}


// The folder the volume lives in may be shared (a temporary folder) as long
// as nobody else can rename the volume away: writable by others only with
// the sticky bit.
bool
ParentIsSafe(const std::string& root, std::string* why)
{
	std::string parent = root.substr(0, root.rfind('/'));
	if (parent.empty())
		parent = "/";
	struct stat st;
	if (stat(parent.c_str(), &st) != 0) {
		*why = parent + ": " + strerror(errno);
		return false;
	}
	if (st.st_uid != geteuid() && st.st_uid != 0) {
		*why = parent + " belongs to another user";
		return false;
	}
	if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0
		&& (st.st_mode & S_ISVTX) == 0) {
		*why = parent + " is writable by other users";
		return false;
	}
	return true;
}


// Makes each folder of relative below root that is missing and checks every
// one of them.
bool
MakePrivateFolders(
	const std::string& root, const std::string& relative, std::string* why)
{
	std::string path = root;
	size_t start = 0;
	while (start < relative.size()) {
		size_t slash = relative.find('/', start);
		if (slash == std::string::npos)
			slash = relative.size();
		path += "/" + relative.substr(start, slash - start);
		start = slash + 1;
		mkdir(path.c_str(), 0755);
		if (!FolderIsPrivate(path, why))
			return false;
	}
	return true;
}


// The link to the built input server, the only one the volume is given.
bool
IsOurInputServer(const std::string& server, const std::string& built)
{
	struct stat st;
	if (lstat(server.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)
		|| st.st_uid != geteuid())
		return false;
	char target[PATH_MAX];
	ssize_t length = readlink(server.c_str(), target, sizeof(target) - 1);
	if (length <= 0)
		return false;
	target[length] = '\0';
	return built == target;
}


// False, after saying why on standard error, when the volume is not the
// user's alone: then nothing is read, written or run there.
bool
PrepareVolume(const std::string& root)
{
	std::string why;
	struct stat st;
	bool safe = true;
	if (stat(root.c_str(), &st) != 0) {
		// Nothing is made in a folder others may change: the nearest
		// folder that exists decides.
		std::string existing = root;
		do
			existing = existing.substr(0, existing.rfind('/'));
		while (!existing.empty() && stat(existing.c_str(), &st) != 0);
		safe = ParentIsSafe(existing + "/boot", &why);
		if (safe)
			MakeFolders(root);
	}
	safe = safe && ParentIsSafe(root, &why) && FolderIsPrivate(root, &why);
	for (const char* folder : kSkeleton) {
		if (safe)
			safe = MakePrivateFolders(root, folder, &why);
	}
	if (!safe) {
		fprintf(stderr,
			"%s: not using the boot volume %s: %s; the settings stay at "
			"their defaults and nothing is stored\n",
			program_invocation_short_name, root.c_str(), why.c_str());
		return false;
	}

	// The input server is the platform's link to the stand-in the build
	// made. A link left by an older build, or anything else put there, is
	// replaced; a program the user put there themselves (theirs, and
	// writable by nobody else) stays.
	std::string server = root + "/" + kInputServer;
	std::string built = FindInputServer();
	if (lstat(server.c_str(), &st) == 0) {
		if (IsOurInputServer(server, built))
			return true;
		if (S_ISREG(st.st_mode) && st.st_uid == geteuid()
			&& (st.st_mode & (S_IWGRP | S_IWOTH)) == 0)
			return true;
		if (S_ISDIR(st.st_mode))
			return true;
		unlink(server.c_str());
	}
	if (!built.empty())
		symlink(built.c_str(), server.c_str());
	return true;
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
	// Each volume met, and whether it may be used.
	static std::map<std::string, bool> prepared;

	std::string root = RootWithoutPreparing();
	std::lock_guard<std::mutex> guard(lock);
	auto found = prepared.find(root);
	if (found == prepared.end())
		found = prepared.emplace(root, PrepareVolume(root)).first;
	return found->second ? root : std::string();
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
	// A volume that may not be used names nothing at all.
	std::string root = BootVolumeRoot();
	if (root.empty())
		return root;
	return root + clean.substr(5);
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
	if (root.empty())
		return path;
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


bool
HostPathIsNameable(const char* hostPath)
{
	if (hostPath == nullptr || hostPath[0] != '/')
		return false;
	std::string clean = NormalizeLexically(hostPath);
	return HostPathFor(BePathFor(clean.c_str()).c_str()) == clean;
}

} // namespace BPrivate
