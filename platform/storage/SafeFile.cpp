/*
 * Whole-file replacement through a temporary file and a rename, and reading
 * that never blocks on something that is not a file.
 */
#include <SafeFile.h>

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "storage/Attributes.h"
#include "storage/BootVolume.h"
#include "storage/ErrnoStatus.h"

using BPrivate::StatusFromErrno;

namespace {

const mode_t kNewFileMode = 0644;
const int kNameAttempts = 16;
// Room left in a name for the temporary file's suffix.
const size_t kMaxLeafInTemporary = 200;
const char* const kTemporaryMark = ".tmp-";


// Closes a descriptor when it goes out of scope.
class Descriptor {
public:
	explicit Descriptor(int descriptor = -1)
		: fd(descriptor)
	{
	}
	~Descriptor()
	{
		if (fd >= 0)
			close(fd);
	}
	Descriptor(const Descriptor&) = delete;
	Descriptor& operator=(const Descriptor&) = delete;

	int
	Get() const
	{
		return fd;
	}
	int
	Release()
	{
		int result = fd;
		fd = -1;
		return result;
	}

private:
	int fd;
};


int
OpenRetrying(int folder, const char* name, int flags, mode_t mode = 0)
{
	int fd;
	do
		fd = openat(folder, name, flags | O_CLOEXEC, mode);
	while (fd < 0 && errno == EINTR);
	return fd;
}


std::string
TemporaryPrefix(const std::string& leaf)
{
	return "." + leaf.substr(0, kMaxLeafInTemporary) + kTemporaryMark;
}


// Whether the user may write the file in place by its owner and mode, as an
// unprivileged owner would: running as root lets one write any file, but a
// file its owner made read-only is not ours to replace.
status_t
CheckReplaceable(const struct stat& st)
{
	if (S_ISDIR(st.st_mode))
		return B_IS_A_DIRECTORY;
	if (!S_ISREG(st.st_mode))
		return B_NOT_ALLOWED;
	// Another name of the same file would keep the old content: the two
	// names would part silently.
	if (st.st_nlink > 1)
		return B_NOT_ALLOWED;
	if (st.st_uid != geteuid() || (st.st_mode & S_IWUSR) == 0)
		return B_PERMISSION_DENIED;
	return B_OK;
}


// Splits a host path into its folder and leaf.
void
SplitPath(const std::string& path, std::string* folder, std::string* leaf)
{
	size_t slash = path.rfind('/');
	if (slash == std::string::npos) {
		*folder = ".";
		*leaf = path;
	} else {
		*folder = slash == 0 ? "/" : path.substr(0, slash);
		*leaf = path.substr(slash + 1);
	}
}


// Where the new content must go: the host path of the file itself, links
// followed, after the checks of CheckReplaceable. *exists tells whether
// there is a file to replace; *old is its status then.
status_t
ResolveTarget(const std::string& hostPath, std::string* target, bool* exists,
	struct stat* old)
{
	*exists = false;
	if (lstat(hostPath.c_str(), old) != 0) {
		if (errno != ENOENT)
			return StatusFromErrno(errno);
		*target = hostPath;
		return B_OK;
	}
	std::string real = hostPath;
	if (S_ISLNK(old->st_mode)) {
		// A link is written through only to an existing file: a link that
		// names nothing could make a file anywhere.
		char resolved[PATH_MAX];
		if (realpath(hostPath.c_str(), resolved) == nullptr)
			return errno == ENOENT ? B_NOT_ALLOWED : StatusFromErrno(errno);
		real = resolved;
		if (lstat(real.c_str(), old) != 0)
			return StatusFromErrno(errno);
	}
	status_t status = CheckReplaceable(*old);
	if (status != B_OK)
		return status;
	*exists = true;
	*target = real;
	return B_OK;
}


bool
ProcessIsGone(pid_t pid)
{
	return pid > 0 && kill(pid, 0) != 0 && errno == ESRCH;
}


// Whether the temporary file name in the folder was left by a save that
// can no longer finish, and, when so, removes it. Every save holds a lock
// on its temporary file from just after creating it until it has renamed
// it, and the lock goes with its process, however that ends: a file nobody
// holds locked has no writer. The process id in the name cannot tell: it
// may long since be another process's. Where the file system has no
// locks, a writer whose process is gone is all that is known.
void
RemoveIfStale(int folder, const char* name, pid_t writer)
{
	// Looked at before it is opened: opening a device may act on it.
	struct stat seen;
	if (fstatat(folder, name, &seen, AT_SYMLINK_NOFOLLOW) != 0
		|| !S_ISREG(seen.st_mode) || seen.st_uid != geteuid())
		return;
	int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
	// Any mode will do for the lock; a file of mode 0200 opens for writing
	// only.
	int raw = OpenRetrying(folder, name, O_RDONLY | flags);
	if (raw < 0 && errno == EACCES)
		raw = OpenRetrying(folder, name, O_WRONLY | flags);
	Descriptor file(raw);
	struct stat st;
	if (file.Get() < 0 || fstat(file.Get(), &st) != 0 || !S_ISREG(st.st_mode)
		|| st.st_uid != geteuid())
		return;
	if (flock(file.Get(), LOCK_EX | LOCK_NB) != 0) {
		if (errno == EWOULDBLOCK || errno == EINTR || writer == getpid()
			|| !ProcessIsGone(writer))
			return;
	}
	// Still the file that was looked at, not one that took its name since.
	struct stat now;
	if (fstatat(folder, name, &now, AT_SYMLINK_NOFOLLOW) == 0
		&& now.st_dev == st.st_dev && now.st_ino == st.st_ino)
		unlinkat(folder, name, 0);
}


// Removes the temporary files of earlier saves of leaf in the folder that
// no writer will finish. Only regular files of ours go; a name that is
// taken by something else stays.
void
RemoveStaleTemporaries(int folder, const std::string& leaf)
{
	int listingFd = OpenRetrying(folder, ".", O_RDONLY | O_DIRECTORY);
	if (listingFd < 0)
		return;
	DIR* listing = fdopendir(listingFd);
	if (listing == nullptr) {
		close(listingFd);
		return;
	}
	std::vector<std::pair<std::string, pid_t>> found;
	while (struct dirent* entry = readdir(listing)) {
		pid_t writer;
		if (BPrivate::IsTemporaryFileOf(entry->d_name, leaf.c_str(), &writer))
			found.emplace_back(entry->d_name, writer);
	}
	closedir(listing);
	for (const auto& [name, writer] : found)
		RemoveIfStale(folder, name.c_str(), writer);
}


// A fresh temporary file beside leaf, created exclusively and never
// through a link, and locked for as long as *fd stays open (see
// RemoveIfStale).
status_t
CreateTemporary(int folder, const std::string& leaf, mode_t mode,
	std::string* name, int* fd)
{
	std::string prefix = TemporaryPrefix(leaf);
	for (int attempt = 0; attempt < kNameAttempts; attempt++) {
		uint64 random = 0;
		if (getrandom(&random, sizeof(random), 0) != sizeof(random))
			return B_ERROR;
		char suffix[48];
		snprintf(suffix, sizeof(suffix), "%ld-%016llx", (long)getpid(),
			(unsigned long long)random);
		*name = prefix + suffix;
		Descriptor file(OpenRetrying(folder, name->c_str(),
			O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, mode));
		if (file.Get() < 0) {
			if (errno != EEXIST)
				return StatusFromErrno(errno);
			continue;
		}
		// Another save cleaning up may have found the file before it was
		// locked, taken it for a killed save's and removed it: then it is
		// no longer in the folder, or that save holds it and removes it.
		int locked;
		do
			locked = flock(file.Get(), LOCK_EX | LOCK_NB);
		while (locked != 0 && errno == EINTR);
		if (locked != 0 && errno == EWOULDBLOCK)
			continue;
		struct stat st;
		if (fstat(file.Get(), &st) != 0)
			return StatusFromErrno(errno);
		if (st.st_nlink == 0)
			continue;
		*fd = file.Release();
		return B_OK;
	}
	return B_FILE_EXISTS;
}


status_t
WriteAll(int fd, const void* data, size_t size)
{
	const char* bytes = static_cast<const char*>(data);
	while (size > 0) {
		ssize_t written = write(fd, bytes, size);
		if (written < 0) {
			if (errno == EINTR)
				continue;
			return StatusFromErrno(errno);
		}
		if (written == 0)
			return B_DEVICE_FULL;
		bytes += written;
		size -= (size_t)written;
	}
	return B_OK;
}


// Gives the new file the attributes of the one it replaces, which writing
// the data in place would have kept. Best effort: the data matters more.
void
CopyAttributes(int from, int to)
{
	BPrivate::AttrTarget source;
	source.fd = from;
	BPrivate::AttrTarget target;
	target.fd = to;
	std::vector<std::string> names;
	if (BPrivate::ListAttrs(source, &names) != B_OK)
		return;
	for (const std::string& name : names) {
		uint32 type;
		std::vector<char> value;
		if (BPrivate::ReadAttrValue(source, name.c_str(), &type, &value)
			== B_OK)
			BPrivate::WriteAttr(
				target, name.c_str(), type, 0, value.data(), value.size());
	}
}

} // namespace


namespace BPrivate {

bool
IsTemporaryFileOf(const char* name, const char* leaf, pid_t* writer)
{
	if (name == nullptr || leaf == nullptr)
		return false;
	std::string prefix = TemporaryPrefix(leaf);
	if (strncmp(name, prefix.c_str(), prefix.size()) != 0)
		return false;
	// "<pid>-<hex>": the hex part is random now, a counter in older files.
	const char* rest = name + prefix.size();
	char* end = nullptr;
	errno = 0;
	long pid = strtol(rest, &end, 10);
	if (end == rest || rest[0] < '0' || rest[0] > '9' || errno != 0 || pid <= 0
		|| pid > INT_MAX || *end != '-')
		return false;
	const char* hex = end + 1;
	if (*hex == '\0' || strspn(hex, "0123456789abcdef") != strlen(hex))
		return false;
	if (writer != nullptr)
		*writer = (pid_t)pid;
	return true;
}


status_t
ReplaceFile(const char* path, const void* data, size_t size)
{
	if (path == nullptr || path[0] == '\0' || (data == nullptr && size > 0))
		return B_BAD_VALUE;

	std::string target;
	bool exists;
	struct stat old;
	status_t status = ResolveTarget(HostPathFor(path), &target, &exists, &old);
	if (status != B_OK)
		return status;
	std::string folderPath;
	std::string leaf;
	SplitPath(target, &folderPath, &leaf);
	if (leaf.empty() || leaf == "." || leaf == "..")
		return B_BAD_VALUE;

	// Everything below happens relative to the folder, so that a folder
	// renamed meanwhile cannot send the rename elsewhere.
	Descriptor folder(
		OpenRetrying(AT_FDCWD, folderPath.c_str(), O_RDONLY | O_DIRECTORY));
	if (folder.Get() < 0)
		return StatusFromErrno(errno);

	// The file again, through the folder and without following a link, to
	// read its attributes: it must still be the file that was checked.
	Descriptor oldFile(exists ? OpenRetrying(folder.Get(), leaf.c_str(),
						   O_RDONLY | O_NOFOLLOW | O_NONBLOCK)
							  : -1);
	if (exists) {
		struct stat now;
		if (oldFile.Get() >= 0
			&& (fstat(oldFile.Get(), &now) != 0 || now.st_dev != old.st_dev
				|| now.st_ino != old.st_ino))
			return B_BUSY;
	}

	RemoveStaleTemporaries(folder.Get(), leaf);

	mode_t mode = exists ? (old.st_mode & 07777) : kNewFileMode;
	std::string temporary;
	int fd = -1;
	status = CreateTemporary(folder.Get(), leaf, mode, &temporary, &fd);
	if (status != B_OK)
		return status;
	Descriptor file(fd);
	// The lock on the temporary file is held through this second
	// descriptor until the rename is done: closing the first one reports
	// the errors of writing it back.
	Descriptor lock(fcntl(file.Get(), F_DUPFD_CLOEXEC, 0));
	if (lock.Get() < 0) {
		status = StatusFromErrno(errno);
		unlinkat(folder.Get(), temporary.c_str(), 0);
		return status;
	}

	// The creation mode went through the umask; give the file the mode it
	// is meant to have.
	fchmod(file.Get(), mode);
	status = WriteAll(file.Get(), data, size);
	if (status == B_OK && oldFile.Get() >= 0)
		CopyAttributes(oldFile.Get(), file.Get());
	if (status == B_OK && fsync(file.Get()) != 0)
		status = StatusFromErrno(errno);
	if (close(file.Release()) != 0 && status == B_OK)
		status = StatusFromErrno(errno);
	if (status == B_OK
		&& renameat(folder.Get(), temporary.c_str(), folder.Get(), leaf.c_str())
			!= 0)
		status = StatusFromErrno(errno);
	if (status != B_OK) {
		unlinkat(folder.Get(), temporary.c_str(), 0);
		return status;
	}

	// Make the rename itself last across a crash; it has happened either
	// way, so a failure here does not undo the result.
	fsync(folder.Get());
	return B_OK;
}


status_t
OpenRegularFile(const char* path, off_t maxSize, int* descriptor)
{
	if (path == nullptr || path[0] == '\0' || descriptor == nullptr)
		return B_BAD_VALUE;
	std::string host = HostPathFor(path);
	// Looked at before it is opened: opening a device may act on it.
	struct stat st;
	if (stat(host.c_str(), &st) != 0)
		return StatusFromErrno(errno);
	if (S_ISDIR(st.st_mode))
		return B_IS_A_DIRECTORY;
	if (!S_ISREG(st.st_mode))
		return B_NOT_ALLOWED;

	// Without waiting, should a pipe have taken the file's place since.
	Descriptor fd(OpenRetrying(AT_FDCWD, host.c_str(), O_RDONLY | O_NONBLOCK));
	if (fd.Get() < 0)
		return StatusFromErrno(errno);
	if (fstat(fd.Get(), &st) != 0)
		return StatusFromErrno(errno);
	if (!S_ISREG(st.st_mode))
		return S_ISDIR(st.st_mode) ? B_IS_A_DIRECTORY : B_NOT_ALLOWED;
	if (maxSize >= 0 && st.st_size > maxSize)
		return B_BAD_DATA;
	int flags = fcntl(fd.Get(), F_GETFL);
	if (flags >= 0)
		fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK);
	*descriptor = fd.Release();
	return B_OK;
}


status_t
ReadRegularFile(const char* path, off_t maxSize, std::string* data)
{
	if (data == nullptr)
		return B_BAD_VALUE;
	int raw;
	status_t status = OpenRegularFile(path, maxSize, &raw);
	if (status != B_OK)
		return status;
	Descriptor fd(raw);
	data->clear();
	char buffer[64 * 1024];
	while (true) {
		ssize_t got = read(fd.Get(), buffer, sizeof(buffer));
		if (got < 0 && errno == EINTR)
			continue;
		if (got < 0)
			return StatusFromErrno(errno);
		if (got == 0)
			return B_OK;
		// A file that grew while it was read is held to the same limit.
		if (maxSize >= 0 && (off_t)(data->size() + got) > maxSize)
			return B_BAD_DATA;
		data->append(buffer, (size_t)got);
	}
}


bool
MakeOwnFolder(const std::string& path, mode_t mode)
{
	std::string folder = path;
	while (folder.size() > 1 && folder.back() == '/')
		folder.pop_back();
	if (folder.empty() || folder[0] != '/')
		return false;
	// Links are followed: a configuration folder is often one.
	struct stat st;
	if (stat(folder.c_str(), &st) != 0) {
		if (errno != ENOENT)
			return false;
		std::string parent;
		std::string leaf;
		SplitPath(folder, &parent, &leaf);
		// A shared folder with the sticky bit (/tmp) is everybody's: a
		// folder made there harms nobody, and one somebody else made first
		// is theirs and refused below.
		struct stat above;
		if (stat(parent.c_str(), &above) != 0 || !S_ISDIR(above.st_mode)
			|| (above.st_uid != geteuid() && (above.st_mode & S_ISVTX) == 0))
			return false;
		if (mkdir(folder.c_str(), mode) != 0 && errno != EEXIST)
			return false;
		if (stat(folder.c_str(), &st) != 0)
			return false;
	}
	return S_ISDIR(st.st_mode) && st.st_uid == geteuid();
}

} // namespace BPrivate
