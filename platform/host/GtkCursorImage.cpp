/*
 * GtkCursorImage: the platform's 68-byte cursor data as ARGB pixels.
 */
#include "host/GtkCursorImage.h"


namespace {

const int kImageOffset = 4;
const int kMaskOffset = kImageOffset + 2 * GtkCursorImage::kSize;
const uint32 kBlack = 0xff000000;
const uint32 kWhite = 0xffffffff;

} // namespace


bool
GtkCursorImage::SetTo(const uint8* data)
{
	if (data == nullptr || data[0] != kSize || data[1] != 1)
		return false;

	// Byte 2 is the hot spot's row, byte 3 its column.
	hotY = data[2] < kSize ? data[2] : kSize - 1;
	hotX = data[3] < kSize ? data[3] : kSize - 1;
	for (int y = 0; y < kSize; y++) {
		uint16 image =
			(data[kImageOffset + 2 * y] << 8) | data[kImageOffset + 2 * y + 1];
		uint16 mask =
			(data[kMaskOffset + 2 * y] << 8) | data[kMaskOffset + 2 * y + 1];
		for (int x = 0; x < kSize; x++) {
			// The high bit is the leftmost pixel.
			uint16 bit = 0x8000 >> x;
			uint32 pixel = 0;
			if ((mask & bit) != 0)
				pixel = (image & bit) != 0 ? kBlack : kWhite;
			pixels[y * kSize + x] = pixel;
		}
	}
	return true;
}
