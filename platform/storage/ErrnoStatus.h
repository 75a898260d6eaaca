/*
 * Host errno values to the platform's status codes.
 */
#ifndef STORAGE_ERRNO_STATUS_H
#define STORAGE_ERRNO_STATUS_H

#include <SupportDefs.h>

namespace BPrivate {

status_t StatusFromErrno(int error);

} // namespace BPrivate

#endif // STORAGE_ERRNO_STATUS_H
