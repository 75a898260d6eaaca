/*
 * BTranslationUtils::GetBitmap: an image file of that name first (PNG),
 * then the compiled-in image resource of that name.
 */
#include <TranslationUtils.h>

#include <string.h>
#include <sys/stat.h>

#include <string>

#include <cairo.h>

#include <Bitmap.h>
#include <SafeFile.h>
#include <TypeConstants.h>

#include "interface/BitmapPrivate.h"
#include "interface/ResourceRegistry.h"

using BPrivate::ImageResource;
using BPrivate::ResourceRegistry;

namespace {


// An image file is a regular file of a size and pixel count an icon or a
// logo can have: a small file may announce an image of gigabytes.
const off_t kMaxImageFileSize = 16 * 1024 * 1024;
// The side limit alone is not enough: 8192 by 8192 would be 67108864 pixels, four times
// kMaxImagePixels. At the full width of 8192 at most 2048 rows pass.
const uint32 kMaxImageSide = 8192;
const uint64 kMaxImagePixels = 16 * 1024 * 1024;


// The read state handed to cairo as its closure. The string is borrowed and must outlive the
// decoding; position never passes its size.
struct PNGBytes {
	const std::string* data;
	size_t position;
};


// Hands cairo exactly the bytes it asks for or fails without moving on. As position never exceeds
// the size, the subtraction cannot wrap around.
cairo_status_t
ReadPNGBytes(void* closure, unsigned char* out, unsigned int length)
{
	PNGBytes* bytes = (PNGBytes*)closure;
	if (length > bytes->data->size() - bytes->position)
		return CAIRO_STATUS_READ_ERROR;
	memcpy(out, bytes->data->data() + bytes->position, length);
	bytes->position += length;
	return CAIRO_STATUS_SUCCESS;
}


// The size the PNG header announces, checked before anything is decoded.
bool
PNGSizeIsSane(const std::string& data)
{
	static const unsigned char kSignature[8] = {
		0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
	// The 24 bytes are the signature (8), the chunk length (4), the chunk type (4), and width and
	// height (4 each). The size is tested first, so that the comparisons stay inside the data.
	if (data.size() < 24 || memcmp(data.data(), kSignature, 8) != 0
		|| memcmp(data.data() + 12, "IHDR", 4) != 0)
		return false;
	const unsigned char* p = (const unsigned char*)data.data() + 16;
	// PNG stores numbers with the high byte first: 0, 0, 1, 0 gives 256.
	uint32 width =
		(uint32)p[0] << 24 | (uint32)p[1] << 16 | (uint32)p[2] << 8 | p[3];
	uint32 height =
		(uint32)p[4] << 24 | (uint32)p[5] << 16 | (uint32)p[6] << 8 | p[7];
	return width > 0 && height > 0 && width <= kMaxImageSide
		&& height <= kMaxImageSide && (uint64)width * height <= kMaxImagePixels;
}

} // namespace


// Returns a new bitmap that the caller owns, or NULL when reading, checking, decoding or
// allocating fails. Each exit after decoding destroys the surface.
static BBitmap*
BitmapFromPNG(const char* path)
{
	std::string data;
	if (BPrivate::ReadRegularFile(path, kMaxImageFileSize, &data) != B_OK
		|| !PNGSizeIsSane(data))
		return NULL;
	PNGBytes bytes = {&data, 0};
	cairo_surface_t* surface =
		cairo_image_surface_create_from_png_stream(ReadPNGBytes, &bytes);
	// Cairo reports failure through a surface in an error state, not through NULL, so the status
	// is asked and the surface still destroyed.
	if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
		cairo_surface_destroy(surface);
		return NULL;
	}
	int width = cairo_image_surface_get_width(surface);
	int height = cairo_image_surface_get_height(surface);
	cairo_format_t format = cairo_image_surface_get_format(surface);
	if (width <= 0 || height <= 0
		|| (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24)) {
		cairo_surface_destroy(surface);
		return NULL;
	}
	BBitmap* bitmap = new BBitmap(BRect(0, 0, width - 1, height - 1), B_RGBA32);
	if (!bitmap->IsValid()) {
		delete bitmap;
		cairo_surface_destroy(surface);
		return NULL;
	}
	cairo_surface_flush(surface);
	const uint8* in = cairo_image_surface_get_data(surface);
	int stride = cairo_image_surface_get_stride(surface);
	uint8* out = (uint8*)bitmap->Bits();
	int32 outStride = bitmap->BytesPerRow();
	for (int y = 0; y < height; y++) {
		// Rows are found through each side's own stride, since either may pad its rows.
		const uint32* row = (const uint32*)(in + y * stride);
		uint8* target = out + y * outStride;
		for (int x = 0; x < width; x++) {
			// A surface without alpha is opaque; its top byte means nothing.
			uint32 value =
				format == CAIRO_FORMAT_ARGB32 ? row[x] : row[x] | 0xff000000u;
			// Cairo keeps ARGB32 colours multiplied by their alpha: half-transparent full red
			// arrives as 0x80800000.
			BPrivate::store_unpremultiplied(value, target + x * 4);
		}
	}
	cairo_surface_destroy(surface);
	return bitmap;
}


// Copies a registered image into a new bitmap of the caller's, in the colour space the resource
// names.
static BBitmap*
BitmapFromResource(const char* name)
{
	ImageResource image;
	if (!ResourceRegistry::Find(name, &image) || image.width <= 0
		|| image.height <= 0)
		return NULL;
	BBitmap* bitmap = new BBitmap(
		BRect(0, 0, image.width - 1, image.height - 1), image.space);
	if (!bitmap->IsValid()) {
		delete bitmap;
		return NULL;
	}
	// Never read past the registered bytes, however the sizes disagree.
	size_t length = image.length;
	if (length > (size_t)bitmap->BitsLength())
		length = bitmap->BitsLength();
	memcpy(bitmap->Bits(), image.bits, length);
	return bitmap;
}


BBitmap*
BTranslationUtils::GetBitmap(const char* name, BTranslatorRoster* roster)
{
	if (name == NULL)
		return NULL;
	BBitmap* bitmap = GetBitmapFile(name, roster);
	if (bitmap != NULL)
		return bitmap;
	return BitmapFromResource(name);
}


// Looks only among the compiled-in resources; a file of that name is not tried here.
BBitmap*
BTranslationUtils::GetBitmap(uint32 type, const char* name, BTranslatorRoster*)
{
	if (name == NULL || type != B_TRANSLATOR_BITMAP)
		return NULL;
	return BitmapFromResource(name);
}


BBitmap*
BTranslationUtils::GetBitmapFile(const char* name, BTranslatorRoster*)
{
	if (name == NULL || name[0] == '\0')
		return NULL;
	return BitmapFromPNG(name);
}
