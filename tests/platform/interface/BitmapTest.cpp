/*
 * Bitmaps: layout of the bits, the 8-bit palette, views drawing into a
 * bitmap offscreen, drawing bitmaps into windows in the drawing modes, and
 * images found by name.
 */
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cairo.h>

#include <Bitmap.h>
#include <Screen.h>
#include <TranslationUtils.h>
#include <View.h>
#include <Window.h>

#include "interface/ResourceRegistry.h"
#include "ScreenTestSupport.h"
#include "TestSupport.h"

using namespace screentest;

namespace {

uint8*
PixelOf(BBitmap* bitmap, int32 x, int32 y)
{
	return (uint8*)bitmap->Bits() + y * bitmap->BytesPerRow() + x * 4;
}


class DrawBitmapView : public BView {
public:
	DrawBitmapView(
		BBitmap* image, drawing_mode how, source_alpha source = B_PIXEL_ALPHA)
		: BView(BRect(0, 0, 99, 29), "bitmap", B_FOLLOW_NONE, B_WILL_DRAW),
		  bitmap(image),
		  mode(how),
		  sourceAlpha(source)
	{
	}

	virtual void
	Draw(BRect) override
	{
		SetDrawingMode(mode);
		SetBlendingMode(sourceAlpha, B_ALPHA_OVERLAY);
		SetHighColor(0, 0, 0, 128);
		DrawBitmap(bitmap, BPoint(10, 10));
		// Scaled to twice its size.
		DrawBitmap(bitmap, bitmap->Bounds(), BRect(50, 10, 57, 13));
	}

	BBitmap* bitmap;
	drawing_mode mode;
	source_alpha sourceAlpha;
};

} // namespace


TEST(BitmapTest, BitsAreLaidOutByRows)
{
	struct Case {
		color_space space;
		BRect bounds;
		int32 bytesPerRow;
	} cases[] = {
		{B_RGB32, BRect(0, 0, 9, 4), 40},
		{B_RGBA32, BRect(0, 0, 0, 0), 4},
		// 8-bit rows are padded to four bytes.
		{B_CMAP8, BRect(0, 0, 15, 15), 16},
		{B_CMAP8, BRect(0, 0, 4, 1), 8},
		{B_GRAY8, BRect(0, 0, 2, 2), 4},
	};
	for (const Case& c : cases) {
		BBitmap bitmap(c.bounds, c.space);
		ASSERT_EQ(bitmap.InitCheck(), B_OK);
		EXPECT_EQ(bitmap.Bounds(), c.bounds);
		EXPECT_EQ(bitmap.ColorSpace(), c.space);
		EXPECT_EQ(bitmap.BytesPerRow(), c.bytesPerRow);
		EXPECT_EQ(bitmap.BitsLength(),
			c.bytesPerRow * (c.bounds.IntegerHeight() + 1));
	}
	BBitmap invalid(BRect(0, 0, -1, -1), B_RGB32);
	EXPECT_NE(invalid.InitCheck(), B_OK);

	BBitmap white(BRect(0, 0, 3, 3), B_BITMAP_CLEAR_TO_WHITE, B_RGB32);
	const uint8* bits = (const uint8*)white.Bits();
	for (int32 i = 0; i < white.BitsLength(); i++)
		ASSERT_EQ(bits[i], 0xff);
}


TEST(BitmapTest, ThePaletteHasItsTransparentEntry)
{
	const color_map* map = system_colors();
	ASSERT_NE(map, nullptr);
	EXPECT_TRUE(
		map->color_list[B_TRANSPARENT_MAGIC_CMAP8] == B_TRANSPARENT_COLOR);
	rgb_color black = {0, 0, 0, 255};
	rgb_color white = {255, 255, 255, 255};
	EXPECT_TRUE(map->color_list[0] == black);
	BScreen screen;
	// Every opaque entry maps back to itself (or an equal colour), and the
	// palette that drawing uses is the colour map's.
	for (int32 i = 0; i < 255; i++) {
		rgb_color c = map->color_list[i];
		uint8 index = screen.IndexForColor(c);
		EXPECT_TRUE(map->color_list[index] == c) << i;
		EXPECT_TRUE(screen.ColorForIndex((uint8)i) == c) << i;
	}
	EXPECT_TRUE(screen.ColorForIndex(screen.IndexForColor(white)) == white);
	EXPECT_EQ(
		screen.IndexForColor(B_TRANSPARENT_COLOR), B_TRANSPARENT_MAGIC_CMAP8);

	// CMAP8 data into a 32-bit bitmap: the palette's colours, and the
	// transparent index as the transparent magic colour.
	BBitmap bitmap(BRect(0, 0, 1, 0), B_RGBA32);
	uint8 indices[2] = {0, B_TRANSPARENT_MAGIC_CMAP8};
	bitmap.SetBits(indices, 2, 0, B_CMAP8);
	uint8* pixel = PixelOf(&bitmap, 0, 0);
	EXPECT_EQ(pixel[0] | pixel[1] | pixel[2], 0);
	EXPECT_EQ(pixel[3], 255);
	pixel = PixelOf(&bitmap, 1, 0);
	EXPECT_EQ(pixel[3], 0);
}


TEST(BitmapTest, ViewsDrawIntoTheBitmap)
{
	BBitmap bitmap(BRect(0, 0, 39, 19), B_RGBA32, true);
	ASSERT_EQ(bitmap.InitCheck(), B_OK);
	BView* view = new BView(bitmap.Bounds(), "drawer", 0, 0);
	bitmap.AddChild(view);
	EXPECT_EQ(bitmap.CountChildren(), 1);
	EXPECT_EQ(bitmap.FindView("drawer"), view);

	ASSERT_TRUE(bitmap.Lock());
	// Transparent everywhere, then half-transparent red composited on it,
	// then an opaque blue square.
	view->SetHighColor(B_TRANSPARENT_32_BIT);
	view->FillRect(view->Bounds());
	view->SetDrawingMode(B_OP_ALPHA);
	view->SetHighColor(255, 0, 0, 128);
	view->SetBlendingMode(B_CONSTANT_ALPHA, B_ALPHA_COMPOSITE);
	view->FillRect(BRect(0, 0, 9, 9));
	view->SetDrawingMode(B_OP_COPY);
	view->SetHighColor(0, 0, 255);
	view->FillRect(BRect(20, 0, 29, 9));
	view->Sync();
	bitmap.Unlock();

	uint8* clear = PixelOf(&bitmap, 35, 15);
	EXPECT_EQ(clear[3], 0);
	uint8* red = PixelOf(&bitmap, 5, 5);
	EXPECT_NEAR(red[3], 128, 1);
	EXPECT_EQ(red[2], 255);
	EXPECT_EQ(red[1], 0);
	uint8* blue = PixelOf(&bitmap, 25, 5);
	EXPECT_EQ(blue[0], 255);
	EXPECT_EQ(blue[2], 0);
	EXPECT_EQ(blue[3], 255);
	// The bitmap deletes its views with itself (checked by the sanitizers).
}


TEST(BitmapTest, DrawingABitmapHonoursTheMode)
{
	// A 4 × 2 bitmap: red, the transparent magic colour, green with half
	// alpha, blue.
	BBitmap* bitmap = new BBitmap(BRect(0, 0, 3, 1), B_RGBA32);
	const uint8 row[16] = {
		0, 0, 255, 255, 0x77, 0x74, 0x77, 0, 0, 255, 0, 128, 255, 0, 0, 255};
	for (int32 y = 0; y < 2; y++)
		memcpy((uint8*)bitmap->Bits() + y * bitmap->BytesPerRow(), row, 16);

	struct Case {
		drawing_mode mode;
		source_alpha source;
		rgb_color magic;
		rgb_color half;
	} cases[] = {
		{B_OP_COPY, B_PIXEL_ALPHA, Color(0x77, 0x74, 0x77), Color(0, 255, 0)},
		{B_OP_OVER, B_PIXEL_ALPHA, Color(255, 255, 255), Color(0, 255, 0)},
		{B_OP_ALPHA, B_PIXEL_ALPHA, Color(255, 255, 255), Color(127, 255, 127)},
	};
	for (const Case& c : cases) {
		ShownWindow shown(BRect(100, 100, 199, 129), [&](BWindow* window) {
			window->AddChild(new DrawBitmapView(bitmap, c.mode, c.source));
		});
		rgb_color red = shown.Pixel(10, 10);
		EXPECT_TRUE(red == Color(255, 0, 0)) << c.mode << Describe(red);
		rgb_color magic = shown.Pixel(11, 11);
		EXPECT_TRUE(magic == c.magic) << c.mode << Describe(magic);
		rgb_color half = shown.Pixel(12, 10);
		EXPECT_NEAR(half.red, c.half.red, 2) << c.mode;
		EXPECT_NEAR(half.green, c.half.green, 2) << c.mode;
		EXPECT_TRUE(shown.Pixel(13, 11) == Color(0, 0, 255)) << c.mode;
		EXPECT_TRUE(shown.Pixel(14, 10) == Color(255, 255, 255)) << c.mode;
		// Scaled: each source pixel covers 2 × 2.
		EXPECT_TRUE(shown.Pixel(51, 11) == Color(255, 0, 0)) << c.mode;
		EXPECT_TRUE(shown.Pixel(57, 13) == Color(0, 0, 255)) << c.mode;
		EXPECT_TRUE(shown.Pixel(58, 13) == Color(255, 255, 255)) << c.mode;
	}
	delete bitmap;
}


TEST(BitmapTest, GetBitmapFindsAFileFirstThenAResource)
{
	static const uint8 kBits[8] = {0, 0, 255, 255, 0, 255, 0, 255};
	BPrivate::ResourceRegistry::Add(
		{"TestImage", 2, 1, B_RGBA32, kBits, sizeof(kBits)});

	// Only the resource.
	BBitmap* fromResource = BTranslationUtils::GetBitmap("TestImage");
	ASSERT_NE(fromResource, nullptr);
	EXPECT_EQ(fromResource->Bounds(), BRect(0, 0, 1, 0));
	EXPECT_EQ(memcmp(fromResource->Bits(), kBits, 8), 0);
	delete fromResource;

	// A PNG file of the same name, in the current folder, comes first.
	kstest::TempDir dir("images");
	char oldFolder[4096];
	ASSERT_NE(getcwd(oldFolder, sizeof(oldFolder)), nullptr);
	ASSERT_EQ(chdir(dir.Path().c_str()), 0);
	cairo_surface_t* png =
		cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 3, 2);
	cairo_t* cr = cairo_create(png);
	cairo_set_source_rgba(cr, 0, 0, 1, 1);
	cairo_paint(cr);
	cairo_destroy(cr);
	ASSERT_EQ(
		cairo_surface_write_to_png(png, "TestImage"), CAIRO_STATUS_SUCCESS);
	cairo_surface_destroy(png);
	BBitmap* fromFile = BTranslationUtils::GetBitmap("TestImage");
	// A file that is no image is passed over.
	FILE* junk = fopen("Junk", "w");
	fputs("not an image", junk);
	fclose(junk);
	BBitmap* fromJunk = BTranslationUtils::GetBitmap("Junk");
	// A few bytes announcing an image of 40 gigabytes, and a pipe, which
	// must not make the reader wait for a writer.
	static const unsigned char kHuge[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a,
		'\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 1, 0x86, 0xa0, 0, 1, 0x86,
		0xa0, 8, 6, 0, 0, 0, 0, 0, 0, 0};
	FILE* huge = fopen("Huge", "w");
	fwrite(kHuge, 1, sizeof(kHuge), huge);
	fclose(huge);
	BBitmap* fromHuge = BTranslationUtils::GetBitmap("Huge");
	ASSERT_EQ(mkfifo("Pipe", 0644), 0);
	BBitmap* fromPipe = BTranslationUtils::GetBitmap("Pipe");
	ASSERT_EQ(chdir(oldFolder), 0);
	EXPECT_EQ(fromHuge, nullptr);
	EXPECT_EQ(fromPipe, nullptr);

	ASSERT_NE(fromFile, nullptr);
	EXPECT_EQ(fromFile->Bounds(), BRect(0, 0, 2, 1));
	EXPECT_EQ(fromFile->ColorSpace(), B_RGBA32);
	const uint8* pixel = (const uint8*)fromFile->Bits();
	EXPECT_EQ(pixel[0], 255);
	EXPECT_EQ(pixel[2], 0);
	EXPECT_EQ(pixel[3], 255);
	delete fromFile;
	EXPECT_EQ(fromJunk, nullptr);
	EXPECT_EQ(BTranslationUtils::GetBitmap("NoSuchImage"), nullptr);
	EXPECT_EQ(BTranslationUtils::GetBitmap((const char*)NULL), nullptr);
}
