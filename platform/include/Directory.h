/*
 * BDirectory: a folder, the entries it holds and the entries it creates.
 * A directory follows a link to the folder it names.
 */
#ifndef DIRECTORY_H
#define DIRECTORY_H

#include <dirent.h>
#include <limits.h>

#include <Node.h>
#include <StorageDefs.h>

class BEntry;
class BFile;
class BSymLink;
struct entry_ref;


class BDirectory : public BNode {
public:
	BDirectory();
	BDirectory(const BDirectory& dir);
	BDirectory(const entry_ref* ref);
	BDirectory(const BEntry* entry);
	BDirectory(const char* path);
	BDirectory(const BDirectory* dir, const char* path);
	// A folder known by its node: one this process has met (listed, or
	// asked for its node_ref or an entry_ref inside it).
	BDirectory(const node_ref* ref);
	virtual ~BDirectory() override;

	status_t SetTo(const entry_ref* ref);
	status_t SetTo(const BEntry* entry);
	status_t SetTo(const char* path);
	status_t SetTo(const BDirectory* dir, const char* path);
	status_t SetTo(const node_ref* ref);

	status_t GetEntry(BEntry* entry) const;
	bool IsRootDirectory() const;

	// Paths are relative to this folder or absolute.
	status_t FindEntry(
		const char* path, BEntry* entry, bool traverse = false) const;
	bool Contains(const char* path, int32 nodeFlags = B_ANY_NODE) const;
	bool Contains(const BEntry* entry, int32 nodeFlags = B_ANY_NODE) const;
	status_t GetStatFor(const char* path, struct stat* st) const;

	// "." and ".." are not listed; B_ENTRY_NOT_FOUND after the last entry.
	status_t GetNextEntry(BEntry* entry, bool traverse = false);
	status_t GetNextRef(entry_ref* ref);
	status_t Rewind();
	int32 CountEntries();
	// Fills buffer with up to count records of the entries that follow,
	// "." and ".." included, each d_reclen bytes long; returns how many,
	// 0 at the end. B_BAD_VALUE when not even one fits.
	int32 GetNextDirents(
		struct dirent* buffer, size_t bufferSize, int32 count = INT_MAX);

	status_t CreateDirectory(const char* path, BDirectory* dir);
	status_t CreateFile(
		const char* path, BFile* file, bool failIfExists = false);
	// The link holds linkToPath as given; B_FILE_EXISTS if path exists.
	status_t CreateSymLink(
		const char* path, const char* linkToPath, BSymLink* link = NULL);

	BDirectory& operator=(const BDirectory& dir);

private:
	status_t OpenHost(const char* hostPath);
	status_t ChildHostPath(const char* path, char** hostPath) const;
};


// Creates every missing folder of the path. B_OK when it exists already.
status_t create_directory(const char* path, mode_t mode);

#endif // DIRECTORY_H
