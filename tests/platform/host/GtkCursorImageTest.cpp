/*
 * Cursor data to pixels: colours, bit order and the hot spot's byte order.
 */
#include "host/GtkCursorImage.h"

#include <gtest/gtest.h>

namespace {

// A 16 x 16 cursor: row 0 is image+mask in its two leftmost pixels, row 1
// mask only in its rightmost pixel, row 2 image without mask. Hot spot at
// row 5, column 9.
std::array<uint8, 68>
Fixture()
{
	std::array<uint8, 68> data{};
	data[0] = 16;
	data[1] = 1;
	data[2] = 5;
	data[3] = 9;
	uint8* image = data.data() + 4;
	uint8* mask = data.data() + 36;
	image[0] = 0xc0;
	mask[0] = 0xc0;
	mask[3] = 0x01;
	image[4] = 0x80;
	return data;
}


TEST(GtkCursorImageTest, PixelsFollowImageAndMask)
{
	std::array<uint8, 68> data = Fixture();
	GtkCursorImage cursor;
	ASSERT_TRUE(cursor.SetTo(data.data()));
	const auto& p = cursor.Pixels();
	EXPECT_EQ(0xff000000u, p[0]);
	EXPECT_EQ(0xff000000u, p[1]);
	EXPECT_EQ(0u, p[2]);
	EXPECT_EQ(0xffffffffu, p[16 + 15]);
	EXPECT_EQ(0u, p[16 + 14]);
	// Image without mask stays clear.
	EXPECT_EQ(0u, p[32]);
	// Byte 2 is the row (y), byte 3 the column (x).
	EXPECT_EQ(9, cursor.HotX());
	EXPECT_EQ(5, cursor.HotY());
}


TEST(GtkCursorImageTest, RefusesOtherFormats)
{
	std::array<uint8, 68> data = Fixture();
	GtkCursorImage cursor;
	data[0] = 32;
	EXPECT_FALSE(cursor.SetTo(data.data()));
	data[0] = 16;
	data[1] = 8;
	EXPECT_FALSE(cursor.SetTo(data.data()));
	EXPECT_FALSE(cursor.SetTo(nullptr));
}

} // namespace
