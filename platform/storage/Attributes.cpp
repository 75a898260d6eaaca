/*
 * Attributes stored as the host's extended attributes.
 */
#include "storage/Attributes.h"

#include <errno.h>
#include <string.h>
#include <sys/xattr.h>

#include <algorithm>

#include <StorageDefs.h>

#include "storage/ErrnoStatus.h"

namespace {

const char kPrefix[] = "user.haiku.";
const size_t kPrefixLength = sizeof(kPrefix) - 1;
const size_t kTypeSize = 4;
// Far above what any host file system keeps in one attribute; a larger
// value could only come from a wild offset.
const uint64 kMaxValueSize = 16 * 1024 * 1024;


status_t
AttrStatus(int error)
{
	switch (error) {
		// A value the file system cannot hold is out of room, as on a
		// volume whose attribute space is full.
		case E2BIG:
			return B_DEVICE_FULL;
		// From a set call: the name is longer than the host allows.
		case ERANGE:
			return B_NAME_TOO_LONG;
		default:
			return BPrivate::StatusFromErrno(error);
	}
}


status_t
CheckName(const char* name)
{
	if (name == nullptr || name[0] == '\0')
		return B_BAD_VALUE;
	if (strlen(name) >= B_ATTR_NAME_LENGTH)
		return B_NAME_TOO_LONG;
	return B_OK;
}


ssize_t
HostGet(const BPrivate::AttrTarget& target, const char* hostName, void* value,
	size_t size)
{
	if (target.fd >= 0)
		return fgetxattr(target.fd, hostName, value, size);
	if (target.followLink)
		return getxattr(target.path, hostName, value, size);
	return lgetxattr(target.path, hostName, value, size);
}


int
HostSet(const BPrivate::AttrTarget& target, const char* hostName,
	const void* value, size_t size)
{
	if (target.fd >= 0)
		return fsetxattr(target.fd, hostName, value, size, 0);
	if (target.followLink)
		return setxattr(target.path, hostName, value, size, 0);
	return lsetxattr(target.path, hostName, value, size, 0);
}


int
HostRemove(const BPrivate::AttrTarget& target, const char* hostName)
{
	if (target.fd >= 0)
		return fremovexattr(target.fd, hostName);
	if (target.followLink)
		return removexattr(target.path, hostName);
	return lremovexattr(target.path, hostName);
}


ssize_t
HostList(const BPrivate::AttrTarget& target, char* list, size_t size)
{
	if (target.fd >= 0)
		return flistxattr(target.fd, list, size);
	if (target.followLink)
		return listxattr(target.path, list, size);
	return llistxattr(target.path, list, size);
}


bool
ValidTarget(const BPrivate::AttrTarget& target)
{
	return target.fd >= 0 || target.path != nullptr;
}


// Reads a whole host value; the size may change between asking and reading,
// so retry while the buffer turns out too small.
status_t
HostGetAll(const BPrivate::AttrTarget& target, const char* hostName,
	std::vector<char>* value)
{
	for (int attempt = 0; attempt < 8; attempt++) {
		ssize_t size = HostGet(target, hostName, nullptr, 0);
		if (size < 0)
			return AttrStatus(errno);
		value->resize(size);
		ssize_t got = HostGet(target, hostName, value->data(), size);
		if (got >= 0) {
			value->resize(got);
			return B_OK;
		}
		if (errno != ERANGE)
			return AttrStatus(errno);
	}
	return B_BUSY;
}

// The host's name for an attribute: "/" written as "%\" by this
// convention, or left bare, as another program may write it (such a name
// decodes to the same attribute name, so it is read and removed by that
// name as well).
std::string
HostName(const char* name, bool bareSlash)
{
	std::string hostName(kPrefix);
	for (const char* c = name; *c != '\0'; c++) {
		if (*c == '/' && !bareSlash)
			hostName += "%\\";
		else if (*c == '%')
			hostName += "%%";
		else
			hostName += *c;
	}
	return hostName;
}


std::string
BareHostName(const char* name)
{
	return HostName(name, true);
}

} // namespace


namespace BPrivate {

std::string
EncodeAttrName(const char* name)
{
	return HostName(name, false);
}


bool
DecodeAttrName(const char* hostName, std::string* name)
{
	if (strncmp(hostName, kPrefix, kPrefixLength) != 0)
		return false;
	name->clear();
	for (const char* c = hostName + kPrefixLength; *c != '\0'; c++) {
		if (*c != '%') {
			*name += *c;
			continue;
		}
		c++;
		if (*c == '%')
			*name += '%';
		else if (*c == '\\')
			*name += '/';
		else
			return false;
	}
	return !name->empty() && name->size() < B_ATTR_NAME_LENGTH;
}


status_t
ListAttrs(const AttrTarget& target, std::vector<std::string>* names)
{
	names->clear();
	if (!ValidTarget(target))
		return B_BAD_VALUE;

	std::vector<char> list;
	for (int attempt = 0;; attempt++) {
		ssize_t size = HostList(target, nullptr, 0);
		if (size < 0)
			return AttrStatus(errno);
		list.resize(size);
		ssize_t got = size > 0 ? HostList(target, list.data(), size) : 0;
		if (got >= 0) {
			list.resize(got);
			break;
		}
		if (errno != ERANGE || attempt >= 8)
			return AttrStatus(errno);
	}

	size_t start = 0;
	while (start < list.size()) {
		const char* hostName = list.data() + start;
		size_t length = strnlen(hostName, list.size() - start);
		start += length + 1;
		// Listed only under a name it can be read by: a host name that
		// mixes the two spellings of "/" is another program's alone.
		std::string name;
		if (DecodeAttrName(hostName, &name)
			&& (EncodeAttrName(name.c_str()) == hostName
				|| BareHostName(name.c_str()) == hostName)
			&& std::find(names->begin(), names->end(), name) == names->end())
			names->push_back(name);
	}
	return B_OK;
}


status_t
ReadAttrValue(const AttrTarget& target, const char* name, uint32* type,
	std::vector<char>* data)
{
	status_t status = CheckName(name);
	if (status != B_OK)
		return status;
	if (!ValidTarget(target))
		return B_BAD_VALUE;

	std::vector<char> value;
	status = HostGetAll(target, EncodeAttrName(name).c_str(), &value);
	if (status == B_ENTRY_NOT_FOUND && strchr(name, '/') != nullptr)
		status = HostGetAll(target, BareHostName(name).c_str(), &value);
	if (status != B_OK)
		return status;
	// Too short to hold a type code: not written by this convention.
	if (value.size() < kTypeSize)
		return B_BAD_DATA;
	if (type != nullptr)
		memcpy(type, value.data(), kTypeSize);
	if (data != nullptr)
		data->assign(value.begin() + kTypeSize, value.end());
	return B_OK;
}


ssize_t
ReadAttr(const AttrTarget& target, const char* name, off_t offset, void* buffer,
	size_t length)
{
	if (offset < 0 || (buffer == nullptr && length > 0))
		return B_BAD_VALUE;
	std::vector<char> data;
	status_t status = ReadAttrValue(target, name, nullptr, &data);
	if (status != B_OK)
		return status;
	if ((uint64)offset >= data.size())
		return 0;
	size_t count = std::min(length, data.size() - (size_t)offset);
	memcpy(buffer, data.data() + offset, count);
	return count;
}


ssize_t
WriteAttr(const AttrTarget& target, const char* name, uint32 type, off_t offset,
	const void* buffer, size_t length)
{
	status_t status = CheckName(name);
	if (status != B_OK)
		return status;
	if (!ValidTarget(target) || offset < 0 || (buffer == nullptr && length > 0))
		return B_BAD_VALUE;

	if ((uint64)offset > kMaxValueSize || length > kMaxValueSize - offset)
		return B_DEVICE_FULL;

	std::string hostName = EncodeAttrName(name);
	std::vector<char> value(kTypeSize);
	if (offset > 0) {
		status = HostGetAll(target, hostName.c_str(), &value);
		if (status == B_ENTRY_NOT_FOUND || value.size() < kTypeSize)
			value.assign(kTypeSize, 0);
		else if (status != B_OK)
			return status;
	}
	size_t end = kTypeSize + (size_t)offset + length;
	if (value.size() < end)
		value.resize(end, 0);
	memcpy(value.data(), &type, kTypeSize);
	if (length > 0)
		memcpy(value.data() + kTypeSize + offset, buffer, length);

	if (HostSet(target, hostName.c_str(), value.data(), value.size()) != 0)
		return AttrStatus(errno);
	return length;
}


status_t
RemoveAttr(const AttrTarget& target, const char* name)
{
	status_t status = CheckName(name);
	if (status != B_OK)
		return status;
	if (!ValidTarget(target))
		return B_BAD_VALUE;
	if (HostRemove(target, EncodeAttrName(name).c_str()) == 0)
		return B_OK;
	int error = errno;
	if (error == ENODATA && strchr(name, '/') != nullptr
		&& HostRemove(target, BareHostName(name).c_str()) == 0)
		return B_OK;
	return AttrStatus(error);
}


status_t
StatAttr(const AttrTarget& target, const char* name, uint32* type, off_t* size)
{
	std::vector<char> data;
	status_t status = ReadAttrValue(target, name, type, &data);
	if (status == B_OK && size != nullptr)
		*size = data.size();
	return status;
}

} // namespace BPrivate
