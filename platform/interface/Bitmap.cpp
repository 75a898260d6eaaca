/*
 * BBitmap: pixels in memory; with B_BITMAP_ACCEPTS_VIEWS also a private
 * offscreen window whose views draw into a premultiplied copy of the
 * pixels, copied back on Sync, Unlock and Bits.
 */
#include <Bitmap.h>

#include <stdlib.h>
#include <string.h>

#include <View.h>
#include <Window.h>

#include "interface/BitmapPrivate.h"
#include "interface/SystemPalette.h"
#include "interface/WindowData.h"
#include "interface/WindowPrivate.h"

using BPrivate::WindowAccess;


// Keeps pixels in a plain buffer and, for bitmaps that accept views, a second premultiplied cairo
// surface on which an offscreen window draws. CopyIn refreshes the surface after Init, SetBits or
// ImportBits has changed the buffer; CopyOut brings drawing back on Bits, Unlock or BitmapAccess,
// and only while the window's bitmapDirty flag is set. The init field holds the outcome of
// construction, and the methods that write pixels test it first.
struct BBitmap::Data {
	BRect bounds;
	uint32 flags = 0;
	color_space space = B_NO_COLOR_SPACE;
	int32 bytesPerRow = 0;
	int32 width = 0;
	int32 height = 0;
	uint8* bits = nullptr;
	int32 length = 0;
	status_t init = B_NO_INIT;

	BWindow* window = nullptr;
	cairo_surface_t* surface = nullptr;
	int32 lockCount = 0;

	// Bits into the premultiplied surface the views draw on.
	void
	CopyIn()
	{
		if (surface == nullptr)
			return;
		// Cairo requires a flush before its pixels are accessed directly, and mark_dirty after
		// they have been changed.
		cairo_surface_flush(surface);
		uint8* out = cairo_image_surface_get_data(surface);
		int stride = cairo_image_surface_get_stride(surface);
		for (int32 y = 0; y < height; y++) {
			const uint8* in = bits + y * bytesPerRow;
			uint32* target = (uint32*)(out + y * stride);
			for (int32 x = 0; x < width; x++) {
				const uint8* px = in + x * 4;
				// The fourth byte of B_RGB32 is ignored and the pixel taken as opaque. With
				// B_RGBA32, red 200 at alpha 128 becomes 200 * 128 / 255 = 100.
				uint32 a = space == B_RGBA32 ? px[3] : 255;
				target[x] = (a << 24) | ((px[2] * a / 255) << 16)
					| ((px[1] * a / 255) << 8) | (px[0] * a / 255);
			}
		}
		cairo_surface_mark_dirty(surface);
	}

	// Returns early when nothing was drawn since the last copy. Without that test each call of
	// Bits would overwrite pixels that a caller had written straight into the buffer.
	void
	CopyOut()
	{
		if (surface == nullptr)
			return;
		auto* windowData = WindowAccess::DataOf(window);
		if (!windowData->bitmapDirty)
			return;
		windowData->bitmapDirty = false;
		cairo_surface_flush(surface);
		const uint8* in = cairo_image_surface_get_data(surface);
		int stride = cairo_image_surface_get_stride(surface);
		for (int32 y = 0; y < height; y++) {
			const uint32* source = (const uint32*)(in + y * stride);
			uint8* target = bits + y * bytesPerRow;
			for (int32 x = 0; x < width; x++) {
				uint8* px = target + x * 4;
				BPrivate::store_unpremultiplied(source[x], px);
				if (space != B_RGBA32)
					px[3] = 255;
			}
		}
	}
};


// Divides by alpha with rounding: a stored 100 at alpha 128 gives (25500 + 64) / 128 = 199, so a
// colour of 200 can come back one lower. Alpha 0 is left unscaled to avoid dividing by zero, and
// 255 needs no scaling. A component larger than its alpha would pass 255, hence the clamps.
void
BPrivate::store_unpremultiplied(uint32 argb, uint8* bgra)
{
	uint32 a = argb >> 24;
	uint32 r = (argb >> 16) & 0xff;
	uint32 g = (argb >> 8) & 0xff;
	uint32 b = argb & 0xff;
	if (a != 0 && a != 255) {
		r = (r * 255 + a / 2) / a;
		g = (g * 255 + a / 2) / a;
		b = (b * 255 + a / 2) / a;
	}
	bgra[0] = (uint8)(b > 255 ? 255 : b);
	bgra[1] = (uint8)(g > 255 ? 255 : g);
	bgra[2] = (uint8)(r > 255 ? 255 : r);
	bgra[3] = (uint8)a;
}


void
BPrivate::BitmapAccess::CopyOut(BBitmap* bitmap)
{
	if (bitmap != NULL)
		bitmap->data->CopyOut();
}


BBitmap::BBitmap(
	BRect bounds, uint32 flags, color_space space, int32 bytesPerRow, screen_id)
	: data(new Data)
{
	Init(bounds, flags, space, bytesPerRow);
}


BBitmap::BBitmap(
	BRect bounds, color_space space, bool acceptsViews, bool needsContiguous)
	: data(new Data)
{
	uint32 flags = (acceptsViews ? B_BITMAP_ACCEPTS_VIEWS : 0)
		| (needsContiguous ? B_BITMAP_IS_CONTIGUOUS : 0);
	Init(bounds, flags, space, B_ANY_BYTES_PER_ROW);
}


BBitmap::BBitmap(const BBitmap* source, bool acceptsViews, bool needsContiguous)
	: data(new Data)
{
	if (source == NULL || !source->IsValid()) {
		data->init = B_BAD_VALUE;
		return;
	}
	uint32 flags = (acceptsViews ? B_BITMAP_ACCEPTS_VIEWS : 0)
		| (needsContiguous ? B_BITMAP_IS_CONTIGUOUS : 0);
	// Passing on the source's row length gives both bitmaps the same layout for ImportBits.
	Init(source->Bounds(), flags, source->ColorSpace(), source->BytesPerRow());
	if (IsValid())
		ImportBits(source);
}


// Fills in data and leaves the result in data->init. Each failure returns early, and the
// destructor copes with whatever was set up by then.
void
BBitmap::Init(BRect bounds, uint32 flags, color_space space, int32 bytesPerRow)
{
	data->bounds = bounds;
	data->flags = flags;
	data->space = space;
	size_t pixelChunk = 0;
	size_t rowAlignment = 0;
	size_t pixelsPerChunk = 0;
	if (!bounds.IsValid()
		|| get_pixel_size_for(
			   space, &pixelChunk, &rowAlignment, &pixelsPerChunk)
			!= B_OK) {
		data->init = B_BAD_VALUE;
		return;
	}
	// Bounds include their last pixel, so 0 to 31 makes 32 columns.
	data->width = bounds.IntegerWidth() + 1;
	data->height = bounds.IntegerHeight() + 1;
	if (data->width > 65536 || data->height > 65536) {
		data->init = B_NO_MEMORY;
		return;
	}
	// The shortest row is a whole number of pixel chunks, rounded up to 4 bytes: 10 pixels of one
	// byte each need 12. A shorter request is raised to this, a longer one is kept.
	int32 minimum = (int32)((data->width + pixelsPerChunk - 1) / pixelsPerChunk
		* pixelChunk);
	minimum = (minimum + 3) & ~3;
	if (bytesPerRow < minimum)
		bytesPerRow = minimum;
	data->bytesPerRow = bytesPerRow;
	data->length = bytesPerRow * data->height;
	data->bits = (uint8*)calloc(1, data->length);
	if (data->bits == NULL) {
		data->init = B_NO_MEMORY;
		return;
	}
	if ((flags & B_BITMAP_CLEAR_TO_WHITE) != 0) {
		// In a palette bitmap white is an index that has to be looked up; in the other colour
		// spaces setting all bits serves. The search leaves out entry 255, and index 0 is used if
		// no white is found.
		if (space == B_CMAP8) {
			rgb_color white = {255, 255, 255, 255};
			const rgb_color* palette = BPrivate::system_palette();
			uint8 index = 0;
			for (int32 i = 0; i < 255; i++) {
				if (palette[i] == white) {
					index = i;
					break;
				}
			}
			memset(data->bits, index, data->length);
		} else {
			memset(data->bits, 0xff, data->length);
		}
	}
	data->init = B_OK;

	if ((flags & B_BITMAP_ACCEPTS_VIEWS) != 0) {
		if (space != B_RGB32 && space != B_RGBA32) {
			// Views draw into 32-bit bitmaps only.
			data->init = B_BAD_VALUE;
			return;
		}
		data->surface = cairo_image_surface_create(
			CAIRO_FORMAT_ARGB32, data->width, data->height);
		data->window = BPrivate::OffscreenWindows::Make(
			BRect(0, 0, data->width - 1, data->height - 1));
		auto* windowData = WindowAccess::DataOf(data->window);
		windowData->bitmap = this;
		windowData->offscreenSurface = data->surface;
		windowData->bitmapHasAlpha = space == B_RGBA32;
		// A new cairo surface is fully transparent, so the initial bits have to be copied in
		// before views draw over them.
		data->CopyIn();
		// The constructor locked the window for this thread; the bitmap's
		// Lock and Unlock take over from here.
		data->window->Unlock();
	}
}


BBitmap::~BBitmap()
{
	// The window goes first because it holds a pointer to the surface. Quit must be called with
	// the window locked.
	if (data->window != NULL) {
		data->window->Lock();
		// The window deletes the views with itself.
		data->window->Quit();
	}
	if (data->surface != NULL)
		cairo_surface_destroy(data->surface);
	free(data->bits);
	delete data;
}


status_t
BBitmap::InitCheck() const
{
	return data->init;
}


bool
BBitmap::IsValid() const
{
	return data->init == B_OK;
}


// Brings pending drawing into the buffer first. The buffer is allocated once, in Init, so the
// pointer stays the same for the bitmap's whole life.
void*
BBitmap::Bits() const
{
	if (data->window != NULL)
		data->CopyOut();
	return data->bits;
}


int32
BBitmap::BitsLength() const
{
	return data->length;
}


int32
BBitmap::BytesPerRow() const
{
	return data->bytesPerRow;
}


BRect
BBitmap::Bounds() const
{
	return data->bounds;
}


color_space
BBitmap::ColorSpace() const
{
	return data->space;
}


uint32
BBitmap::Flags() const
{
	return data->flags;
}


// Treats the source as one continuous run of pixels written from a byte offset in this bitmap; row
// lengths are not adjusted. Input past the end of the buffer is cut off, and a pair of colour
// spaces not handled below changes nothing.
void
BBitmap::SetBits(
	const void* source, int32 length, int32 offset, color_space space)
{
	if (!IsValid() || source == NULL || length <= 0 || offset < 0
		|| offset >= data->length)
		return;
	const uint8* in = (const uint8*)source;
	uint8* out = data->bits + offset;
	int32 room = data->length - offset;
	// The two 32-bit spaces share a byte order, so they are copied as they are, fourth byte
	// included.
	if (space == data->space || (space == B_RGB32 && data->space == B_RGBA32)
		|| (space == B_RGBA32 && data->space == B_RGB32)) {
		memcpy(out, in, length < room ? length : room);
	} else if (data->space == B_CMAP8
		&& (space == B_RGB32 || space == B_RGBA32)) {
		const color_map* map = system_colors();
		// Four source bytes make one index, so i counts source bytes and i / 4 target bytes.
		for (int32 i = 0; i + 3 < length && i / 4 < room; i += 4) {
			uint32 value = in[i] | (in[i + 1] << 8) | (in[i + 2] << 16);
			if (value == (B_TRANSPARENT_MAGIC_RGBA32 & 0xffffff)
				|| (space == B_RGBA32 && in[i + 3] == 0)) {
				out[i / 4] = B_TRANSPARENT_MAGIC_CMAP8;
				continue;
			}
			// The map is indexed by the top five bits of red, green and blue: 255, 128, 0 gives
			// (31 << 10) + (16 << 5) + 0 = 32256.
			out[i / 4] = map->index_map[((in[i + 2] >> 3) << 10)
				| ((in[i + 1] >> 3) << 5) | (in[i] >> 3)];
		}
	} else if ((data->space == B_RGB32 || data->space == B_RGBA32)
		&& space == B_CMAP8) {
		const rgb_color* palette = BPrivate::system_palette();
		// Each index grows to four bytes, and the loop stops when a whole pixel no longer fits.
		for (int32 i = 0; i < length && i * 4 + 3 < room; i++) {
			rgb_color c = palette[in[i]];
			uint8* px = out + i * 4;
			px[0] = c.blue;
			px[1] = c.green;
			px[2] = c.red;
			px[3] = in[i] == B_TRANSPARENT_MAGIC_CMAP8 ? 0 : 255;
		}
	} else {
		return;
	}
	// Otherwise the surface would keep the old pixels, and the next CopyOut after drawing would
	// put them back over the new ones.
	if (data->surface != NULL)
		data->CopyIn();
}


// Needs the same colour space and the same size in pixels, though the origins may differ. Rows are
// copied one by one because the row lengths may differ too, and the shorter one limits the copy.
// Calling Bits on the source also picks up what its views have drawn.
status_t
BBitmap::ImportBits(const BBitmap* bitmap)
{
	if (bitmap == NULL || !bitmap->IsValid() || !IsValid())
		return B_BAD_VALUE;
	if (bitmap->ColorSpace() != data->space
		|| bitmap->Bounds().IntegerWidth() != data->bounds.IntegerWidth()
		|| bitmap->Bounds().IntegerHeight() != data->bounds.IntegerHeight())
		return B_BAD_VALUE;
	const uint8* in = (const uint8*)bitmap->Bits();
	int32 rowBytes = bitmap->BytesPerRow() < data->bytesPerRow
		? bitmap->BytesPerRow()
		: data->bytesPerRow;
	for (int32 y = 0; y < data->height; y++) {
		memcpy(data->bits + y * data->bytesPerRow,
			in + y * bitmap->BytesPerRow(), rowBytes);
	}
	if (data->surface != NULL)
		data->CopyIn();
	return B_OK;
}


// Takes the window's lock itself, so the caller need not hold it. Without B_BITMAP_ACCEPTS_VIEWS
// there is no window and the view is not taken.
void
BBitmap::AddChild(BView* view)
{
	if (data->window == NULL || view == NULL)
		return;
	data->window->Lock();
	data->window->AddChild(view);
	data->window->Unlock();
}


bool
BBitmap::RemoveChild(BView* view)
{
	if (data->window == NULL)
		return false;
	data->window->Lock();
	bool removed = data->window->RemoveChild(view);
	data->window->Unlock();
	return removed;
}


int32
BBitmap::CountChildren() const
{
	return data->window != NULL ? data->window->CountChildren() : 0;
}


BView*
BBitmap::ChildAt(int32 index) const
{
	return data->window != NULL ? data->window->ChildAt(index) : NULL;
}


BView*
BBitmap::FindView(const char* name) const
{
	return data->window != NULL ? data->window->FindView(name) : NULL;
}


BView*
BBitmap::FindView(BPoint point) const
{
	return data->window != NULL ? data->window->FindView(point) : NULL;
}


// Fails for a bitmap that does not accept views, so callers must check the result before drawing.
bool
BBitmap::Lock()
{
	if (data->window == NULL)
		return false;
	if (!data->window->Lock())
		return false;
	data->lockCount++;
	return true;
}


void
BBitmap::Unlock()
{
	if (data->window == NULL || !data->window->IsLocked())
		return;
	// Copied while the window is still locked, so that no other thread draws in the middle of it.
	data->CopyOut();
	data->lockCount--;
	data->window->Unlock();
}


bool
BBitmap::IsLocked() const
{
	return data->window != NULL && data->window->IsLocked();
}
