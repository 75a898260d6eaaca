/*
 * GtkDirectSave: checking a file manager's save request and creating the
 * file it names.
 */
#include "host/GtkDirectSave.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <glib.h>

#include "storage/BootVolume.h"


GtkDirectSave::Answer
GtkDirectSave::Parse(const char* uri, size_t length,
	const std::string& localHost, Target& target)
{
	if (uri == nullptr || length == 0 || memchr(uri, '\0', length) != nullptr)
		return kError;
	std::string text(uri, length);
	// Some receivers end the answer as a line of a URI list.
	while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
		text.pop_back();

	// A receiver that never wrote its answer leaves the bare name we
	// suggested, which is no URI and fails here.
	char* host = nullptr;
	GError* error = nullptr;
	char* path = g_filename_from_uri(text.c_str(), &host, &error);
	if (path == nullptr) {
		g_clear_error(&error);
		return kError;
	}
	std::string file(path);
	bool local = host == nullptr || host[0] == '\0'
		|| strcmp(host, "localhost") == 0 || localHost == host;
	g_free(path);
	g_free(host);
	if (!local)
		return kFailed;

	size_t slash = file.rfind('/');
	if (slash == std::string::npos)
		return kError;
	std::string leaf = file.substr(slash + 1);
	std::string directory = slash == 0 ? "/" : file.substr(0, slash);
	if (leaf.empty() || leaf == "." || leaf == "..")
		return kError;
	for (char c : leaf) {
		if ((unsigned char)c < 0x20 || c == 0x7f)
			return kError;
	}
	// A host folder the platform would take for one of the boot volume
	// ("/boot" on the host) cannot be named to the sender: the file would
	// be made here and filled there.
	if (!BPrivate::HostPathIsNameable(directory.c_str()))
		return kFailed;

	struct stat st;
	if (stat(directory.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
		return kError;

	target.directory = directory;
	target.name = leaf;
	return kSaved;
}


GtkDirectSave::Answer
GtkDirectSave::Create(const Target& target)
{
	if (target.name.empty() || target.name == "." || target.name == ".."
		|| target.name.find('/') != std::string::npos)
		return kError;

	int folder =
		open(target.directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
	if (folder < 0)
		return kError;
	// O_EXCL leaves an existing file (or a link in its place) alone: the
	// receivers send the same name again when it exists, so the source
	// decides, and it refuses.
	int fd = openat(folder, target.name.c_str(),
		O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
	int saved = errno;
	close(folder);
	if (fd < 0) {
		if (saved == EACCES || saved == EPERM || saved == EROFS)
			return kFailed;
		return kError;
	}
	close(fd);
	return kSaved;
}
