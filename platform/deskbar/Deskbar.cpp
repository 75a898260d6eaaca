/*
 * The stand-in Deskbar: its items live in a file of the boot volume, one
 * "id<TAB>name" line each, so that every program on the volume sees the same
 * list. A lock file serialises the processes that change it, and changes
 * replace the list file whole, so a reader never sees half a list.
 */
#include <Deskbar.h>

#include <algorithm>

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include <Entry.h>
#include <Path.h>
#include <SafeFile.h>

#include "deskbar/ServiceProcess.h"
#include "storage/BootVolume.h"
#include "storage/ErrnoStatus.h"

namespace {

const char* const kItemsFile = "/boot/home/config/settings/deskbar_items";
// A list of a few items takes a few hundred bytes; anything near this is
// not a list.
const off_t kMaxItemsFileSize = 1024 * 1024;

typedef std::vector<std::pair<int32, std::string>> ItemList;


// Holds an flock on the list's lock file for its lifetime.
class ListLock {
public:
	explicit ListLock(bool exclusive)
		: fd(-1)
	{
		std::string path = BPrivate::HostPathFor(kItemsFile) + ".lock";
		// A link in its place is not followed (one that names nothing
		// would make a file wherever it points), and nothing but a file
		// serves: a pipe or a device is not acted on.
		fd = open(path.c_str(),
			O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY,
			0644);
		if (fd < 0)
			return;
		struct stat st;
		if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
			close(fd);
			fd = -1;
			return;
		}
		while (flock(fd, exclusive ? LOCK_EX : LOCK_SH) != 0) {
			if (errno != EINTR) {
				close(fd);
				fd = -1;
				return;
			}
		}
	}

	~ListLock()
	{
		if (fd >= 0)
			close(fd);
	}

	bool
	Held() const
	{
		return fd >= 0;
	}

private:
	int fd;
};


// A missing file is an empty list, and so is one that is not a regular
// file or is far too large; lines that do not parse are dropped.
ItemList
ReadItems()
{
	ItemList items;
	int fd;
	if (BPrivate::OpenRegularFile(kItemsFile, kMaxItemsFileSize, &fd) != B_OK)
		return items;
	FILE* file = fdopen(fd, "r");
	if (file == nullptr) {
		close(fd);
		return items;
	}
	char* line = nullptr;
	size_t capacity = 0;
	ssize_t length;
	while ((length = getline(&line, &capacity, file)) > 0) {
		if (line[length - 1] == '\n')
			line[--length] = '\0';
		char* tab = strchr(line, '\t');
		if (tab == nullptr || tab[1] == '\0')
			continue;
		*tab = '\0';
		char* end = nullptr;
		long id = strtol(line, &end, 10);
		if (end == line || *end != '\0' || id < 0 || id > INT32_MAX)
			continue;
		items.emplace_back((int32)id, std::string(tab + 1));
	}
	free(line);
	fclose(file);
	return items;
}


// Replaced whole, the way settings files are, so that a reader never sees
// half a list and a link or pipe put in its place is never written through.
status_t
WriteItems(const ItemList& items)
{
	std::string text;
	for (const auto& item : items)
		text += std::to_string(item.first) + "\t" + item.second + "\n";
	return BPrivate::ReplaceFile(kItemsFile, text.data(), text.size());
}


ItemList::const_iterator
FindName(const ItemList& items, const char* name)
{
	for (auto it = items.begin(); it != items.end(); ++it) {
		if (it->second == name)
			return it;
	}
	return items.end();
}


// Items whose add-on is one of the platform's own run as programs: the
// replicant, started when the item is added, stopped when it goes, and
// started at each login while it is listed (an XDG autostart entry).
const char* const kReplicants = "deskbar";


std::string
AutostartPath(const std::string& name)
{
	std::string config;
	const char* xdg = getenv("XDG_CONFIG_HOME");
	if (xdg != nullptr && xdg[0] == '/')
		config = xdg;
	else {
		const char* home = getenv("HOME");
		if (home == nullptr || home[0] != '/')
			return std::string();
		config = std::string(home) + "/.config";
	}
	return config + "/autostart/" + name + ".desktop";
}


// A desktop entry's Exec argument: quoted, the characters quoting reserves
// escaped, then the value's own escape of the backslash, "%" doubled.
std::string
ExecArgument(const std::string& word)
{
	std::string quoted("\"");
	for (char c : word) {
		if (c == '"' || c == '`' || c == '$')
			quoted += "\\\\";
		if (c == '\\') {
			quoted += "\\\\\\\\";
			continue;
		}
		if (c == '%')
			quoted += '%';
		quoted += c;
	}
	return quoted + "\"";
}


void
WriteAutostart(const std::string& name, const std::string& executable)
{
	std::string path = AutostartPath(name);
	if (path.empty())
		return;
	// Only in folders of this user's: root run with a user's $HOME must
	// leave nothing there the user could not change or remove.
	std::string folder = path.substr(0, path.rfind('/'));
	std::string parent = folder.substr(0, folder.rfind('/'));
	if (!BPrivate::MakeOwnFolder(parent, 0700)
		|| !BPrivate::MakeOwnFolder(folder, 0755))
		return;
	std::string exec = ExecArgument(executable);
	// At login the volume is the one the item was added on.
	const char* volume = getenv("BEOS_BOOT_VOLUME");
	if (volume != nullptr && volume[0] != '\0') {
		exec = "env "
			+ ExecArgument(
				std::string("BEOS_BOOT_VOLUME=") + BPrivate::BootVolumeRoot())
			+ " " + exec;
	}
	std::string text = "[Desktop Entry]\nType=Application\nName=" + name
		+ "\nExec=" + exec + "\nNoDisplay=true\nTerminal=false\n";
	BPrivate::ReplaceFile(path.c_str(), text.data(), text.size());
}


void
StartReplicant(const std::string& name, const entry_ref& ref)
{
	BEntry entry(&ref, true);
	BPath path;
	if (entry.GetPath(&path) != B_OK)
		return;
	std::string leaf(path.Leaf());
	std::string executable = BPrivate::PlatformAddOn(leaf);
	char real[PATH_MAX];
	if (executable.empty()
		|| realpath(BPrivate::HostPathFor(path.Path()).c_str(), real) == nullptr
		|| executable != real)
		return;
	if (BPrivate::StartService(kReplicants, name, executable))
		WriteAutostart(name, executable);
}


void
StopReplicant(const std::string& name)
{
	BPrivate::StopService(kReplicants, name);
	std::string path = AutostartPath(name);
	if (path.empty())
		return;
	// Another user's entry is not ours to remove.
	struct stat st;
	if (stat(path.substr(0, path.rfind('/')).c_str(), &st) == 0
		&& st.st_uid == geteuid())
		unlink(path.c_str());
}

} // namespace


struct BDeskbar::Data {
	// Last name handed out by GetItemInfo, freed with the object.
	char* lastName = nullptr;
};


BDeskbar::BDeskbar()
	: data(new Data)
{
}


BDeskbar::~BDeskbar()
{
	free(data->lastName);
	delete data;
}


bool
BDeskbar::IsRunning() const
{
	return true;
}


bool
BDeskbar::HasItem(int32 id) const
{
	ListLock lock(false);
	for (const auto& item : ReadItems()) {
		if (item.first == id)
			return true;
	}
	return false;
}


bool
BDeskbar::HasItem(const char* name) const
{
	if (name == nullptr)
		return false;
	ListLock lock(false);
	ItemList items = ReadItems();
	return FindName(items, name) != items.end();
}


int32
BDeskbar::CountItems() const
{
	ListLock lock(false);
	return ReadItems().size();
}


status_t
BDeskbar::GetItemInfo(int32 id, const char** name) const
{
	if (name == nullptr)
		return B_BAD_VALUE;
	ListLock lock(false);
	for (const auto& item : ReadItems()) {
		if (item.first == id) {
			char* copy = strdup(item.second.c_str());
			if (copy == nullptr)
				return B_NO_MEMORY;
			BDeskbar* self = const_cast<BDeskbar*>(this);
			free(self->data->lastName);
			self->data->lastName = copy;
			*name = copy;
			return B_OK;
		}
	}
	return B_BAD_VALUE;
}


status_t
BDeskbar::GetItemInfo(const char* name, int32* id) const
{
	if (name == nullptr || id == nullptr)
		return B_BAD_VALUE;
	ListLock lock(false);
	ItemList items = ReadItems();
	auto found = FindName(items, name);
	if (found == items.end())
		return B_NAME_NOT_FOUND;
	*id = found->first;
	return B_OK;
}


status_t
BDeskbar::AddItem(entry_ref* addon, int32* id)
{
	if (addon == nullptr || addon->name == nullptr)
		return B_BAD_VALUE;
	// The list keeps one item per line.
	if (strchr(addon->name, '\n') != nullptr
		|| strchr(addon->name, '\t') != nullptr)
		return B_BAD_VALUE;

	BEntry entry(addon, true);
	if (entry.InitCheck() != B_OK || !entry.IsFile())
		return B_ENTRY_NOT_FOUND;

	ListLock lock(true);
	if (!lock.Held())
		return B_ERROR;
	ItemList items = ReadItems();
	auto found = FindName(items, addon->name);
	if (found != items.end()) {
		if (id != nullptr)
			*id = found->first;
		return B_OK;
	}
	// The next id after the highest; an item list that already holds the
	// largest id (a damaged or hostile file) gets the smallest free one.
	int64 highest = 0;
	for (const auto& item : items)
		highest = std::max<int64>(highest, item.first);
	int32 next = 1;
	if (highest < INT32_MAX)
		next = (int32)highest + 1;
	else {
		auto taken = [&](int32 candidate) {
			for (const auto& item : items) {
				if (item.first == candidate)
					return true;
			}
			return false;
		};
		while (taken(next))
			next++;
	}
	items.emplace_back(next, addon->name);
	status_t status = WriteItems(items);
	if (status == B_OK && id != nullptr)
		*id = next;
	if (status == B_OK)
		StartReplicant(addon->name, *addon);
	return status;
}


status_t
BDeskbar::RemoveItem(int32 id)
{
	ListLock lock(true);
	if (!lock.Held())
		return B_ERROR;
	ItemList items = ReadItems();
	for (auto it = items.begin(); it != items.end(); ++it) {
		if (it->first == id) {
			std::string name = it->second;
			items.erase(it);
			status_t status = WriteItems(items);
			if (status == B_OK && FindName(items, name.c_str()) == items.end())
				StopReplicant(name);
			return status;
		}
	}
	return B_NAME_NOT_FOUND;
}


status_t
BDeskbar::RemoveItem(const char* name)
{
	if (name == nullptr)
		return B_BAD_VALUE;
	ListLock lock(true);
	if (!lock.Held())
		return B_ERROR;
	// A list written by another program may name an item twice; removing
	// the name removes every one of them, or the item would outlive its
	// removal.
	ItemList items = ReadItems();
	size_t before = items.size();
	std::erase_if(items, [name](const ItemList::value_type& item) {
		return item.second == name;
	});
	if (items.size() == before)
		return B_NAME_NOT_FOUND;
	status_t status = WriteItems(items);
	if (status == B_OK)
		StopReplicant(name);
	return status;
}
