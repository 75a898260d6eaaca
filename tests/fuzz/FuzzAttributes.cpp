/*
 * Feeds the attribute reader host extended attributes of arbitrary bytes,
 * as any other program may leave on a file: the name (decoded or refused)
 * and the value (a 4-byte type, then the data). Whatever is read must stay
 * within the value, agree between the whole-value, ranged and stat reads,
 * and nothing may crash.
 */
#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include <Node.h>

#include "FuzzScratch.h"
#include "storage/Attributes.h"


static void
check(bool condition)
{
	if (!condition)
		__builtin_trap();
}


static const std::string&
File()
{
	static std::string path = fuzz::ScratchFolder("fuzz-attributes") + "/file";
	return path;
}


extern "C" int
LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	// Byte 0: the length of the host name's tail; byte 1: where a ranged
	// read starts; the rest: the tail, then the value.
	if (size < 2)
		return 0;
	size_t tailLength = std::min<size_t>(data[0] % 64, size - 2);
	off_t offset = data[1];
	std::string tail((const char*)data + 2, tailLength);
	tail.erase(std::find(tail.begin(), tail.end(), '\0'), tail.end());
	const uint8_t* value = data + 2 + tailLength;
	size_t valueSize = size - 2 - tailLength;

	const std::string& path = File();
	std::string hostName = "user.haiku." + tail;
	// Start from a file without attributes.
	unlink(path.c_str());
	int fd = open(path.c_str(), O_RDWR | O_CREAT, 0644);
	check(fd >= 0);
	if (fsetxattr(fd, hostName.c_str(), value, valueSize, 0) != 0) {
		close(fd);
		return 0;
	}

	BPrivate::AttrTarget target;
	target.fd = fd;
	std::vector<std::string> names;
	if (BPrivate::ListAttrs(target, &names) == B_OK) {
		for (const std::string& name : names) {
			// Listed means readable, unless the value is too short to hold
			// a type; and by the one host name, in either spelling: the
			// canonical one, or with "/" bare as another program may
			// write it.
			std::string bare = "user.haiku.";
			for (char c : name)
				bare += c == '%' ? std::string("%%") : std::string(1, c);
			bool spelled = BPrivate::EncodeAttrName(name.c_str()) == hostName
				|| bare == hostName;
			uint32 type = 0;
			std::vector<char> bytes;
			status_t whole =
				BPrivate::ReadAttrValue(target, name.c_str(), &type, &bytes);
			uint32 statType = 0;
			off_t statSize = -1;
			status_t stat =
				BPrivate::StatAttr(target, name.c_str(), &statType, &statSize);
			check((whole == B_OK) == (stat == B_OK));
			check(whole == B_OK || valueSize < 4);
			if (whole != B_OK)
				continue;
			check(spelled);
			check(valueSize >= 4);
			check(bytes.size() == valueSize - 4);
			check(bytes.empty()
				|| memcmp(bytes.data(), value + 4, bytes.size()) == 0);
			check(statType == type && statSize == (off_t)bytes.size());

			char buffer[300];
			ssize_t got = BPrivate::ReadAttr(
				target, name.c_str(), offset, buffer, sizeof buffer);
			size_t expected = offset >= (off_t)bytes.size()
				? 0
				: std::min(sizeof buffer, bytes.size() - (size_t)offset);
			check(got == (ssize_t)expected);
			check(expected == 0
				|| memcmp(buffer, bytes.data() + offset, expected) == 0);
		}
	}

	// The public face: the node lists and reads the same.
	BNode node(path.c_str());
	char name[B_ATTR_NAME_LENGTH];
	while (node.GetNextAttrName(name) == B_OK) {
		attr_info info;
		if (node.GetAttrInfo(name, &info) == B_OK)
			check(info.size >= 0 && (size_t)info.size + 4 == valueSize);
	}
	close(fd);
	return 0;
}
