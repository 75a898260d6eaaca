/*
 * Build tool: copies an add-on and gives the copy the attributes of
 * a description file, one "name<TAB>type<TAB>value" line each. The type is
 * 'CSTR' or 'MIMS'; the value is stored with its zero byte.
 *
 *     ks_set_attributes <source> <target> <attributes>
 */
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>

#include <File.h>
#include <Node.h>
#include <TypeConstants.h>


static int
Copy(const char* source, const char* target)
{
	std::ifstream in(source, std::ios::binary);
	if (!in) {
		fprintf(stderr, "ks_set_attributes: cannot read %s\n", source);
		return 1;
	}
	std::stringstream content;
	content << in.rdbuf();
	std::string bytes = content.str();

	BFile out(target, B_WRITE_ONLY | B_CREATE_FILE | B_ERASE_FILE);
	if (out.InitCheck() != B_OK
		|| out.Write(bytes.data(), bytes.size()) != (ssize_t)bytes.size()) {
		fprintf(stderr, "ks_set_attributes: cannot write %s\n", target);
		return 1;
	}
	// A program stays one: the copy is executable when the source is.
	struct stat st;
	if (stat(source, &st) == 0)
		chmod(target, st.st_mode & 0755);
	return 0;
}


int
main(int argc, char** argv)
{
	if (argc != 4) {
		fprintf(stderr, "usage: %s <source> <target> <attributes>\n", argv[0]);
		return 2;
	}
	if (Copy(argv[1], argv[2]) != 0)
		return 1;

	std::ifstream description(argv[3]);
	if (!description) {
		fprintf(stderr, "ks_set_attributes: cannot read %s\n", argv[3]);
		return 1;
	}
	BNode node(argv[2]);
	std::string line;
	while (std::getline(description, line)) {
		if (line.empty())
			continue;
		size_t first = line.find('\t');
		size_t second =
			first == std::string::npos ? first : line.find('\t', first + 1);
		std::string typeName = second == std::string::npos
			? std::string()
			: line.substr(first + 1, second - first - 1);
		uint32 type = typeName == "CSTR" ? B_STRING_TYPE
			: typeName == "MIMS"         ? B_MIME_STRING_TYPE
										 : 0;
		if (type == 0) {
			fprintf(stderr, "ks_set_attributes: bad line in %s: %s\n", argv[3],
				line.c_str());
			return 1;
		}
		std::string name = line.substr(0, first);
		std::string value = line.substr(second + 1);
		ssize_t written = node.WriteAttr(
			name.c_str(), type, 0, value.c_str(), value.size() + 1);
		if (written == B_UNSUPPORTED || written == B_NOT_ALLOWED) {
			// A build folder on a file system without user attributes
			// still gets working add-on files.
			fprintf(stderr,
				"ks_set_attributes: warning: %s keeps no "
				"attributes on this file system\n",
				argv[2]);
			return 0;
		}
		if (written != (ssize_t)value.size() + 1) {
			fprintf(stderr, "ks_set_attributes: cannot write %s on %s\n",
				name.c_str(), argv[2]);
			return 1;
		}
	}
	return 0;
}
