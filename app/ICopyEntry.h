/*
 * Copying one file-system entry (a file, a folder or a link) to a new path,
 * with its attributes. A folder is copied without its contents; a link is
 * copied as a link holding the same text.
 */
#ifndef ICOPY_ENTRY_H
#define ICOPY_ENTRY_H

#include <SupportDefs.h>

class BEntry;

// Neither path's last link is followed. Copying an entry onto itself copies
// nothing and succeeds; an entry that is neither a file, a folder nor a
// link (an absent one, say) gives B_ERROR.
status_t i_copy_entry(const char* source, const char* target);

// The target file is emptied and rewritten. When the source cannot be
// opened, its InitCheck status is the result and the target is left alone;
// when the target cannot be opened, the target's status.
status_t i_copy_file(BEntry* source, BEntry* target);
status_t i_copy_dir(BEntry* source, BEntry* target);
status_t i_copy_link(BEntry* source, BEntry* target);

// Each attribute replaces the target's attribute of that name; the target's
// other attributes stay. An empty source attribute removes the target's.
// The first failing attribute's status is the result; the others are still
// copied.
status_t i_copy_attrs(BEntry* source, BEntry* target);

#endif // ICOPY_ENTRY_H
