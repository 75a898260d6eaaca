/*
 * MIME types of files: the icon sizes and the limits of a type string.
 */
#ifndef MIME_H
#define MIME_H

#include <StorageDefs.h>
#include <SupportDefs.h>

enum icon_size { B_LARGE_ICON = 32, B_MINI_ICON = 16 };

#endif // MIME_H
