/*
 * BRect: an inclusive rectangle of float coordinates. BRect(l, t, r, b)
 * covers (r - l + 1) x (b - t + 1) pixels; Width() is r - l, one less than
 * the pixels covered.
 */
#ifndef RECT_H
#define RECT_H

#include <Point.h>


// Keeps four edges as independent public floats; constructors and setters store what they are
// given without sorting it. A rectangle can therefore be inverted, which IsValid() reports. The
// BPoint overloads of the inset and offset calls only unpack x and y for the float versions.
class BRect {
public:
	float left;
	float top;
	float right;
	float bottom;

	// An invalid rectangle: right < left.
	constexpr BRect()
		: left(0),
		  top(0),
		  right(-1),
		  bottom(-1)
	{
	}
	constexpr BRect(float l, float t, float r, float b)
		: left(l),
		  top(t),
		  right(r),
		  bottom(b)
	{
	}
	// The corners are not swapped into order: (5, 5) with (0, 0) gives right 0 below left 5, an
	// invalid rectangle.
	constexpr BRect(BPoint leftTop, BPoint rightBottom)
		: left(leftTop.x),
		  top(leftTop.y),
		  right(rightBottom.x),
		  bottom(rightBottom.y)
	{
	}

	void
	Set(float l, float t, float r, float b)
	{
		left = l;
		top = t;
		right = r;
		bottom = b;
	}

	BPoint
	LeftTop() const
	{
		return BPoint(left, top);
	}
	BPoint
	RightBottom() const
	{
		return BPoint(right, bottom);
	}
	BPoint
	LeftBottom() const
	{
		return BPoint(left, bottom);
	}
	BPoint
	RightTop() const
	{
		return BPoint(right, top);
	}
	// Right and bottom stay put, so this resizes the rectangle and can invert it.
	void
	SetLeftTop(BPoint p)
	{
		left = p.x;
		top = p.y;
	}
	void
	SetRightBottom(BPoint p)
	{
		right = p.x;
		bottom = p.y;
	}

	float
	Width() const
	{
		// Negative when inverted: the default rectangle gives -1 - 0 = -1.
		return right - left;
	}
	float
	Height() const
	{
		return bottom - top;
	}
	int32 IntegerWidth() const;
	int32 IntegerHeight() const;
	bool
	IsValid() const
	{
		// Equal edges pass: BRect(5, 5, 5, 5) has Width() 0 yet covers one pixel.
		return left <= right && top <= bottom;
	}

	BRect& InsetBy(float dx, float dy);
	BRect&
	InsetBy(BPoint d)
	{
		return InsetBy(d.x, d.y);
	}
	BRect& OffsetBy(float dx, float dy);
	BRect&
	OffsetBy(BPoint d)
	{
		return OffsetBy(d.x, d.y);
	}
	BRect& OffsetTo(float x, float y);
	BRect&
	OffsetTo(BPoint p)
	{
		return OffsetTo(p.x, p.y);
	}
	BRect InsetByCopy(float dx, float dy) const;
	BRect OffsetByCopy(float dx, float dy) const;
	BRect OffsetToCopy(float x, float y) const;
	BRect
	OffsetToCopy(BPoint p) const
	{
		return OffsetToCopy(p.x, p.y);
	}

	bool
	Contains(BPoint p) const
	{
		// All four edges count as inside; an inverted rectangle contains no point, as no value
		// meets both bounds.
		return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
	}
	bool Contains(BRect r) const;
	bool Intersects(BRect r) const;

	// Intersection and union.
	BRect operator&(BRect r) const;
	BRect operator|(BRect r) const;

	bool
	operator==(BRect r) const
	{
		return left == r.left && top == r.top && right == r.right
			&& bottom == r.bottom;
	}
	bool
	operator!=(BRect r) const
	{
		return !(*this == r);
	}

	void PrintToStream() const;
};

#endif // RECT_H
