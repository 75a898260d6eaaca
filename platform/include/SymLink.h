/*
 * BSymLink: a symbolic link and the text it holds.
 */
#ifndef SYM_LINK_H
#define SYM_LINK_H

#include <Node.h>
#include <StorageDefs.h>

class BPath;


class BSymLink : public BNode {
public:
	BSymLink();
	BSymLink(const entry_ref* ref);
	BSymLink(const BEntry* entry);
	BSymLink(const char* path);
	BSymLink(const BDirectory* dir, const char* path);
	BSymLink(const BSymLink& link);
	virtual ~BSymLink() override;

	BSymLink& operator=(const BSymLink& link);

	// Copies as much of the link's text as fits, with a zero byte, and
	// returns the whole text's length (so a result >= size means it was
	// cut). B_BAD_VALUE when the node is not a link.
	ssize_t ReadLink(char* buffer, size_t size);
	bool IsAbsolute();
	// The path the link names: its text, taken from the folder (dirPath or
	// dir) that holds the link when it is relative. The path's length, or
	// an error.
	ssize_t MakeLinkedPath(const char* dirPath, BPath* path);
	ssize_t MakeLinkedPath(const BDirectory* dir, BPath* path);
};

#endif // SYM_LINK_H
