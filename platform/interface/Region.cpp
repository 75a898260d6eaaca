/*
 * BRegion: disjoint integer rectangles. Rectangles are inclusive, as BRect
 * is: (0, 0, 9, 9) covers 10 × 10 pixels. Fractional edges are widened to
 * whole pixels.
 */
#include <Region.h>

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>


static BRect
Whole(BRect rect)
{
	return BRect(floorf(rect.left), floorf(rect.top), ceilf(rect.right),
		ceilf(rect.bottom));
}


BRegion::BRegion()
	: count(0),
	  capacity(0),
	  rects(NULL)
{
}


BRegion::BRegion(const BRegion& other)
	: count(0),
	  capacity(0),
	  rects(NULL)
{
	*this = other;
}


BRegion::BRegion(BRect rect)
	: count(0),
	  capacity(0),
	  rects(NULL)
{
	Set(rect);
}


BRegion::~BRegion()
{
	free(rects);
}


BRegion&
BRegion::operator=(const BRegion& other)
{
	if (this == &other)
		return *this;
	Grow(other.count);
	if (other.count > 0)
		memcpy(rects, other.rects, other.count * sizeof(BRect));
	count = other.count;
	bounds = other.bounds;
	return *this;
}


bool
BRegion::operator==(const BRegion& other) const
{
	// Same area: each contains the other.
	BRegion a(*this);
	a.Exclude(&other);
	if (a.CountRects() > 0)
		return false;
	BRegion b(other);
	b.Exclude(this);
	return b.CountRects() == 0;
}


BRect
BRegion::Frame() const
{
	return count > 0 ? bounds : BRect();
}


BRect
BRegion::RectAt(int32 index) const
{
	if (index < 0 || index >= count)
		return BRect();
	return rects[index];
}


int32
BRegion::CountRects() const
{
	return count;
}


void
BRegion::Set(BRect rect)
{
	count = 0;
	if (rect.IsValid())
		Append(Whole(rect));
	RecomputeFrame();
}


void
BRegion::MakeEmpty()
{
	count = 0;
	bounds = BRect();
}


bool
BRegion::Intersects(BRect rect) const
{
	if (count == 0 || !rect.IsValid() || !bounds.Intersects(rect))
		return false;
	for (int32 i = 0; i < count; i++) {
		if (rects[i].Intersects(rect))
			return true;
	}
	return false;
}


bool
BRegion::Contains(BPoint point) const
{
	if (count == 0 || !bounds.Contains(point))
		return false;
	for (int32 i = 0; i < count; i++) {
		if (rects[i].Contains(point))
			return true;
	}
	return false;
}


void
BRegion::Include(BRect rect)
{
	if (!rect.IsValid())
		return;
	rect = Whole(rect);
	// Already covered by one rectangle (an update that holds the whole
	// window, say): nothing to add, and no pieces to cut.
	if (bounds.Contains(rect)) {
		for (int32 i = 0; i < count; i++) {
			if (rects[i].Contains(rect))
				return;
		}
	}
	// Drop the rectangles the new one covers whole, as a view's frame
	// covers its children's: otherwise the new one is cut into pieces
	// around each of them, and every later call walks all those pieces.
	int32 kept = 0;
	for (int32 i = 0; i < count; i++) {
		if (!rect.Contains(rects[i]))
			rects[kept++] = rects[i];
	}
	count = kept;
	// Keep the rectangles disjoint: add only the parts not covered yet.
	BRegion piece(rect);
	for (int32 i = 0; i < count && piece.count > 0; i++) {
		if (rects[i].Intersects(piece.bounds))
			piece.Exclude(rects[i]);
	}
	for (int32 i = 0; i < piece.count; i++)
		Append(piece.rects[i]);
	RecomputeFrame();
}


void
BRegion::Include(const BRegion* region)
{
	if (region == NULL || region == this)
		return;
	for (int32 i = 0; i < region->count; i++)
		Include(region->rects[i]);
}


void
BRegion::Exclude(BRect cut)
{
	if (count == 0 || !cut.IsValid())
		return;
	cut = Whole(cut);
	if (!bounds.Intersects(cut))
		return;

	BRect* old = rects;
	int32 oldCount = count;
	rects = NULL;
	count = 0;
	capacity = 0;
	for (int32 i = 0; i < oldCount; i++) {
		BRect r = old[i];
		if (!r.Intersects(cut)) {
			Append(r);
			continue;
		}
		// Up to four pieces: above, below, left and right of the cut.
		if (r.top < cut.top)
			Append(BRect(r.left, r.top, r.right, cut.top - 1));
		if (r.bottom > cut.bottom)
			Append(BRect(r.left, cut.bottom + 1, r.right, r.bottom));
		float top = fmaxf(r.top, cut.top);
		float bottom = fminf(r.bottom, cut.bottom);
		if (r.left < cut.left)
			Append(BRect(r.left, top, cut.left - 1, bottom));
		if (r.right > cut.right)
			Append(BRect(cut.right + 1, top, r.right, bottom));
	}
	free(old);
	RecomputeFrame();
}


void
BRegion::Exclude(const BRegion* region)
{
	if (region == NULL)
		return;
	if (region == this) {
		MakeEmpty();
		return;
	}
	for (int32 i = 0; i < region->count; i++)
		Exclude(region->rects[i]);
}


void
BRegion::IntersectWith(const BRegion* region)
{
	if (region == NULL || region == this)
		return;
	if (count == 0)
		return;
	if (region->count == 0 || !bounds.Intersects(region->bounds)) {
		MakeEmpty();
		return;
	}
	BRect* old = rects;
	int32 oldCount = count;
	rects = NULL;
	count = 0;
	capacity = 0;
	for (int32 i = 0; i < oldCount; i++) {
		if (!old[i].Intersects(region->bounds))
			continue;
		for (int32 j = 0; j < region->count; j++) {
			if (!old[i].Intersects(region->rects[j]))
				continue;
			Append(old[i] & region->rects[j]);
		}
	}
	free(old);
	RecomputeFrame();
}


void
BRegion::OffsetBy(float dx, float dy)
{
	for (int32 i = 0; i < count; i++)
		rects[i].OffsetBy(dx, dy);
	if (count > 0)
		bounds.OffsetBy(dx, dy);
}


void
BRegion::PrintToStream() const
{
	printf("BRegion(%d rects)\n", (int)count);
	for (int32 i = 0; i < count; i++) {
		printf("  (%.0f, %.0f, %.0f, %.0f)\n", rects[i].left, rects[i].top,
			rects[i].right, rects[i].bottom);
	}
}


void
BRegion::Append(BRect rect)
{
	Grow(count + 1);
	rects[count++] = rect;
}


void
BRegion::Grow(int32 needed)
{
	if (needed <= capacity)
		return;
	int32 newCapacity = capacity < 8 ? 8 : capacity * 2;
	while (newCapacity < needed)
		newCapacity *= 2;
	BRect* grown = (BRect*)realloc(rects, newCapacity * sizeof(BRect));
	if (grown == NULL)
		abort();
	rects = grown;
	capacity = newCapacity;
}


void
BRegion::RecomputeFrame()
{
	if (count == 0) {
		bounds = BRect();
		return;
	}
	bounds = rects[0];
	for (int32 i = 1; i < count; i++)
		bounds = bounds | rects[i];
}
