/*
 * GtkDirectSave: the source side of a direct save, where a file manager
 * names a folder and a file name for a dragged item and the source creates
 * the file there. The file manager's answer is outside input: it is checked
 * before anything is created.
 */
#ifndef GTK_DIRECT_SAVE_H
#define GTK_DIRECT_SAVE_H

#include <string>

#include <SupportDefs.h>


class GtkDirectSave {
public:
	// The one-byte answers of the protocol.
	enum Answer : char {
		kSaved = 'S',
		// Cannot save there (another host, no permission): the receiver may
		// fall back to data of its own.
		kFailed = 'F',
		// Refused for good: a bad name, a missing folder, an existing file.
		kError = 'E',
	};

	struct Target {
		std::string directory;
		std::string name;
	};

	// Checks the file URI the receiver wrote back (length bytes, not
	// necessarily NUL-terminated): a local host ("", "localhost" or
	// localHost), an existing folder as parent, and a leaf that is not
	// empty, "." or "..". Returns kSaved with the target filled in, or the
	// answer to give.
	static Answer Parse(const char* uri, size_t length,
		const std::string& localHost, Target& target);

	// Creates the empty file, never replacing one that exists and never
	// following a link in its place.
	static Answer Create(const Target& target);
};

#endif // GTK_DIRECT_SAVE_H
