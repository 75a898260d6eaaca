/*
 * Whole-file replacement that never leaves a truncated file: the new bytes
 * go to a fresh file in the same folder, are flushed to the disk and then
 * renamed over the old name. Whatever fails, and whenever the process dies,
 * the name holds either the old content or the new one.
 */
#ifndef IATOMIC_WRITE_H
#define IATOMIC_WRITE_H

#include <SupportDefs.h>

class BMessage;


// Replaces the file at path by size bytes of data. A link at path is
// followed to the regular file it names, which is replaced in its own
// folder while the link stays. The new file takes the old one's
// permissions (0644 when there was none) and, as far as they can be
// copied, its attributes. Refused, changing nothing: a folder, device,
// pipe or socket, a link that names nothing, a file of several names, a
// file of another user or one its mode keeps from being written. B_OK once
// the new content is in place; otherwise the status of the failing step,
// with the old file untouched and the temporary file removed.
status_t i_write_atomically(const char* path, const void* data, size_t size);

// Flattens message and replaces the file at path by it, as above. A message
// that cannot be flattened writes nothing.
status_t i_store_message(const char* path, const BMessage& message);

#endif // IATOMIC_WRITE_H
