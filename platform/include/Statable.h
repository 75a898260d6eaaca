/*
 * BStatable: the questions every node-like object answers from the host's
 * stat of the node.
 */
#ifndef STATABLE_H
#define STATABLE_H

#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>

#include <SupportDefs.h>

class BVolume;

struct node_ref {
	node_ref();
	node_ref(dev_t device, ino_t node);
	node_ref(const node_ref& other);

	bool operator==(const node_ref& other) const;
	bool operator!=(const node_ref& other) const;
	node_ref& operator=(const node_ref& other);

	dev_t device;
	ino_t node;
};


class BStatable {
public:
	virtual ~BStatable();

	virtual status_t GetStat(struct stat* st) const = 0;

	bool IsFile() const;
	bool IsDirectory() const;
	bool IsSymLink() const;

	status_t GetNodeRef(node_ref* ref) const;
	status_t GetOwner(uid_t* owner) const;
	status_t GetGroup(gid_t* group) const;
	status_t GetPermissions(mode_t* permissions) const;
	status_t GetSize(off_t* size) const;
	status_t GetModificationTime(time_t* mtime) const;
	status_t GetCreationTime(time_t* ctime) const;
	status_t GetAccessTime(time_t* atime) const;
	// The volume the node is on.
	status_t GetVolume(BVolume* volume) const;

	// The setters change the node itself, never a link's target.
	// Permissions of a link cannot be set on the host (B_NOT_ALLOWED), nor
	// can a creation time be kept (B_UNSUPPORTED).
	status_t SetOwner(uid_t owner);
	status_t SetGroup(gid_t group);
	status_t SetPermissions(mode_t permissions);
	status_t SetModificationTime(time_t mtime);
	status_t SetCreationTime(time_t ctime);
	status_t SetAccessTime(time_t atime);

private:
	// The host path the setters change; NULL when there is none.
	virtual const char* StatHostPath() const;
};

#endif // STATABLE_H
