/*
 * Attributes stored as the host's extended attributes. Each attribute is one
 * user xattr named "user.haiku." + the name with "/" written "%\" and "%"
 * written "%%"; its value is the 4-byte type code in host byte order followed
 * by the data. Host xattrs that do not decode are not attributes.
 */
#ifndef STORAGE_ATTRIBUTES_H
#define STORAGE_ATTRIBUTES_H

#include <string>
#include <vector>

#include <SupportDefs.h>

namespace BPrivate {

// Where the attributes live: an open descriptor, or a path whose last link
// is followed or not.
struct AttrTarget {
	int fd = -1;
	const char* path = nullptr;
	bool followLink = false;
};

std::string EncodeAttrName(const char* name);
// False when the host name is not one of ours or does not decode.
bool DecodeAttrName(const char* hostName, std::string* name);

// Names of the node's attributes, in the host's order.
status_t ListAttrs(const AttrTarget& target, std::vector<std::string>* names);

// The whole attribute: its type and data.
status_t ReadAttrValue(const AttrTarget& target, const char* name, uint32* type,
	std::vector<char>* data);

// Returns the bytes copied from offset on (0 past the end) or a status.
ssize_t ReadAttr(const AttrTarget& target, const char* name, off_t offset,
	void* buffer, size_t length);

// At offset 0 the value is replaced; further in, the bytes before the
// offset are kept (and zero-filled when the value was shorter). Returns the
// bytes written or a status.
ssize_t WriteAttr(const AttrTarget& target, const char* name, uint32 type,
	off_t offset, const void* buffer, size_t length);

status_t RemoveAttr(const AttrTarget& target, const char* name);
status_t StatAttr(
	const AttrTarget& target, const char* name, uint32* type, off_t* size);

} // namespace BPrivate

#endif // STORAGE_ATTRIBUTES_H
