/*
 * Bitmap views: a picture at its natural size, a white square when the
 * picture is missing.
 */
#include "IBitmapView.h"

#include <gtest/gtest.h>

#include <cairo.h>
#include <unistd.h>

#include <Bitmap.h>

#include "LayoutTestSupport.h"

KSTEST_VIEW_APP();


TEST(IBitmapView, MissingPictureIsAWhite32By32Square)
{
	IBitmapView view("no such picture", 0);
	ILayoutPrefs prefs = view.CalcLayout();
	EXPECT_EQ(prefs.minWidth, 32);
	EXPECT_EQ(prefs.maxWidth, 32);
	EXPECT_EQ(prefs.minHeight, 32);
	EXPECT_EQ(prefs.maxHeight, 32);

	const BBitmap* bitmap = view.Bitmap();
	ASSERT_NE(bitmap, nullptr);
	const uint8* bits = static_cast<const uint8*>(bitmap->Bits());
	ASSERT_NE(bits, nullptr);
	int32 row = bitmap->BytesPerRow();
	for (int32 y = 0; y < 32; y += 31) {
		for (int32 x = 0; x < 32; x += 31) {
			const uint8* pixel = bits + y * row + x * 4;
			EXPECT_EQ(pixel[0], 255);
			EXPECT_EQ(pixel[1], 255);
			EXPECT_EQ(pixel[2], 255);
		}
	}
}


TEST(IBitmapView, PictureFileKeepsItsSize)
{
	// The picture is looked up as a file relative to the current folder
	// first.
	kstest::TempDir folder("bitmap");
	cairo_surface_t* surface =
		cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 25);
	ASSERT_EQ(cairo_surface_write_to_png(surface, (folder / "Picture").c_str()),
		CAIRO_STATUS_SUCCESS);
	cairo_surface_destroy(surface);

	char previous[4096];
	ASSERT_NE(getcwd(previous, sizeof(previous)), nullptr);
	ASSERT_EQ(chdir(folder.Path().c_str()), 0);
	IBitmapView view("Picture", 1);
	ASSERT_EQ(chdir(previous), 0);

	ILayoutPrefs prefs = view.CalcLayout();
	EXPECT_EQ(prefs.minWidth, 40);
	EXPECT_EQ(prefs.maxWidth, 40);
	EXPECT_EQ(prefs.minHeight, 25);
	EXPECT_EQ(prefs.maxHeight, 25);
	EXPECT_EQ(prefs.weight, 1);
	// Drawn over whatever is behind it, never erased first.
	EXPECT_EQ(view.ViewColor(), B_TRANSPARENT_32_BIT);
}
