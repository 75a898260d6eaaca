/*
 * BPoint: a point of float coordinates. Integer coordinates are pixel
 * centres.
 */
#ifndef POINT_H
#define POINT_H

#include <SupportDefs.h>

// Holds a coordinate pair in public fields, with inline arithmetic that treats x and y separately.
// BRect is only declared, since Rect.h includes this header; code that calls ConstrainTo needs
// Rect.h as well.
class BRect;


class BPoint {
public:
	float x;
	float y;

	constexpr BPoint()
		: x(0),
		  y(0)
	{
	}
	constexpr BPoint(float px, float py)
		: x(px),
		  y(py)
	{
	}

	void
	Set(float px, float py)
	{
		x = px;
		y = py;
	}

	// Keeps the point inside rect.
	void ConstrainTo(BRect rect);
	void PrintToStream() const;

	BPoint
	operator+(const BPoint& other) const
	{
		return BPoint(x + other.x, y + other.y);
	}
	BPoint
	operator-(const BPoint& other) const
	{
		return BPoint(x - other.x, y - other.y);
	}
	BPoint
	operator-() const
	{
		return BPoint(-x, -y);
	}
	BPoint&
	operator+=(const BPoint& other)
	{
		x += other.x;
		y += other.y;
		return *this;
	}
	BPoint&
	operator-=(const BPoint& other)
	{
		x -= other.x;
		y -= other.y;
		return *this;
	}
	bool
	operator==(const BPoint& other) const
	{
		// Exact float comparison with no tolerance, so rounding differences count; a NaN
		// coordinate makes a point unequal even to itself.
		return x == other.x && y == other.y;
	}
	bool
	operator!=(const BPoint& other) const
	{
		return !(*this == other);
	}
};

extern const BPoint B_ORIGIN;

#endif // POINT_H
