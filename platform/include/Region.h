/*
 * BRegion: an area made of disjoint rectangles, used for update areas and
 * clipping.
 */
#ifndef REGION_H
#define REGION_H

#include <Rect.h>


class BRegion {
public:
	BRegion();
	BRegion(const BRegion& other);
	BRegion(BRect rect);
	~BRegion();

	BRegion& operator=(const BRegion& other);
	bool operator==(const BRegion& other) const;

	// The smallest rectangle enclosing the region; invalid when empty.
	BRect Frame() const;
	BRect RectAt(int32 index) const;
	int32 CountRects() const;

	void Set(BRect rect);
	void MakeEmpty();

	bool Intersects(BRect rect) const;
	bool Contains(BPoint point) const;

	void Include(BRect rect);
	void Include(const BRegion* region);
	void Exclude(BRect rect);
	void Exclude(const BRegion* region);
	void IntersectWith(const BRegion* region);
	void OffsetBy(float dx, float dy);
	void
	OffsetBy(BPoint delta)
	{
		OffsetBy(delta.x, delta.y);
	}

	void PrintToStream() const;

private:
	void Append(BRect rect);
	void Grow(int32 needed);
	void RecomputeFrame();

	int32 count;
	int32 capacity;
	BRect* rects;
	BRect bounds;
};

#endif // REGION_H
