/*
 * Copying one file-system entry with its attributes.
 */
#include "ICopyEntry.h"

#include <new>

#include <Directory.h>
#include <Entry.h>
#include <File.h>
#include <Node.h>
#include <Path.h>
#include <SymLink.h>


static const size_t kCopyBufferSize = 262144;
static const size_t kFallbackBufferSize = 1024;
static const size_t kLinkBufferSize = 1024;


// A heap buffer for one call, or the caller's small stack buffer when the
// allocation fails: a copy never fails for want of memory.
class CopyBuffer {
public:
	CopyBuffer(char* fallback)
		: heap(new (std::nothrow) char[kCopyBufferSize]),
		  bytes(heap != nullptr ? heap : fallback),
		  size(heap != nullptr ? kCopyBufferSize : kFallbackBufferSize)
	{
	}

	~CopyBuffer() { delete[] heap; }

	char*
	Bytes() const
	{
		return bytes;
	}
	size_t
	Size() const
	{
		return size;
	}

private:
	CopyBuffer(const CopyBuffer&) = delete;
	CopyBuffer& operator=(const CopyBuffer&) = delete;

	char* heap;
	char* bytes;
	size_t size;
};


static bool
SameNode(const BStatable& a, const BStatable& b)
{
	node_ref first;
	node_ref second;
	return a.GetNodeRef(&first) == B_OK && b.GetNodeRef(&second) == B_OK
		&& first == second;
}


status_t
i_copy_entry(const char* source, const char* target)
{
	BEntry sourceEntry(source, false);
	BEntry targetEntry(target, false);

	status_t status = sourceEntry.InitCheck();
	if (status != B_OK)
		return status;
	status = targetEntry.InitCheck();
	if (status != B_OK)
		return status;

	if (sourceEntry == targetEntry)
		return B_OK;

	if (sourceEntry.IsFile())
		return i_copy_file(&sourceEntry, &targetEntry);
	if (sourceEntry.IsDirectory())
		return i_copy_dir(&sourceEntry, &targetEntry);
	if (sourceEntry.IsSymLink())
		return i_copy_link(&sourceEntry, &targetEntry);
	return B_ERROR;
}


status_t
i_copy_file(BEntry* source, BEntry* target)
{
	BFile sourceFile(source, B_READ_ONLY);
	status_t status = sourceFile.InitCheck();
	if (status != B_OK)
		return status;

	// Opening the target empties it: when it is the source under another
	// name (a hard link, or a link to it), that would destroy the data
	// before it is read.
	BPath targetPath;
	if (target->GetPath(&targetPath) == B_OK) {
		BEntry resolved(targetPath.Path(), true);
		if (resolved.Exists() && SameNode(resolved, sourceFile))
			return B_OK;
	}

	BFile targetFile(target, B_WRITE_ONLY | B_CREATE_FILE | B_ERASE_FILE);
	status = targetFile.InitCheck();
	if (status != B_OK)
		return status;

	off_t size = sourceFile.Seek(0, SEEK_END);
	status = targetFile.SetSize(size);
	if (status < B_OK)
		return status;
	sourceFile.Seek(0, SEEK_SET);
	targetFile.Seek(0, SEEK_SET);

	char fallback[kFallbackBufferSize];
	{
		CopyBuffer buffer(fallback);
		for (;;) {
			ssize_t read = sourceFile.Read(buffer.Bytes(), buffer.Size());
			if (read == 0)
				break;
			if (read < 0) {
				status = read;
				break;
			}
			ssize_t written = targetFile.Write(buffer.Bytes(), read);
			if (written < 0) {
				status = written;
				break;
			}
			// Never report a short write as a whole copy.
			if (written != read) {
				status = B_DEVICE_FULL;
				break;
			}
		}
	}
	if (status != B_OK)
		return status;

	sourceFile.Unset();
	targetFile.Unset();
	return i_copy_attrs(source, target);
}


status_t
i_copy_dir(BEntry* source, BEntry* target)
{
	BPath path;
	status_t status = target->GetPath(&path);
	if (status != B_OK)
		return status;
	status = create_directory(path.Path(), 0777);
	if (status != B_OK)
		return status;
	return i_copy_attrs(source, target);
}


status_t
i_copy_link(BEntry* source, BEntry* target)
{
	char contents[kLinkBufferSize];
	BSymLink link(source);
	ssize_t length = link.ReadLink(contents, sizeof(contents));
	if (length < 0)
		return length;
	// A cut text would make a link to somewhere else.
	if ((size_t)length >= sizeof(contents))
		return B_NAME_TOO_LONG;

	BPath path;
	status_t status = target->GetPath(&path);
	if (status != B_OK)
		return status;
	// The path is absolute: the folder only carries the call.
	BDirectory dir("/tmp");
	status = dir.CreateSymLink(path.Path(), contents, NULL);
	if (status < B_OK)
		return status;
	return i_copy_attrs(source, target);
}


status_t
i_copy_attrs(BEntry* source, BEntry* target)
{
	BNode sourceNode(source);
	BNode targetNode(target);
	status_t status = sourceNode.InitCheck();
	if (status != B_OK)
		return status;
	status = targetNode.InitCheck();
	if (status != B_OK)
		return status;

	// Removing the target's attributes would remove the source's.
	if (SameNode(sourceNode, targetNode))
		return B_OK;

	char fallback[kFallbackBufferSize];
	CopyBuffer buffer(fallback);
	sourceNode.RewindAttrs();

	status_t result = B_OK;
	char name[B_ATTR_NAME_LENGTH];
	while (sourceNode.GetNextAttrName(name) == B_OK) {
		attr_info info;
		status = sourceNode.GetAttrInfo(name, &info);
		if (status != B_OK) {
			if (result == B_OK)
				result = status;
			break;
		}

		// A missing attribute on the target is fine.
		targetNode.RemoveAttr(name);
		if (info.size == 0)
			continue;

		status = B_OK;
		for (off_t position = 0; position < info.size;) {
			size_t chunk = buffer.Size();
			if ((off_t)chunk > info.size - position)
				chunk = info.size - position;

			ssize_t read = sourceNode.ReadAttr(
				name, info.type, position, buffer.Bytes(), chunk);
			if (read != (ssize_t)chunk) {
				status = read < 0 ? (status_t)read : (status_t)B_IO_ERROR;
				break;
			}
			ssize_t written = targetNode.WriteAttr(
				name, info.type, position, buffer.Bytes(), chunk);
			if (written != (ssize_t)chunk) {
				status =
					written < 0 ? (status_t)written : (status_t)B_DEVICE_FULL;
				break;
			}
			position += chunk;
		}
		// An attribute that failed keeps the blocks written so far; the
		// walk goes on with the next one.
		if (status != B_OK && result == B_OK)
			result = status;
	}
	return result;
}
