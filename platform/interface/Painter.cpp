/*
 * Painter: the drawing calls of BView on a cairo context.
 */
#include "interface/Painter.h"

#include <math.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include <Bitmap.h>
#include <Region.h>

#include "interface/FontEngine.h"
#include "interface/SystemPalette.h"

using namespace BPrivate;


// Each of the eight bytes is one row of the pattern, so 0xff asks whether all 64 bits take the
// high colour and 0x00 whether all take the low one. A mixed pattern such as alternating 0xaa and
// 0x55 rows fails both tests.
static bool
IsSolid(const pattern& p, uint8 value)
{
	for (int i = 0; i < 8; i++) {
		if (p.data[i] != value)
			return false;
	}
	return true;
}


// The state is kept as a reference and no reference is taken on the cairo context, so both have to
// outlive the painter. A change to the caller's DrawState shows in the next drawing call.
Painter::Painter(
	cairo_t* context, const DrawState& drawState, bool bitmapTarget)
	: cr(context),
	  state(drawState),
	  toBitmap(bitmapTarget)
{
}


void
Painter::SetPixelTarget(const PixelTarget* pixelTarget)
{
	// Bitmaps keep alpha, which the direct path would overwrite with 255. Dropping the target here
	// makes OpaqueColor and FillDirect answer false, so bitmap drawing stays with cairo.
	target = toBitmap ? nullptr : pixelTarget;
}


bool
Painter::OpaqueColor(const pattern& p, rgb_color* color) const
{
	if (target == nullptr)
		return false;
	// As SetSource and SetColor see it on a window buffer: copy and over
	// paint opaquely, erase in the low colour.
	bool high = IsSolid(p, 0xff);
	bool low = IsSolid(p, 0x00);
	switch (state.mode) {
		case B_OP_COPY:
			if (!high && !low)
				return false;
			*color = high ? state.high : state.low;
			return true;
		case B_OP_OVER:
			// An all-low pattern paints nothing in over mode. Answering false sends the caller on
			// to SetSource, which sets a fully transparent source for it.
			if (!high)
				return false;
			*color = state.high;
			return true;
		case B_OP_ERASE:
			// SetColor swaps any solid colour for the low one in erase mode, so an all-high
			// pattern yields state.low as well.
			if (!high && !low)
				return false;
			*color = state.low;
			return true;
		// The remaining modes mix with what is already in the buffer, so no single colour can
		// stand for the result.
		default:
			return false;
	}
}


// The line colour plays the part of the high colour with a solid pattern, so there are no bits to
// test. Its alpha is not looked at: FillPixels writes 0xff there.
bool
Painter::OpaqueColor(rgb_color lineColor, rgb_color* color) const
{
	if (target == nullptr)
		return false;
	switch (state.mode) {
		case B_OP_COPY:
		case B_OP_OVER:
			*color = lineColor;
			return true;
		case B_OP_ERASE:
			*color = state.low;
			return true;
		default:
			return false;
	}
}


bool
Painter::FillDirect(
	double left, double top, double right, double bottom, rgb_color c)
{
	// Written as !(left < right), the test turns away NaN as well as empty boxes. Fractional edges
	// need antialiasing and are left to cairo.
	if (target == nullptr || !(left < right) || !(top < bottom)
		|| left != floor(left) || top != floor(top) || right != floor(right)
		|| bottom != floor(bottom))
		return false;
	cairo_surface_t* surface = target->surface;
	// Drawing that cairo still holds back has to reach the memory before it is written here.
	// Marking the surface dirty afterwards tells cairo to drop anything it remembered of the old
	// pixels.
	cairo_surface_flush(surface);
	// The clip is in buffer coordinates, so the box is moved there first. With dx 5, a box from 10
	// to 20 becomes 15 to 25; a clip rectangle ending at pixel 17 cuts it to [15, 18), which is
	// pixels 15 to 17.
	double boxLeft = left + target->dx, boxTop = top + target->dy;
	double boxRight = right + target->dx, boxBottom = bottom + target->dy;
	const BRegion& clip = *target->clip;
	for (int32 i = 0; i < clip.CountRects(); i++) {
		BRect r = clip.RectAt(i);
		// Rectangles of regions are inclusive.
		FillPixels(surface, (int)std::max(boxLeft, (double)r.left),
			(int)std::max(boxTop, (double)r.top),
			(int)std::min(boxRight, (double)r.right + 1),
			(int)std::min(boxBottom, (double)r.bottom + 1), c);
	}
	cairo_surface_mark_dirty(surface);
	// A box that the clip hides entirely still counts as drawn, so the caller does not repeat it
	// through cairo.
	return true;
}


void
BPrivate::FillPixels(
	cairo_surface_t* surface, int x0, int y0, int x1, int y1, rgb_color c)
{
	uint8* bits = cairo_image_surface_get_data(surface);
	int stride = cairo_image_surface_get_stride(surface);
	x0 = std::max(x0, 0);
	y0 = std::max(y0, 0);
	x1 = std::min(x1, cairo_image_surface_get_width(surface));
	y1 = std::min(y1, cairo_image_surface_get_height(surface));
	// What cairo makes of an opaque colour of whole 8-bit components.
	uint32 pixel = 0xff000000u | ((uint32)c.red << 16) | ((uint32)c.green << 8)
		| (uint32)c.blue;
	// Cutting a box that lies outside the clip or the surface can leave x0 at or past x1. The test
	// keeps such a reversed range away from std::fill, which would run past the row.
	for (int y = y0; y < y1 && x0 < x1; y++) {
		// The stride counts bytes, so the row is found on the byte pointer before the cast to
		// 32-bit pixels.
		uint32* row = (uint32*)(bits + (size_t)y * stride);
		std::fill(row + x0, row + x1, pixel);
	}
}


namespace {

// The red, green and blue of an opaque pixel, each in 16 bits of its own
// (0x00RR00GG00BB), so that one multiplication scales all three.
inline uint64
Spread(rgb_color c)
{
	return ((uint64)c.red << 32) | ((uint64)c.green << 16) | (uint64)c.blue;
}


// Keeps the low 8 bits of each 16-bit lane, removing what a shift brings down from the lane above.
const uint64 kLanes = 0x000000ff00ff00ffull;


// Each channel of spread times alpha / 255, rounded as cairo's
// compositing rounds it: (t + (t >> 8)) >> 8 with t = x * a + 128.
inline uint64
Scale(uint64 spread, uint32 alpha)
{
	// For a channel of 200 and alpha 128, t is 25728, t >> 8 is 100, and (25728 + 100) >> 8 gives
	// 100. The largest case, 255 times 255, reaches 65153 + 254 = 65407, still below 65536, so no
	// lane carries into the next.
	uint64 t = spread * alpha + 0x0000008000800080ull;
	return ((t + ((t >> 8) & kLanes)) >> 8) & kLanes;
}


// The low colour blended with the high one by alpha (1 to 254), each
// channel rounded on its own and the sum held at 255.
inline uint32
Blend(uint64 high, uint64 low, uint32 alpha)
{
	uint64 sum = Scale(high, alpha) + Scale(low, 255 - alpha);
	// Bit 8 of a lane tells that it passed 255. For such a lane 0x100 - 0x01 gives 0xff, which the
	// OR forces into the low byte; a lane without the bit gets 0 and stays as it is.
	uint64 over = sum & 0x0000010001000100ull;
	sum = (sum | (over - (over >> 8))) & kLanes;
	return 0xff000000u | (uint32)((sum >> 16) & 0xff0000)
		| (uint32)((sum >> 8) & 0xff00) | (uint32)(sum & 0xff);
}


// The 256 pixels a text of one high and one low colour leaves, by
// coverage; the few colour pairs last drawn with are kept, per thread.
const uint32*
BlendTable(rgb_color high, rgb_color low)
{
	struct Slot {
		// Real keys fill 48 bits, so all ones cannot match a colour pair and an unused slot is not
		// taken for a filled one.
		uint64 key = ~0ull;
		uint32 pixels[256];
	};
	static thread_local Slot slots[4];
	static thread_local int next = 0;
	// The shift by 8 puts the high colour's bytes into the gaps between the low colour's. High 11
	// 22 33 and low 44 55 66 in hex give 0x114422553366. Alpha is left out, since the table's
	// pixels do not depend on it.
	uint64 key = (Spread(high) << 8) | Spread(low);
	for (Slot& slot : slots) {
		if (slot.key == key)
			return slot.pixels;
	}
	Slot& slot = slots[next];
	// Slots are refilled in turn, so a returned table holds until the fourth new pair after it on
	// the same thread. BlendCoverage uses it at once and does not keep it.
	next = (next + 1) % 4;
	slot.key = key;
	uint64 highSpread = Spread(high), lowSpread = Spread(low);
	// BlendCoverage skips coverage 0, so this entry is a filler and not a pixel to be written.
	// Full coverage, entry 255, is the plain high colour and needs no blending.
	slot.pixels[0] = 0;
	for (uint32 a = 1; a < 255; a++)
		slot.pixels[a] = Blend(highSpread, lowSpread, a);
	slot.pixels[255] = 0xff000000u | ((uint32)high.red << 16)
		| ((uint32)high.green << 8) | (uint32)high.blue;
	return slot.pixels;
}

} // namespace


void
BPrivate::BlendCoverage(cairo_surface_t* surface,
	const FontEngine::Coverage& coverage, int left, int top, int x0, int y0,
	int x1, int y1, rgb_color high, rgb_color low)
{
	uint8* bits = cairo_image_surface_get_data(surface);
	int stride = cairo_image_surface_get_stride(surface);
	// The area drawn is what the given box, the placed coverage and the surface have in common.
	// This also keeps the coverage index below from leaving its row or column range.
	x0 = std::max({x0, left, 0});
	y0 = std::max({y0, top, 0});
	x1 = std::min(
		{x1, left + coverage.width, cairo_image_surface_get_width(surface)});
	y1 = std::min(
		{y1, top + coverage.height, cairo_image_surface_get_height(surface)});
	const uint32* blended = BlendTable(high, low);
	for (int y = y0; y < y1 && x0 < x1; y++) {
		uint32* row = (uint32*)(bits + (size_t)y * stride);
		// Shifting by left lets the coverage be indexed with the surface's own x: alpha[left] is
		// the first byte of the coverage row.
		const uint8* alpha = coverage.pixels.data()
			+ (size_t)(y - top) * coverage.stride - left;
		int x = x0;
		while (x < x1) {
			// Most of the box is not touched: eight pixels at a time.
			if (x + 8 <= x1) {
				uint64 eight;
				// The copy reads eight bytes at an address that need not be aligned, and the bound
				// x + 8 <= x1 keeps it inside the row. If one of them is set, a single pixel is
				// handled and the test starts again one pixel on.
				memcpy(&eight, alpha + x, sizeof(eight));
				if (eight == 0) {
					x += 8;
					continue;
				}
			}
			uint32 a = alpha[x];
			if (a != 0)
				row[x] = blended[a];
			x++;
		}
	}
}


BPoint
Painter::Map(BPoint point) const
{
	point += state.origin;
	// Rounds to the nearest whole pixel with halves going up: 2.5 becomes 3 and -2.5 becomes -2.
	// In subpixel mode the fraction stays, which later keeps such shapes off the direct path.
	if (!state.subpixel) {
		point.x = floorf(point.x + 0.5f);
		point.y = floorf(point.y + 0.5f);
	}
	return point;
}


BRect
Painter::Map(BRect rect) const
{
	// The corners are rounded separately, so the size can change: left 0.4 and right 10.6 become 0
	// and 11.
	BPoint leftTop = Map(rect.LeftTop());
	BPoint rightBottom = Map(rect.RightBottom());
	return BRect(leftTop, rightBottom);
}


// The edges are pixels that belong to the rectangle, hence the + 1: left 10 and right 19 make a
// width of 10, and equal edges make 1. Nothing is mapped here, so callers pass a rectangle that
// already went through Map.
void
Painter::PixelBox(
	BRect rect, double* x, double* y, double* width, double* height)
{
	*x = rect.left;
	*y = rect.top;
	*width = rect.right - rect.left + 1;
	*height = rect.bottom - rect.top + 1;
}


void
Painter::SetOperator()
{
	cairo_operator_t op = CAIRO_OPERATOR_OVER;
	switch (state.mode) {
		case B_OP_COPY:
			// Copy replaces the pixels, alpha included, in bitmaps; on an
			// opaque window buffer the colour is taken as opaque.
			op = toBitmap ? CAIRO_OPERATOR_SOURCE : CAIRO_OPERATOR_OVER;
			break;
		case B_OP_ALPHA:
			// ATOP keeps the destination's own alpha, which matters in a bitmap only for the
			// overlay function. On an opaque window buffer both operators give the same pixels, so
			// OVER serves there.
			op = state.alphaFunction == B_ALPHA_COMPOSITE || !toBitmap
				? CAIRO_OPERATOR_OVER
				: CAIRO_OPERATOR_ATOP;
			break;
		case B_OP_INVERT:
		case B_OP_SUBTRACT:
			// For invert, SetColor supplies white, so a channel d becomes 255 - d: 200 turns into
			// 55, and a second pass brings back 200. Subtract shares the operator but keeps its
			// own colour.
			op = CAIRO_OPERATOR_DIFFERENCE;
			break;
		case B_OP_ADD:
			op = CAIRO_OPERATOR_ADD;
			break;
		case B_OP_MIN:
			op = CAIRO_OPERATOR_DARKEN;
			break;
		case B_OP_MAX:
			op = CAIRO_OPERATOR_LIGHTEN;
			break;
		default:
			// Over, blend and erase land here. Their difference lies in the source that SetColor
			// or SetSource chooses, not in the operator.
			op = CAIRO_OPERATOR_OVER;
			break;
	}
	cairo_set_operator(cr, op);
}


void
Painter::SetColor(rgb_color color)
{
	double alpha = 1.0;
	switch (state.mode) {
		case B_OP_COPY:
			alpha = toBitmap ? color.alpha / 255.0 : 1.0;
			break;
		case B_OP_ALPHA:
			alpha = color.alpha / 255.0;
			break;
		case B_OP_BLEND:
			// Half alpha with the OVER operator averages source and destination: 100 drawn on 200
			// leaves about 150.
			alpha = 0.5;
			break;
		case B_OP_ERASE:
			color = state.low;
			break;
		case B_OP_INVERT:
			color.set_to(255, 255, 255);
			break;
		default:
			break;
	}
	cairo_set_source_rgba(
		cr, color.red / 255.0, color.green / 255.0, color.blue / 255.0, alpha);
}


void
Painter::SetSource(const pattern& p)
{
	SetOperator();
	if (IsSolid(p, 0xff)) {
		SetColor(state.high);
		return;
	}
	if (IsSolid(p, 0x00)) {
		if (state.mode == B_OP_OVER) {
			// Low-colour bits of a pattern leave the destination in over
			// mode: nothing at all is drawn.
			cairo_set_source_rgba(cr, 0, 0, 0, 0);
			return;
		}
		SetColor(state.low);
		return;
	}

	// A mixed pattern: an 8 × 8 tile repeated from the view's origin.
	cairo_surface_t* tile =
		cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
	uint8* pixels = cairo_image_surface_get_data(tile);
	int stride = cairo_image_surface_get_stride(tile);
	// Cairo's ARGB32 wants colours premultiplied by alpha: red 200 at alpha 128 is stored as 100.
	// Outside alpha mode the colour's alpha is ignored and the tile's painted bits are opaque.
	auto pixel = [this](rgb_color c) -> uint32 {
		uint32 a = state.mode == B_OP_ALPHA ? c.alpha : 255;
		return (a << 24) | ((c.red * a / 255) << 16)
			| ((c.green * a / 255) << 8) | (c.blue * a / 255);
	};
	uint32 high = pixel(state.high);
	// In over mode the low bits become fully transparent pixels, so the destination shows through
	// the gaps of the pattern.
	uint32 low = state.mode == B_OP_OVER ? 0 : pixel(state.low);
	for (int y = 0; y < 8; y++) {
		uint32* row = (uint32*)(pixels + y * stride);
		// The highest bit of a row is its leftmost pixel: 0xf0 paints four high pixels and then
		// four low ones.
		for (int x = 0; x < 8; x++)
			row[x] = (p.data[y] & (0x80 >> x)) != 0 ? high : low;
	}
	cairo_surface_mark_dirty(tile);
	cairo_pattern_t* source = cairo_pattern_create_for_surface(tile);
	cairo_pattern_set_extend(source, CAIRO_EXTEND_REPEAT);
	cairo_pattern_set_filter(source, CAIRO_FILTER_NEAREST);
	cairo_set_source(cr, source);
	// The context holds its own reference to the pattern, and the pattern one to the tile, so both
	// live on as long as they are the source.
	cairo_pattern_destroy(source);
	cairo_surface_destroy(tile);
}


void
Painter::FillRect(BRect rect, const pattern& p)
{
	rect = Map(rect);
	if (!rect.IsValid())
		return;
	double x, y, w, h;
	PixelBox(rect, &x, &y, &w, &h);
	rgb_color color;
	// When either step says no, nothing has been drawn yet, and the same box goes through cairo
	// below.
	if (OpaqueColor(p, &color) && FillDirect(x, y, x + w, y + h, color))
		return;
	SetSource(p);
	cairo_rectangle(cr, x, y, w, h);
	cairo_fill(cr);
}


void
Painter::StrokeRect(BRect rect, const pattern& p)
{
	rect = Map(rect);
	if (!rect.IsValid())
		return;
	SetSource(p);
	float pen = state.penSize < 1 ? 1 : state.penSize;
	// A pen wider than the rectangle's width or height also takes the strip path, because a
	// stroke's opposite sides would run into each other.
	if (pen <= 1 || rect.Width() < pen || rect.Height() < pen) {
		// One-pixel edges as four filled strips: exact and never doubled at
		// the corners (which matters for inverting or translucent modes).
		double x, y, w, h;
		PixelBox(rect, &x, &y, &w, &h);
		double t = pen;
		rgb_color color;
		if (OpaqueColor(p, &color) && t == floor(t)) {
			// The strips leave no hole when the box is at most two pens wide or high, so the whole
			// box is filled once.
			if (w <= 2 * t || h <= 2 * t) {
				if (FillDirect(x, y, x + w, y + h, color))
					return;
			} else if (FillDirect(x, y, x + w, y + t, color)) {
				// The top strip succeeded, so the other three do too: their edges are whole and,
				// with w and h above 2 * t, they are not empty. For a 10 by 6 box and pen 1, the
				// side strips cover rows 1 to 4, leaving the corners to the top and bottom.
				FillDirect(x, y + h - t, x + w, y + h, color);
				FillDirect(x, y + t, x + t, y + h - t, color);
				FillDirect(x + w - t, y + t, x + w, y + h - t, color);
				return;
			}
		}
		if (w <= 2 * t || h <= 2 * t) {
			cairo_rectangle(cr, x, y, w, h);
		} else {
			cairo_rectangle(cr, x, y, w, t);
			cairo_rectangle(cr, x, y + h - t, w, t);
			cairo_rectangle(cr, x, y + t, t, h - 2 * t);
			cairo_rectangle(cr, x + w - t, y + t, t, h - 2 * t);
		}
		cairo_fill(cr);
		return;
	}
	cairo_set_line_width(cr, pen);
	cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
	// The path runs through the centres of the edge pixels, so the pen spreads evenly to both
	// sides: a pen of 3 reaches one pixel outside the rectangle.
	cairo_rectangle(
		cr, rect.left + 0.5, rect.top + 0.5, rect.Width(), rect.Height());
	cairo_stroke(cr);
}


void
Painter::StrokeLine(BPoint start, BPoint end, const pattern& p)
{
	double box[4];
	rgb_color color;
	// PixelBoxOfLine maps the points itself, so it must get them before the lines below map them;
	// mapping twice would add the origin twice.
	if (OpaqueColor(p, &color) && PixelBoxOfLine(start, end, box)
		&& FillDirect(box[0], box[1], box[2], box[3], color))
		return;
	start = Map(start);
	end = Map(end);
	SetSource(p);
	float pen = PenWidth();
	if (start == end) {
		cairo_rectangle(
			cr, start.x + 0.5 - pen / 2, start.y + 0.5 - pen / 2, pen, pen);
		cairo_fill(cr);
		return;
	}
	if (start.x == end.x || start.y == end.y) {
		// Straight lines as rectangles: both end pixels included exactly.
		double left = fminf(start.x, end.x) + 0.5 - pen / 2;
		double top = fminf(start.y, end.y) + 0.5 - pen / 2;
		double right = fmaxf(start.x, end.x) + 0.5 + pen / 2;
		double bottom = fmaxf(start.y, end.y) + 0.5 + pen / 2;
		cairo_rectangle(cr, left, top, right - left, bottom - top);
		cairo_fill(cr);
		return;
	}
	cairo_set_line_width(cr, pen);
	// The square cap lengthens the line by half a pen at each end, so that the end pixels are
	// covered. It is put back to butt afterwards because the cap stays in the context.
	cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
	cairo_move_to(cr, start.x + 0.5, start.y + 0.5);
	cairo_line_to(cr, end.x + 0.5, end.y + 0.5);
	cairo_stroke(cr);
	cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
}


void
Painter::StrokeLine(BPoint start, BPoint end, rgb_color color)
{
	// The colour is swapped in on a copy, as the state is const and shared with the caller. The
	// temporary painter has no pixel target and draws through cairo; StrokeLines tries FillDirect
	// itself before it comes here.
	DrawState colored = state;
	colored.high = color;
	Painter other(cr, colored, toBitmap);
	other.StrokeLine(start, end, B_SOLID_HIGH);
}


bool
Painter::PixelBoxOfLine(BPoint start, BPoint end, double box[4]) const
{
	start = Map(start);
	end = Map(end);
	float pen = PenWidth();
	// As StrokeLine draws them.
	if (start == end) {
		box[0] = start.x + 0.5 - pen / 2;
		box[1] = start.y + 0.5 - pen / 2;
		box[2] = box[0] + pen;
		box[3] = box[1] + pen;
	} else if (start.x == end.x || start.y == end.y) {
		box[0] = fminf(start.x, end.x) + 0.5 - pen / 2;
		box[1] = fminf(start.y, end.y) + 0.5 - pen / 2;
		box[2] = fmaxf(start.x, end.x) + 0.5 + pen / 2;
		box[3] = fmaxf(start.y, end.y) + 0.5 + pen / 2;
	} else
		return false;
	// Whether the edges are whole depends on the pen: at x = 3 a pen of 1 starts at 3 and a pen of
	// 3 at 2, but a pen of 2 starts at 2.5 and is refused.
	for (int i = 0; i < 4; i++) {
		if (box[i] != floor(box[i]))
			return false;
	}
	return true;
}


void
Painter::StrokeLines(const ColoredLine* lines, int32 count)
{
	// Where painting a pixel twice leaves what painting it once does, the
	// whole-pixel lines of one colour in a row go in one path and one
	// fill: the same pixels, one composite instead of one per line.
	bool once = state.mode == B_OP_COPY || state.mode == B_OP_OVER
		|| state.mode == B_OP_ERASE;
	// True while the context's path holds rectangles not yet filled, with operator and colour
	// already set for openColor.
	bool open = false;
	rgb_color openColor = {};
	for (int32 i = 0; i < count; i++) {
		const ColoredLine& line = lines[i];
		double box[4];
		// The pending rectangles are filled before StrokeLine runs. Otherwise its own fill or
		// stroke would take them in with the wrong colour, and the order of the lines would be
		// lost.
		if (!once || !PixelBoxOfLine(line.start, line.end, box)) {
			if (open)
				cairo_fill(cr);
			open = false;
			StrokeLine(line.start, line.end, line.color);
			continue;
		}
		rgb_color color;
		if (OpaqueColor(line.color, &color)) {
			// Direct writes bypass the path, so earlier lines still waiting in it have to be
			// painted first, or they would end up on top of this one.
			if (open)
				cairo_fill(cr);
			open = false;
			if (FillDirect(box[0], box[1], box[2], box[3], color))
				continue;
		}
		// A new colour ends the batch, since one fill has one source. Lines of the same colour
		// that are not neighbours are not joined, which keeps later lines above earlier ones.
		if (open && openColor != line.color) {
			cairo_fill(cr);
			open = false;
		}
		if (!open) {
			SetOperator();
			SetColor(line.color);
			openColor = line.color;
			open = true;
		}
		cairo_rectangle(cr, box[0], box[1], box[2] - box[0], box[3] - box[1]);
	}
	// Paints the last batch; left unfilled, its path would join the next shape drawn on the
	// context.
	if (open)
		cairo_fill(cr);
}


bool
Painter::BeginShape(BRect rect, const pattern& p, double* x, double* y,
	double* width, double* height)
{
	rect = Map(rect);
	if (!rect.IsValid())
		return false;
	SetSource(p);
	PixelBox(rect, x, y, width, height);
	return true;
}


float
Painter::PenWidth() const
{
	return state.penSize <= 0 ? 1 : state.penSize;
}


void
Painter::PolygonPath(const BPoint* points, int32 count)
{
	for (int32 i = 0; i < count; i++) {
		BPoint point = Map(points[i]);
		if (i == 0)
			cairo_move_to(cr, point.x + 0.5, point.y + 0.5);
		else
			cairo_line_to(cr, point.x + 0.5, point.y + 0.5);
	}
}


void
Painter::EllipsePath(double cx, double cy, double rx, double ry)
{
	// Scaling by zero would put the cairo context into an error state in which later drawing is
	// ignored. An ellipse with no extent adds no path.
	if (rx <= 0 || ry <= 0)
		return;
	cairo_save(cr);
	cairo_translate(cr, cx, cy);
	cairo_scale(cr, rx, ry);
	// Starts a new subpath so that no straight line joins the arc to an earlier current point. The
	// path survives cairo_restore, while the scaling does not, so a later stroke keeps an even pen
	// width.
	cairo_new_sub_path(cr);
	cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
	cairo_restore(cr);
}


void
Painter::FillEllipse(BRect rect, const pattern& p)
{
	double x, y, w, h;
	if (!BeginShape(rect, p, &x, &y, &w, &h))
		return;
	EllipsePath(x + w / 2, y + h / 2, w / 2, h / 2);
	cairo_fill(cr);
}


void
Painter::StrokeEllipse(BRect rect, const pattern& p)
{
	double x, y, w, h;
	if (!BeginShape(rect, p, &x, &y, &w, &h))
		return;
	float pen = PenWidth();
	cairo_set_line_width(cr, pen);
	// The radii shrink by half a pen so that the outer edge of the stroke meets the box: width 10
	// and pen 2 give a radius of 4, painted from 3 to 5. A pen as wide as the box leaves no path
	// and draws nothing.
	EllipsePath(x + w / 2, y + h / 2, (w - pen) / 2, (h - pen) / 2);
	cairo_stroke(cr);
}


static void
ArcPath(cairo_t* cr, double cx, double cy, double rx, double ry, float start,
	float arc, bool pie)
{
	if (rx <= 0 || ry <= 0)
		return;
	// Degrees counter-clockwise from the x axis; cairo's y axis points
	// down, so the angles turn the other way.
	double from = -start * M_PI / 180.0;
	double to = -(start + arc) * M_PI / 180.0;
	cairo_save(cr);
	cairo_translate(cr, cx, cy);
	cairo_scale(cr, rx, ry);
	cairo_new_sub_path(cr);
	// Starting at the centre makes cairo add the first radius before the arc; closing the path
	// adds the second.
	if (pie)
		cairo_move_to(cr, 0, 0);
	// The sign of arc picks the cairo call. Start 0 and arc 90 run from 0 to -π/2, which
	// cairo_arc_negative follows directly; cairo_arc would go the other way round, through 270
	// degrees.
	if (arc >= 0)
		cairo_arc_negative(cr, 0, 0, 1, from, to);
	else
		cairo_arc(cr, 0, 0, 1, from, to);
	if (pie)
		cairo_close_path(cr);
	cairo_restore(cr);
}


void
Painter::FillArc(BRect rect, float start, float arc, const pattern& p)
{
	double x, y, w, h;
	if (!BeginShape(rect, p, &x, &y, &w, &h))
		return;
	ArcPath(cr, x + w / 2, y + h / 2, w / 2, h / 2, start, arc, true);
	cairo_fill(cr);
}


void
Painter::StrokeArc(BRect rect, float start, float arc, const pattern& p)
{
	double x, y, w, h;
	if (!BeginShape(rect, p, &x, &y, &w, &h))
		return;
	float pen = PenWidth();
	cairo_set_line_width(cr, pen);
	ArcPath(cr, x + w / 2, y + h / 2, (w - pen) / 2, (h - pen) / 2, start, arc,
		false);
	cairo_stroke(cr);
}


static void
RoundRectPath(
	cairo_t* cr, double x, double y, double w, double h, double rx, double ry)
{
	// A radius above half the side is cut so that neighbouring corners meet without crossing:
	// width 10 and radius 8 give 5. A radius of zero or less, which StrokeRoundRect can pass after
	// taking off half the pen, gives plain corners.
	rx = fmin(rx, w / 2);
	ry = fmin(ry, h / 2);
	if (rx <= 0 || ry <= 0) {
		cairo_rectangle(cr, x, y, w, h);
		return;
	}
	cairo_new_sub_path(cr);
	auto corner = [cr](double cx, double cy, double rx2, double ry2,
					  double from, double to) {
		cairo_save(cr);
		cairo_translate(cr, cx, cy);
		cairo_scale(cr, rx2, ry2);
		cairo_arc(cr, 0, 0, 1, from, to);
		cairo_restore(cr);
	};
	// The corners go clockwise from the top right. Cairo joins the end of one arc to the start of
	// the next with a straight line, which makes the sides, and closing the path adds the top
	// edge.
	corner(x + w - rx, y + ry, rx, ry, -M_PI / 2, 0);
	corner(x + w - rx, y + h - ry, rx, ry, 0, M_PI / 2);
	corner(x + rx, y + h - ry, rx, ry, M_PI / 2, M_PI);
	corner(x + rx, y + ry, rx, ry, M_PI, 3 * M_PI / 2);
	cairo_close_path(cr);
}


void
Painter::FillRoundRect(
	BRect rect, float xRadius, float yRadius, const pattern& p)
{
	double x, y, w, h;
	if (!BeginShape(rect, p, &x, &y, &w, &h))
		return;
	RoundRectPath(cr, x, y, w, h, xRadius, yRadius);
	cairo_fill(cr);
}


void
Painter::StrokeRoundRect(
	BRect rect, float xRadius, float yRadius, const pattern& p)
{
	double x, y, w, h;
	if (!BeginShape(rect, p, &x, &y, &w, &h))
		return;
	float pen = PenWidth();
	cairo_set_line_width(cr, pen);
	// The path is inset by half the pen and its radii shrink by the same, so the outer edge keeps
	// the requested shape: radius 5 with pen 2 strokes a path of radius 4.
	RoundRectPath(cr, x + pen / 2, y + pen / 2, w - pen, h - pen,
		xRadius - pen / 2, yRadius - pen / 2);
	cairo_stroke(cr);
}


void
Painter::FillPolygon(const BPoint* points, int32 count, const pattern& p)
{
	if (points == NULL || count < 1)
		return;
	SetSource(p);
	PolygonPath(points, count);
	cairo_close_path(cr);
	// The edges belong to the polygon, as a filled rectangle's do: the
	// outline through the pixel centres is painted too.
	cairo_fill_preserve(cr);
	// The outline is one pixel wide whatever the state's pen size, reaching half a pixel beyond
	// the centres the path runs through.
	cairo_set_line_width(cr, 1);
	cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
	cairo_stroke(cr);
}


void
Painter::StrokePolygon(
	const BPoint* points, int32 count, bool closed, const pattern& p)
{
	if (points == NULL || count < 1)
		return;
	// One point makes no segment to stroke; a line from the point to itself paints a square of the
	// pen's size.
	if (count == 1) {
		StrokeLine(points[0], points[0], p);
		return;
	}
	SetSource(p);
	float pen = PenWidth();
	cairo_set_line_width(cr, pen);
	cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
	cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
	PolygonPath(points, count);
	if (closed)
		cairo_close_path(cr);
	cairo_stroke(cr);
	cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
}


void
Painter::InvertRect(BRect rect)
{
	rect = Map(rect);
	if (!rect.IsValid())
		return;
	// The state's drawing mode plays no part here: white with DIFFERENCE inverts, and doing it
	// twice restores the pixels. The operator stays set, but the other drawing calls choose their
	// own before painting through cairo.
	cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
	cairo_set_source_rgba(cr, 1, 1, 1, 1);
	double x, y, w, h;
	PixelBox(rect, &x, &y, &w, &h);
	cairo_rectangle(cr, x, y, w, h);
	cairo_fill(cr);
}


float
Painter::DrawString(const char* string, int32 length, BPoint baseline)
{
	// The origin is added without the rounding of Map, so a fractional baseline reaches the font
	// engine as it is.
	BPoint where = baseline + state.origin;
	if (state.mode == B_OP_COPY && !toBitmap)
		return DrawStringCopy(string, length, where);
	SetSource(B_SOLID_HIGH);
	// SetSource chose SOURCE for a copy into a bitmap; text is blended over the bitmap's content
	// instead.
	if (state.mode == B_OP_COPY)
		cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
	// The baseline runs along the top edge of the pen's pixel row: glyphs
	// end on the row above the pen.
	return FontEngine::Draw(cr, state.font, string, length, where.x, where.y);
}


float
Painter::DrawStringCopy(const char* string, int32 length, BPoint where)
{
	// Copy mode: every pixel the glyphs touch becomes the low colour blended
	// with the high colour by the glyph's coverage, whatever was there. Text
	// drawn again over itself (a link changing colour) then looks as if drawn
	// once, instead of thickening at each pass.
	// Straight into the window's pixels, from the text's kept coverage,
	// where there is one.
	std::shared_ptr<const FontEngine::Coverage> kept;
	if (target != nullptr)
		kept = FontEngine::CoverageOf(
			state.font, string, length, where.x, where.y);
	if (kept != nullptr) {
		const FontEngine::Coverage* coverage = kept.get();
		cairo_surface_t* surface = target->surface;
		cairo_surface_flush(surface);
		// The coverage's offsets count from the whole pixel at or before the baseline point, and
		// dx and dy move the result into the buffer. The shared pointer keeps the coverage alive
		// until all clip rectangles are done.
		int left = (int)floor(where.x) + coverage->left + target->dx;
		int top = (int)floor(where.y) + coverage->top + target->dy;
		const BRegion& clip = *target->clip;
		for (int32 i = 0; i < clip.CountRects(); i++) {
			BRect r = clip.RectAt(i);
			BlendCoverage(surface, *coverage, left, top, (int)r.left,
				(int)r.top, (int)r.right + 1, (int)r.bottom + 1, state.high,
				state.low);
		}
		cairo_surface_mark_dirty(surface);
		return coverage->advance;
	}

	BRect ink = FontEngine::InkBox(state.font, string, length);
	// Without ink there is nothing to paint, yet the caller still needs the advance to move on.
	if (!ink.IsValid())
		return FontEngine::StringWidth(state.font, string, length);

	cairo_save(cr);
	// A margin of a pixel around the ink: rounding may put a glyph's edge
	// on the next row or column.
	cairo_rectangle(cr, floor(where.x + ink.left) - 1,
		floor(where.y + ink.top) - 1, ink.Width() + 4, ink.Height() + 4);
	cairo_clip(cr);
	// The group records just the glyphs' coverage, so the black source has no influence on the
	// final colour. The clip set before keeps the group to the size of the text's box.
	cairo_push_group_with_content(cr, CAIRO_CONTENT_ALPHA);
	cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
	cairo_set_source_rgba(cr, 0, 0, 0, 1);
	float advance =
		FontEngine::Draw(cr, state.font, string, length, where.x, where.y);
	cairo_pattern_t* coverage = cairo_pop_group(cr);

	// The pixels the glyphs touch at all, to be set to the low colour first.
	cairo_surface_t* group = NULL;
	cairo_surface_t* touched = NULL;
	// The surface is borrowed from the pattern and must not be destroyed here. If it is not an
	// image surface its pixels cannot be read, touched stays NULL, and the low colour step is
	// skipped.
	if (cairo_pattern_get_surface(coverage, &group) == CAIRO_STATUS_SUCCESS
		&& cairo_surface_get_type(group) == CAIRO_SURFACE_TYPE_IMAGE) {
		cairo_surface_flush(group);
		int width = cairo_image_surface_get_width(group);
		int height = cairo_image_surface_get_height(group);
		cairo_format_t format = cairo_image_surface_get_format(group);
		touched = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
		const uint8* from = cairo_image_surface_get_data(group);
		uint8* to = cairo_image_surface_get_data(touched);
		int fromStride = cairo_image_surface_get_stride(group);
		int toStride = cairo_image_surface_get_stride(touched);
		for (int y = 0; y < height; y++) {
			const uint8* in = from + y * fromStride;
			uint8* out = to + y * toStride;
			for (int x = 0; x < width; x++) {
				// An A8 group has one byte of alpha per pixel; otherwise the alpha is the top byte
				// of a 32-bit pixel.
				uint8 alpha = format == CAIRO_FORMAT_A8
					? in[x]
					: (uint8)(((const uint32*)in)[x] >> 24);
				// Any coverage counts in full, so the low colour replaces the old pixel
				// completely, even at a glyph's faint edge.
				out[x] = alpha != 0 ? 255 : 0;
			}
		}
		cairo_surface_mark_dirty(touched);
		double dx, dy, sx, sy;
		cairo_surface_get_device_offset(group, &dx, &dy);
		cairo_surface_set_device_offset(touched, dx, dy);
		cairo_surface_get_device_scale(group, &sx, &sy);
		cairo_surface_set_device_scale(touched, sx, sy);
	}

	// Both masks lie where the group did: the same surface offsets, the
	// same pattern matrix.
	cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
	if (touched != NULL) {
		cairo_pattern_t* cut = cairo_pattern_create_for_surface(touched);
		cairo_matrix_t matrix;
		cairo_pattern_get_matrix(coverage, &matrix);
		cairo_pattern_set_matrix(cut, &matrix);
		// First the low colour goes through the full mask, then the high one through the real
		// coverage. With low 255, high 0 and coverage 128, the pixel becomes 255 and then 127,
		// whatever it held before.
		cairo_set_source_rgb(cr, state.low.red / 255.0, state.low.green / 255.0,
			state.low.blue / 255.0);
		cairo_mask(cr, cut);
		cairo_pattern_destroy(cut);
		cairo_surface_destroy(touched);
	}
	cairo_set_source_rgb(cr, state.high.red / 255.0, state.high.green / 255.0,
		state.high.blue / 255.0);
	cairo_mask(cr, coverage);
	cairo_pattern_destroy(coverage);
	cairo_restore(cr);
	return advance;
}


// A cairo surface holding the bitmap's pixels as the drawing mode sees
// them: premultiplied ARGB.
cairo_surface_t*
Painter::SurfaceFor(const BBitmap* bitmap, const DrawState& state)
{
	BRect bounds = bitmap->Bounds();
	int width = bounds.IntegerWidth() + 1;
	int height = bounds.IntegerHeight() + 1;
	if (width <= 0 || height <= 0 || bitmap->Bits() == NULL)
		return NULL;
	cairo_surface_t* surface =
		cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
	// Cairo reports a failed creation through the status of a non-null surface, and that surface
	// may be destroyed like any other.
	if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
		cairo_surface_destroy(surface);
		return NULL;
	}
	uint8* out = cairo_image_surface_get_data(surface);
	int outStride = cairo_image_surface_get_stride(surface);
	const uint8* in = (const uint8*)bitmap->Bits();
	int32 inStride = bitmap->BytesPerRow();
	color_space space = bitmap->ColorSpace();
	const rgb_color* palette = BPrivate::system_palette();

	// What each source pixel's alpha is in this mode.
	bool usePixelAlpha =
		state.mode == B_OP_ALPHA && state.sourceAlpha == B_PIXEL_ALPHA;
	bool transparentMagic = state.mode == B_OP_OVER || state.mode == B_OP_ALPHA;

	for (int y = 0; y < height; y++) {
		const uint8* row = in + y * inStride;
		uint32* target = (uint32*)(out + y * outStride);
		for (int x = 0; x < width; x++) {
			uint8 r, g, b, a;
			bool magic = false;
			switch (space) {
				case B_CMAP8:
				{
					uint8 index = row[x];
					rgb_color c = palette[index];
					r = c.red;
					g = c.green;
					b = c.blue;
					a = 255;
					magic = index == B_TRANSPARENT_MAGIC_CMAP8;
					break;
				}
				case B_GRAY8:
					r = g = b = row[x];
					a = 255;
					break;
				case B_RGB24:
					b = row[x * 3];
					g = row[x * 3 + 1];
					r = row[x * 3 + 2];
					a = 255;
					break;
				case B_RGB32:
				case B_RGBA32:
				default:
				{
					const uint8* px = row + x * 4;
					b = px[0];
					g = px[1];
					r = px[2];
					a = space == B_RGBA32 ? px[3] : 255;
					uint32 value = px[0] | (px[1] << 8) | (px[2] << 16);
					// The magic colour is compared without its alpha byte. In B_RGBA32 the pixel
					// must also have alpha 0, so an opaque pixel of the same colour stays visible.
					magic = value == (B_TRANSPARENT_MAGIC_RGBA32 & 0xffffff)
						&& (space == B_RGB32 || px[3] == 0);
					break;
				}
			}
			// In over mode a fully transparent pixel is skipped whatever its colour, beyond the
			// magic value tested above.
			if (state.mode == B_OP_OVER && space == B_RGBA32 && a == 0)
				magic = true;
			uint8 alpha;
			if (transparentMagic && magic)
				alpha = 0;
			else if (usePixelAlpha)
				alpha = a;
			else
				alpha = 255;
			// Premultiplies with the chosen alpha: red 255 at alpha 128 is stored as 128, and
			// alpha 0 clears the whole pixel. Constant alpha is not applied here; DrawBitmap adds
			// it when painting.
			target[x] = ((uint32)alpha << 24) | ((r * alpha / 255) << 16)
				| ((g * alpha / 255) << 8) | (b * alpha / 255);
		}
	}
	cairo_surface_mark_dirty(surface);
	return surface;
}


void
Painter::DrawBitmap(const BBitmap* bitmap, BRect source, BRect destination)
{
	if (bitmap == NULL)
		return;
	cairo_surface_t* surface = SurfaceFor(bitmap, state);
	if (surface == NULL)
		return;
	destination = Map(destination);
	BRect bounds = bitmap->Bounds();
	// The surface starts at (0, 0) whatever the bitmap's bounds, so the source rectangle is made
	// relative to their left top corner.
	source.OffsetBy(-bounds.left, -bounds.top);
	double sx, sy, sw, sh, dx, dy, dw, dh;
	PixelBox(source, &sx, &sy, &sw, &sh);
	PixelBox(destination, &dx, &dy, &dw, &dh);
	// Neither rectangle has been checked before this point. An inverted one gives a size of zero
	// or less, which would break the division and the scaling below.
	if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) {
		cairo_surface_destroy(surface);
		return;
	}

	cairo_save(cr);
	// cairo_paint covers the whole clip, so the destination box has to become the clip to keep the
	// pixels around it untouched.
	cairo_rectangle(cr, dx, dy, dw, dh);
	cairo_clip(cr);
	cairo_translate(cr, dx, dy);
	// From here one unit is one bitmap pixel: a source 10 wide drawn 30 wide is scaled by 3. The
	// offset of -sx and -sy then puts the source's corner on the destination's.
	cairo_scale(cr, dw / sw, dh / sh);
	cairo_set_source_surface(cr, surface, -sx, -sy);
	// Scaled bitmaps repeat their pixels, unfiltered, as the platform
	// draws them.
	cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
	if (state.mode == B_OP_COPY) {
		cairo_set_operator(
			cr, toBitmap ? CAIRO_OPERATOR_SOURCE : CAIRO_OPERATOR_OVER);
		cairo_paint(cr);
	} else if (state.mode == B_OP_ALPHA) {
		cairo_set_operator(cr,
			state.alphaFunction == B_ALPHA_COMPOSITE || !toBitmap
				? CAIRO_OPERATOR_OVER
				: CAIRO_OPERATOR_ATOP);
		// SurfaceFor left these pixels opaque apart from magic ones, so the high colour's alpha is
		// applied once, over the whole bitmap.
		if (state.sourceAlpha == B_CONSTANT_ALPHA)
			cairo_paint_with_alpha(cr, state.high.alpha / 255.0);
		else
			cairo_paint(cr);
	} else {
		SetOperator();
		cairo_paint(cr);
	}
	// Brings back the earlier source, clip and operator, which also lets go of the context's hold
	// on the surface before it is destroyed.
	cairo_restore(cr);
	cairo_surface_destroy(surface);
}
