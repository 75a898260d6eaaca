/*
 * BNodeInfo: the file type and preferred application of a node, kept in
 * its attributes.
 */
#ifndef NODE_INFO_H
#define NODE_INFO_H

#include <Mime.h>
#include <Node.h>
#include <SupportDefs.h>


class BNodeInfo {
public:
	BNodeInfo();
	BNodeInfo(BNode* node);
	virtual ~BNodeInfo();

	// The node stays the caller's.
	status_t SetTo(BNode* node);
	status_t InitCheck() const;

	// Buffers hold B_MIME_TYPE_LENGTH bytes. SetType(NULL) removes the type.
	status_t GetType(char* type) const;
	status_t SetType(const char* type);
	status_t GetPreferredApp(char* signature) const;
	status_t SetPreferredApp(const char* signature);

private:
	BNodeInfo(const BNodeInfo&) = delete;
	BNodeInfo& operator=(const BNodeInfo&) = delete;

	// The node and the status, private to the implementation.
	struct Data;
	Data* data;
};

#endif // NODE_INFO_H
