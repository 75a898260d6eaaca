/*
 * The picture the user names for the replicant's icon ("ks_image"), read
 * as the icon needs it: it is never shown larger than a tray slot, so a
 * file of absurd dimensions is refused instead of being decoded whole.
 */
#ifndef REPLICANT_PICTURE_H
#define REPLICANT_PICTURE_H

#include <gdk-pixbuf/gdk-pixbuf.h>

namespace kestrane {

// Larger files, or pictures of more pixels, are not read: decoding one
// takes four bytes a pixel, whatever the file's size (a 48 KB image of
// 20,000 x 20,000 pixels would take 1.6 GB).
const goffset kMaxPictureBytes = 32 * 1024 * 1024;
const gint64 kMaxPicturePixels = 40 * 1000 * 1000;
// The side the picture is kept at: ample for every icon size.
const int kPictureSide = 256;

// The picture in the regular file at hostPath, at most kPictureSide on its
// longer side, with its proportions; NULL when the file is no readable
// picture or too large. The caller owns the result.
GdkPixbuf* LoadUserPicture(const char* hostPath);

} // namespace kestrane

#endif // REPLICANT_PICTURE_H
