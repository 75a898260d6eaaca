/*
 * What the window kit needs from bitmaps that accept views.
 */
#ifndef INTERFACE_BITMAP_PRIVATE_H
#define INTERFACE_BITMAP_PRIVATE_H

#include <SupportDefs.h>

class BBitmap;

namespace BPrivate {

// Stores a premultiplied cairo ARGB pixel as the four bytes (blue, green,
// red, alpha) of a bitmap, whose colours are not premultiplied.
void store_unpremultiplied(uint32 argb, uint8* bgra);

struct BitmapAccess {
	// Copies what the views drew (premultiplied) into the bitmap's bits,
	// when anything changed since the last copy.
	static void CopyOut(BBitmap* bitmap);
};

} // namespace BPrivate

#endif // INTERFACE_BITMAP_PRIVATE_H
