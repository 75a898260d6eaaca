/*
 * BFile: the data of a regular file, read and written as a positioned
 * stream. A file always follows links to the node they name.
 */
#ifndef FILE_H
#define FILE_H

#include <DataIO.h>
#include <Node.h>
#include <StorageDefs.h>


class BFile : public BNode, public BPositionIO {
public:
	BFile();
	BFile(const entry_ref* ref, uint32 openMode);
	BFile(const BEntry* entry, uint32 openMode);
	BFile(const char* path, uint32 openMode);
	BFile(const BDirectory* dir, const char* path, uint32 openMode);
	// The same file opened again with the same access, at its own
	// position.
	BFile(const BFile& file);
	virtual ~BFile() override;

	BFile& operator=(const BFile& file);

	// openMode: B_READ_ONLY, B_WRITE_ONLY or B_READ_WRITE, plus any of
	// B_CREATE_FILE, B_FAIL_IF_EXISTS, B_ERASE_FILE and B_OPEN_AT_END.
	status_t SetTo(const entry_ref* ref, uint32 openMode);
	status_t SetTo(const BEntry* entry, uint32 openMode);
	status_t SetTo(const char* path, uint32 openMode);
	status_t SetTo(const BDirectory* dir, const char* path, uint32 openMode);

	bool IsReadable() const;
	bool IsWritable() const;

	virtual ssize_t Read(void* buffer, size_t size) override;
	virtual ssize_t ReadAt(off_t location, void* buffer, size_t size) override;
	virtual ssize_t Write(const void* buffer, size_t size) override;
	virtual ssize_t WriteAt(
		off_t location, const void* buffer, size_t size) override;

	virtual off_t Seek(off_t offset, uint32 seekMode) override;
	virtual off_t Position() const override;

	virtual status_t SetSize(off_t size) override;
	virtual status_t GetSize(off_t* size) const override;

private:
	status_t OpenHost(const char* hostPath, uint32 openMode);

	// The open mode, private to the implementation (BNode keeps the rest).
	struct FileData;
	FileData* fileData;
};

#endif // FILE_H
