/*
 * BSymLink: a link and its text.
 */
#include <SymLink.h>

#include <errno.h>
#include <limits.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "storage/BootVolume.h"
#include "storage/ErrnoStatus.h"
#include "storage/StoragePrivate.h"


BSymLink::BSymLink()
{
}


BSymLink::BSymLink(const entry_ref* ref)
	: BNode(ref)
{
}


BSymLink::BSymLink(const BEntry* entry)
	: BNode(entry)
{
}


BSymLink::BSymLink(const char* path)
	: BNode(path)
{
}


BSymLink::BSymLink(const BDirectory* dir, const char* path)
	: BNode(dir, path)
{
}


BSymLink::~BSymLink()
{
}


ssize_t
BSymLink::ReadLink(char* buffer, size_t size)
{
	if (buffer == nullptr || size == 0)
		return B_BAD_VALUE;
	if (status != B_OK)
		return B_FILE_ERROR;

	std::vector<char> text(PATH_MAX);
	ssize_t length;
	for (;;) {
		length = readlink(data->hostPath.c_str(), text.data(), text.size());
		if (length < 0)
			return BPrivate::StatusFromErrno(errno);
		if ((size_t)length < text.size())
			break;
		text.resize(text.size() * 2);
	}
	text.resize(length);
	std::string contents(text.begin(), text.end());
	if (!contents.empty() && contents[0] == '/')
		contents = BPrivate::BePathFor(contents.c_str());

	size_t count = std::min(contents.size(), size - 1);
	memcpy(buffer, contents.data(), count);
	buffer[count] = '\0';
	return contents.size();
}


bool
BSymLink::IsAbsolute()
{
	char buffer[B_PATH_NAME_LENGTH];
	return ReadLink(buffer, sizeof(buffer)) > 0 && buffer[0] == '/';
}
