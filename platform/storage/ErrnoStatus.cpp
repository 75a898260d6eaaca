/*
 * Host errno values to the platform's status codes.
 */
#include "storage/ErrnoStatus.h"

#include <errno.h>

namespace BPrivate {

// Maps a host errno value to one platform status code through a single switch, keeping no state.
// Several errno values share a status, so the mapping can't be reversed. Pass errno straight after
// the failing call: a later call may change it, and 0 comes back as B_OK.
status_t
StatusFromErrno(int error)
{
	switch (error) {
		case 0:
			return B_OK;
		// A missing file and a missing piece of data, such as an absent extended attribute, give
		// callers the same answer.
		case ENOENT:
		case ENODATA:
			return B_ENTRY_NOT_FOUND;
		case EACCES:
			return B_PERMISSION_DENIED;
		case EPERM:
			return B_NOT_ALLOWED;
		case EEXIST:
			return B_FILE_EXISTS;
		case ENOSPC:
		case EDQUOT:
			return B_DEVICE_FULL;
		case EROFS:
			return B_READ_ONLY_DEVICE;
		case ENOTDIR:
			return B_NOT_A_DIRECTORY;
		case EISDIR:
			return B_IS_A_DIRECTORY;
		case ENAMETOOLONG:
			return B_NAME_TOO_LONG;
		case ELOOP:
			return B_LINK_LIMIT;
		case EINVAL:
			return B_BAD_VALUE;
		case EIO:
			return B_IO_ERROR;
		case ENOMEM:
			return B_NO_MEMORY;
		case EBADF:
			return B_FILE_ERROR;
		case EMFILE:
		case ENFILE:
			return B_NO_MORE_FDS;
		case EXDEV:
			return B_CROSS_DEVICE_LINK;
		case ENOTEMPTY:
			return B_DIRECTORY_NOT_EMPTY;
		case EPIPE:
			return B_BUSTED_PIPE;
		case ENOTSUP:
			return B_UNSUPPORTED;
		case EBUSY:
			return B_BUSY;
		case EINTR:
			return B_INTERRUPTED;
		case EAGAIN:
			return B_WOULD_BLOCK;
		case ETIMEDOUT:
			return B_TIMED_OUT;
		case EFAULT:
			return B_BAD_ADDRESS;
		case EOVERFLOW:
			return B_BUFFER_OVERFLOW;
		// Values without a case still come back as a failure, though the exact cause is lost.
		default:
			return B_ERROR;
	}
}

} // namespace BPrivate
