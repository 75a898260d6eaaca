/*
 * BSymLink: a symbolic link and the text it holds.
 */
#ifndef SYM_LINK_H
#define SYM_LINK_H

#include <Node.h>
#include <StorageDefs.h>


class BSymLink : public BNode {
public:
	BSymLink();
	BSymLink(const entry_ref* ref);
	BSymLink(const BEntry* entry);
	BSymLink(const char* path);
	BSymLink(const BDirectory* dir, const char* path);
	virtual ~BSymLink() override;

	// Copies as much of the link's text as fits, with a zero byte, and
	// returns the whole text's length (so a result >= size means it was
	// cut). B_BAD_VALUE when the node is not a link.
	ssize_t ReadLink(char* buffer, size_t size);
	bool IsAbsolute();
};

#endif // SYM_LINK_H
