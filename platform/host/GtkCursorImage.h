/*
 * GtkCursorImage: the platform's 68-byte cursor data as premultiplied ARGB
 * pixels, ready for a cairo image surface.
 */
#ifndef GTK_CURSOR_IMAGE_H
#define GTK_CURSOR_IMAGE_H

#include <array>

#include <SupportDefs.h>


class GtkCursorImage {
public:
	static const int kSize = 16;

	// Fails (returns false) unless the data describe a 16 x 16 cursor of
	// one bit per pixel; the data must then hold 68 bytes.
	bool SetTo(const uint8* data);

	// Row-major, kSize pixels per row, 0xAARRGGBB premultiplied: black where
	// image and mask are set, white where only the mask is, clear elsewhere.
	const std::array<uint32, kSize * kSize>&
	Pixels() const
	{
		return pixels;
	}
	int
	HotX() const
	{
		return hotX;
	}
	int
	HotY() const
	{
		return hotY;
	}

private:
	std::array<uint32, kSize * kSize> pixels{};
	int hotX = 0;
	int hotY = 0;
};

#endif // GTK_CURSOR_IMAGE_H
