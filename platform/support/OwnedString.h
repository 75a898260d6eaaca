/*
 * The C strings the kits keep a copy of: labels, texts and names set
 * through calls such as SetLabel.
 */
#ifndef SUPPORT_OWNED_STRING_H
#define SUPPORT_OWNED_STRING_H

#include <stdlib.h>
#include <string.h>

namespace BPrivate {

// Replaces owned (malloc'ed, or NULL) with a copy of text (NULL for none);
// false when owned already held that text, which then stays as it was.
// The copy is made first, so text may be owned itself.
inline bool
set_owned_string(char*& owned, const char* text)
{
	if (text != nullptr && owned != nullptr && strcmp(text, owned) == 0)
		return false;
	char* copy = text != nullptr ? strdup(text) : nullptr;
	free(owned);
	owned = copy;
	return true;
}

} // namespace BPrivate

#endif // SUPPORT_OWNED_STRING_H
