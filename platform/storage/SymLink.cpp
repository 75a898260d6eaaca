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

#include <Directory.h>
#include <Entry.h>
#include <Path.h>

#include "storage/BootVolume.h"
#include "storage/ErrnoStatus.h"
#include "storage/StoragePrivate.h"


// Reads the text of a symbolic link and builds the path it leads to. Opening and copying are left
// to BNode; ReadLink fetches the text from the host path on every call, and IsAbsolute and both
// forms of MakeLinkedPath rest on it.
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


BSymLink::BSymLink(const BSymLink& link)
	: BNode(link)
{
}


BSymLink::~BSymLink()
{
}


BSymLink&
BSymLink::operator=(const BSymLink& link)
{
	BNode::operator=(link);
	return *this;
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
		// readlink cuts long text without saying so, so a completely filled buffer may be
		// incomplete and is doubled for another try.
		if ((size_t)length < text.size())
			break;
		text.resize(text.size() * 2);
	}
	text.resize(length);
	std::string contents(text.begin(), text.end());
	// Absolute text is a host path and is turned into a platform path; relative text is passed on
	// as it is.
	if (!contents.empty() && contents[0] == '/')
		contents = BPrivate::BePathFor(contents.c_str());

	size_t count = std::min(contents.size(), size - 1);
	memcpy(buffer, contents.data(), count);
	buffer[count] = '\0';
	// The full length is returned even when the copy was cut: "abcdef" with size 4 stores "abc"
	// and returns 6.
	return contents.size();
}


bool
BSymLink::IsAbsolute()
{
	char buffer[B_PATH_NAME_LENGTH];
	return ReadLink(buffer, sizeof(buffer)) > 0 && buffer[0] == '/';
}


ssize_t
BSymLink::MakeLinkedPath(const char* dirPath, BPath* path)
{
	if (dirPath == nullptr || path == nullptr)
		return B_BAD_VALUE;
	char text[B_PATH_NAME_LENGTH];
	ssize_t length = ReadLink(text, sizeof(text));
	if (length < 0)
		return length;
	// A length that reaches the buffer size means the text was cut, and a cut path would name
	// something else.
	if ((size_t)length >= sizeof(text))
		return B_NAME_TOO_LONG;
	status_t result =
		text[0] == '/' ? path->SetTo(text) : path->SetTo(dirPath, text, true);
	if (result != B_OK)
		return result;
	return (ssize_t)strlen(path->Path());
}


ssize_t
BSymLink::MakeLinkedPath(const BDirectory* dir, BPath* path)
{
	if (dir == nullptr || path == nullptr)
		return B_BAD_VALUE;
	BEntry entry;
	status_t result = dir->GetEntry(&entry);
	BPath dirPath;
	if (result == B_OK)
		result = entry.GetPath(&dirPath);
	if (result != B_OK)
		return result;
	return MakeLinkedPath(dirPath.Path(), path);
}
