/*
 * The user's picture for the replicant's icon: read small, and refused
 * when its dimensions would take far more memory than an icon needs,
 * however small its file is.
 */
#include <zlib.h>

#include <string>

#include <gtest/gtest.h>

#include "Picture.h"
#include "TestSupport.h"

namespace {

void
Chunk(std::string* png, const char* type, const std::string& data)
{
	unsigned length = data.size();
	for (int shift = 24; shift >= 0; shift -= 8)
		*png += (char)(length >> shift);
	std::string body = std::string(type, 4) + data;
	*png += body;
	uLong crc = crc32(0, (const Bytef*)body.data(), body.size());
	for (int shift = 24; shift >= 0; shift -= 8)
		*png += (char)(crc >> shift);
}


// A valid black-and-white PNG of the given size, all pixels black: its
// rows compress to almost nothing.
std::string
BlackPng(unsigned width, unsigned height)
{
	std::string header;
	for (unsigned value : {width, height}) {
		for (int shift = 24; shift >= 0; shift -= 8)
			header += (char)(value >> shift);
	}
	header += std::string("\x01\x00\x00\x00\x00", 5);
	std::string row(1 + (width + 7) / 8, '\0');
	std::string raw;
	raw.reserve(row.size() * height);
	for (unsigned y = 0; y < height; y++)
		raw += row;
	std::string packed(compressBound(raw.size()), '\0');
	uLongf packedSize = packed.size();
	compress2((Bytef*)packed.data(), &packedSize, (const Bytef*)raw.data(),
		raw.size(), 9);
	packed.resize(packedSize);
	std::string png("\x89PNG\r\n\x1a\n", 8);
	Chunk(&png, "IHDR", header);
	Chunk(&png, "IDAT", packed);
	Chunk(&png, "IEND", "");
	return png;
}

} // namespace


TEST(UserPicture, IsReadSmallAndRefusedWhenItsPixelsWouldNotFit)
{
	kstest::TempDir dir("picture");
	struct Case {
		const char* what;
		std::string bytes;
		// The size it is read at; 0 when it is refused.
		int width;
		int height;
	};
	const Case cases[] = {
		{"a small picture", BlackPng(64, 32), 256, 128},
		{"a large photo's size", BlackPng(6000, 4000), 256, 171},
		// 49 million pixels, 196 MB decoded, from a file of some kilobytes.
		{"absurd dimensions", BlackPng(7000, 7000), 0, 0},
		{"no picture", "not a picture at all", 0, 0},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		std::string path = dir / "picture";
		kstest::WriteBytes(path, c.bytes, 0644);
		GdkPixbuf* picture = kestrane::LoadUserPicture(path.c_str());
		if (c.width == 0) {
			EXPECT_EQ(picture, nullptr);
		} else {
			ASSERT_NE(picture, nullptr);
			EXPECT_EQ(gdk_pixbuf_get_width(picture), c.width);
			EXPECT_EQ(gdk_pixbuf_get_height(picture), c.height);
		}
		if (picture != nullptr)
			g_object_unref(picture);
	}
	EXPECT_EQ(kestrane::LoadUserPicture(dir.Path().c_str()), nullptr);
}
