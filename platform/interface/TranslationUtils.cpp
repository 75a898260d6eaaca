/*
 * BTranslationUtils::GetBitmap: an image file of that name first (PNG),
 * then the compiled-in image resource of that name.
 */
#include <TranslationUtils.h>

#include <string.h>
#include <sys/stat.h>

#include <cairo.h>

#include <Bitmap.h>
#include <TypeConstants.h>

#include "interface/ResourceRegistry.h"

using BPrivate::ImageResource;
using BPrivate::ResourceRegistry;


static BBitmap*
BitmapFromPNG(const char* path)
{
	struct stat info;
	if (stat(path, &info) != 0 || !S_ISREG(info.st_mode))
		return NULL;
	cairo_surface_t* surface = cairo_image_surface_create_from_png(path);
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
		const uint32* row = (const uint32*)(in + y * stride);
		uint8* target = out + y * outStride;
		for (int x = 0; x < width; x++) {
			uint32 value = row[x];
			uint32 a = format == CAIRO_FORMAT_ARGB32 ? value >> 24 : 255;
			uint32 r = (value >> 16) & 0xff;
			uint32 g = (value >> 8) & 0xff;
			uint32 b = value & 0xff;
			// The bitmap's colours are not premultiplied.
			if (a != 0 && a != 255) {
				r = (r * 255 + a / 2) / a;
				g = (g * 255 + a / 2) / a;
				b = (b * 255 + a / 2) / a;
			}
			target[x * 4] = (uint8)(b > 255 ? 255 : b);
			target[x * 4 + 1] = (uint8)(g > 255 ? 255 : g);
			target[x * 4 + 2] = (uint8)(r > 255 ? 255 : r);
			target[x * 4 + 3] = (uint8)a;
		}
	}
	cairo_surface_destroy(surface);
	return bitmap;
}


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
