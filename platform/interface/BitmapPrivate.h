/*
 * What the window kit needs from bitmaps that accept views.
 */
#ifndef INTERFACE_BITMAP_PRIVATE_H
#define INTERFACE_BITMAP_PRIVATE_H

class BBitmap;

namespace BPrivate {

struct BitmapAccess {
	// Copies what the views drew (premultiplied) into the bitmap's bits,
	// when anything changed since the last copy.
	static void CopyOut(BBitmap* bitmap);
};

} // namespace BPrivate

#endif // INTERFACE_BITMAP_PRIVATE_H
