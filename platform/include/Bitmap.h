/*
 * BBitmap: an image in memory. One that accepts views can be drawn into
 * with them, through a private offscreen window.
 */
#ifndef BITMAP_H
#define BITMAP_H

#include <GraphicsDefs.h>
#include <Rect.h>

class BView;
class BWindow;

namespace BPrivate {
struct BitmapAccess;
}


class BBitmap {
public:
	BBitmap(BRect bounds, uint32 flags, color_space space,
		int32 bytesPerRow = B_ANY_BYTES_PER_ROW,
		screen_id screenID = B_MAIN_SCREEN_ID);
	BBitmap(BRect bounds, color_space space, bool acceptsViews = false,
		bool needsContiguous = false);
	BBitmap(const BBitmap* source, bool acceptsViews = false,
		bool needsContiguous = false);
	// Deletes the bitmap's views.
	virtual ~BBitmap();

	status_t InitCheck() const;
	bool IsValid() const;

	void* Bits() const;
	int32 BitsLength() const;
	int32 BytesPerRow() const;
	BRect Bounds() const;
	color_space ColorSpace() const;
	uint32 Flags() const;

	// Copies length bytes of data in colour space space to the bitmap,
	// starting offset bytes into it; B_RGB32 data is converted to a
	// B_CMAP8 bitmap and the other way round.
	void SetBits(
		const void* data, int32 length, int32 offset, color_space space);
	status_t ImportBits(const BBitmap* bitmap);

	// Views drawing into the bitmap (B_BITMAP_ACCEPTS_VIEWS only).
	void AddChild(BView* view);
	bool RemoveChild(BView* view);
	int32 CountChildren() const;
	BView* ChildAt(int32 index) const;
	BView* FindView(const char* name) const;
	BView* FindView(BPoint point) const;
	bool Lock();
	void Unlock();
	bool IsLocked() const;

private:
	friend struct BPrivate::BitmapAccess;

	struct Data;

	BBitmap(const BBitmap&) = delete;
	BBitmap& operator=(const BBitmap&) = delete;

	void Init(BRect bounds, uint32 flags, color_space space, int32 bytesPerRow);

	Data* data;
};

#endif // BITMAP_H
