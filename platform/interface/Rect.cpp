/*
 * BRect and BPoint: the parts that are not inline.
 */
#include <Rect.h>

#include <math.h>
#include <stdint.h>
#include <stdio.h>

#include "support/CNumbers.h"

// Does the arithmetic on points and rectangles with float edges. InsetBy, OffsetBy and OffsetTo
// change the rectangle in place and return it, so calls can be chained; their Copy variants run
// the same code on a local copy. The integer sizes go through one saturating conversion.
const BPoint B_ORIGIN(0, 0);


void
BPoint::ConstrainTo(BRect rect)
{
	// The left edge is applied last, so it wins in an inverted rectangle: left 10, right 5 turns x
	// = 7 into 10.
	x = max_c(min_c(x, rect.right), rect.left);
	y = max_c(min_c(y, rect.bottom), rect.top);
}


void
BPoint::PrintToStream() const
{
	printf("BPoint(x:%.0f, y:%.0f)\n", x, y);
}


// A float to the nearest int32 at or above it, saturating: a size made of
// huge or undefined coordinates must not become an undefined number.
static int32
SaturatingCeil(float value)
{
	if (isnan(value))
		return 0;
	value = ceilf(value);
	// As a float this limit is 2147483648, so every value that passes both tests fits the cast.
	if (value >= 2147483647.0f)
		return INT32_MAX;
	if (value <= -2147483648.0f)
		return INT32_MIN;
	return (int32)value;
}


int32
BRect::IntegerWidth() const
{
	// The distance between the edges, not the pixel count: 0 to 9 gives 9, 0 to 9.5 gives 10.
	return SaturatingCeil(right - left);
}


int32
BRect::IntegerHeight() const
{
	return SaturatingCeil(bottom - top);
}


BRect&
BRect::InsetBy(float dx, float dy)
{
	left += dx;
	right -= dx;
	top += dy;
	bottom -= dy;
	return *this;
}


BRect&
BRect::OffsetBy(float dx, float dy)
{
	left += dx;
	right += dx;
	top += dy;
	bottom += dy;
	return *this;
}


BRect&
BRect::OffsetTo(float x, float y)
{
	// The far edges come first because they need the old left and top: left 10, right 30 moved to
	// x = 5 gives right 25.
	right = x + right - left;
	bottom = y + bottom - top;
	left = x;
	top = y;
	return *this;
}


BRect
BRect::InsetByCopy(float dx, float dy) const
{
	BRect copy(*this);
	return copy.InsetBy(dx, dy);
}


BRect
BRect::OffsetByCopy(float dx, float dy) const
{
	BRect copy(*this);
	return copy.OffsetBy(dx, dy);
}


BRect
BRect::OffsetToCopy(float x, float y) const
{
	BRect copy(*this);
	return copy.OffsetTo(x, y);
}


bool
BRect::Contains(BRect r) const
{
	return r.left >= left && r.right <= right && r.top >= top
		&& r.bottom <= bottom;
}


bool
BRect::Intersects(BRect r) const
{
	if (!IsValid() || !r.IsValid())
		return false;
	return !(
		r.left > right || r.right < left || r.top > bottom || r.bottom < top);
}


BRect
BRect::operator&(BRect r) const
{
	// Rectangles that don't meet give an inverted result: 0 to 9 with 20 to 29 yields left 20,
	// right 9.
	return BRect(max_c(left, r.left), max_c(top, r.top), min_c(right, r.right),
		min_c(bottom, r.bottom));
}


BRect
BRect::operator|(BRect r) const
{
	return BRect(min_c(left, r.left), min_c(top, r.top), max_c(right, r.right),
		max_c(bottom, r.bottom));
}


void
BRect::PrintToStream() const
{
	BPrivate::ScopedCNumbers numbers;
	printf("BRect(l:%.1f, t:%.1f, r:%.1f, b:%.1f)\n", left, top, right, bottom);
}
