/*
 * The platform's own archivable classes: their Instantiate functions are
 * found by name even when the program does not export its symbols.
 */
#ifndef SUPPORT_ARCHIVABLE_PRIVATE_H
#define SUPPORT_ARCHIVABLE_PRIVATE_H

#include <Archivable.h>

namespace BPrivate {

// Registers a class of the platform; called while statics are constructed.
struct BuiltInArchivable {
	BuiltInArchivable(const char* className, instantiation_func function);
};

} // namespace BPrivate

#endif // SUPPORT_ARCHIVABLE_PRIVATE_H
