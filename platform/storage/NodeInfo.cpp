/*
 * BNodeInfo: file type and preferred application in a node's attributes.
 */
#include <NodeInfo.h>

#include <string.h>

#include <TypeConstants.h>

namespace {

// Reads and writes a node's file type and preferred application as string attributes. The getters
// and setters check the stored status, then pass the matching attribute name to ReadString() or
// WriteString(). The node is borrowed from the caller.
const char* const kTypeAttr = "BEOS:TYPE";
const char* const kPreferredAppAttr = "BEOS:PREF_APP";


// The attribute holds the string and its zero byte.
status_t
WriteString(BNode* node, const char* name, const char* value)
{
	// A null value means removal, and removing what isn't there counts as success.
	if (value == nullptr) {
		status_t status = node->RemoveAttr(name);
		return status == B_ENTRY_NOT_FOUND ? B_OK : status;
	}
	// The zero byte counts towards the limit: "text/plain" is stored as 11 bytes.
	size_t length = strlen(value) + 1;
	if (length > B_MIME_TYPE_LENGTH)
		return B_BAD_VALUE;
	ssize_t written =
		node->WriteAttr(name, B_MIME_STRING_TYPE, 0, value, length);
	if (written < 0)
		return written;
	return (size_t)written == length ? B_OK : B_IO_ERROR;
}


// The value buffer must have room for B_MIME_TYPE_LENGTH bytes, whatever the length of the stored
// string.
status_t
ReadString(const BNode* node, const char* name, char* value)
{
	attr_info info;
	status_t status = node->GetAttrInfo(name, &info);
	if (status != B_OK)
		return status;
	// A string of another type, or one too long for the buffer, is refused before value is
	// written.
	if (info.type != B_MIME_STRING_TYPE || info.size > B_MIME_TYPE_LENGTH)
		return B_BAD_TYPE;
	ssize_t read =
		node->ReadAttr(name, B_MIME_STRING_TYPE, 0, value, B_MIME_TYPE_LENGTH);
	if (read < 0)
		return read;
	// Written without the zero byte by some other program: add it.
	if (read == B_MIME_TYPE_LENGTH)
		read--;
	// Ten bytes stored without a zero byte are ended at value[10]. Eleven bytes with one already
	// end there, and the extra zero at value[11] does no harm.
	value[read] = '\0';
	return B_OK;
}

} // namespace


// The node is not owned: it must outlive its use here, and the destructor leaves it alone.
struct BNodeInfo::Data {
	BNode* node = nullptr;
	status_t status = B_NO_INIT;
};


BNodeInfo::BNodeInfo()
	: data(new Data)
{
}


BNodeInfo::BNodeInfo(BNode* target)
	: data(new Data)
{
	SetTo(target);
}


BNodeInfo::~BNodeInfo()
{
	delete data;
}


status_t
BNodeInfo::SetTo(BNode* target)
{
	// Cleared first, so a failed SetTo() does not keep the former node.
	data->node = nullptr;
	if (target == nullptr)
		return data->status = B_BAD_VALUE;
	if (target->InitCheck() != B_OK)
		return data->status = target->InitCheck();
	data->node = target;
	return data->status = B_OK;
}


status_t
BNodeInfo::InitCheck() const
{
	return data->status;
}


status_t
BNodeInfo::GetType(char* type) const
{
	if (type == nullptr)
		return B_BAD_VALUE;
	if (data->status != B_OK)
		return data->status;
	return ReadString(data->node, kTypeAttr, type);
}


status_t
BNodeInfo::SetType(const char* type)
{
	if (data->status != B_OK)
		return data->status;
	return WriteString(data->node, kTypeAttr, type);
}


status_t
BNodeInfo::GetPreferredApp(char* signature) const
{
	if (signature == nullptr)
		return B_BAD_VALUE;
	if (data->status != B_OK)
		return data->status;
	return ReadString(data->node, kPreferredAppAttr, signature);
}


status_t
BNodeInfo::SetPreferredApp(const char* signature)
{
	if (data->status != B_OK)
		return data->status;
	return WriteString(data->node, kPreferredAppAttr, signature);
}
