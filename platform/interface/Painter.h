/*
 * Painter: the view drawing calls on cairo. The cairo context arrives
 * translated to the view's coordinates and clipped; the painter maps the
 * platform's pixel model onto it: integer coordinates are pixel centres,
 * pixel (x, y) is the cairo square [x, x + 1) × [y, y + 1), rectangles are
 * inclusive, lines include both ends.
 */
#ifndef INTERFACE_PAINTER_H
#define INTERFACE_PAINTER_H

#include <cairo.h>

#include <Font.h>
#include <GraphicsDefs.h>
#include <Point.h>
#include <Rect.h>

#include "interface/FontEngine.h"

class BBitmap;
class BRegion;

namespace BPrivate {

struct DrawState {
	rgb_color high = {0, 0, 0, 255};
	rgb_color low = {255, 255, 255, 255};
	BPoint pen;
	float penSize = 1;
	drawing_mode mode = B_OP_COPY;
	source_alpha sourceAlpha = B_PIXEL_ALPHA;
	alpha_function alphaFunction = B_ALPHA_OVERLAY;
	BFont font;
	// SetOrigin: added to every coordinate.
	BPoint origin;
	bool subpixel = false;
};


// A window buffer the painter may write opaque whole-pixel boxes into
// itself, bypassing cairo: what the context draws on, its clipping (whole
// pixels, in the buffer's coordinates) and its whole-pixel translation.
struct PixelTarget {
	cairo_surface_t* surface = nullptr;
	const BRegion* clip = nullptr;
	int dx = 0;
	int dy = 0;
};


// One line of a line array.
struct ColoredLine {
	BPoint start;
	BPoint end;
	rgb_color color;
};


class Painter {
public:
	// toBitmap: the target keeps alpha (an offscreen bitmap); a window's
	// buffer is opaque.
	Painter(cairo_t* cr, const DrawState& state, bool toBitmap);
	// Lets the painter fill opaque whole-pixel boxes into target itself;
	// target must describe cr and outlive the painter.
	void SetPixelTarget(const PixelTarget* target);

	void FillRect(BRect rect, const pattern& p);
	void StrokeRect(BRect rect, const pattern& p);
	void StrokeLine(BPoint start, BPoint end, const pattern& p);
	void StrokeLine(BPoint start, BPoint end, rgb_color color);
	// The lines in order, as StrokeLine(start, end, color) each.
	void StrokeLines(const ColoredLine* lines, int32 count);
	void FillRoundRect(
		BRect rect, float xRadius, float yRadius, const pattern& p);
	void StrokeRoundRect(
		BRect rect, float xRadius, float yRadius, const pattern& p);
	void FillEllipse(BRect rect, const pattern& p);
	void StrokeEllipse(BRect rect, const pattern& p);
	void FillArc(BRect rect, float start, float arc, const pattern& p);
	void StrokeArc(BRect rect, float start, float arc, const pattern& p);
	void FillPolygon(const BPoint* points, int32 count, const pattern& p);
	void StrokePolygon(
		const BPoint* points, int32 count, bool closed, const pattern& p);
	void InvertRect(BRect rect);
	// Returns the advance.
	float DrawString(const char* string, int32 length, BPoint baseline);
	void DrawBitmap(const BBitmap* bitmap, BRect source, BRect destination);

	// The cairo rectangle a view rectangle covers (inclusive edges), in the
	// context's coordinates.
	static void PixelBox(
		BRect rect, double* x, double* y, double* width, double* height);
	// The bitmap's pixels as premultiplied ARGB the way the drawing mode
	// of state sees them (transparent magic colours, pixel or constant
	// alpha); NULL when the bitmap has none. The caller destroys it.
	static cairo_surface_t* SurfaceFor(
		const BBitmap* bitmap, const DrawState& state);

private:
	void SetSource(const pattern& p);
	void SetColor(rgb_color color);
	void SetOperator();
	BPoint Map(BPoint point) const;
	// The whole-pixel box a straight line or a point covers, in cairo
	// coordinates; false for a slanted line or one with partial pixels.
	bool PixelBoxOfLine(BPoint start, BPoint end, double box[4]) const;
	// The colour a pattern paints in where that is one opaque colour that
	// replaces the pixels; false otherwise.
	bool OpaqueColor(const pattern& p, rgb_color* color) const;
	bool OpaqueColor(rgb_color lineColor, rgb_color* color) const;
	// Fills the box [left, right) × [top, bottom) of context coordinates
	// in the opaque colour straight into the pixel target, as a cairo fill
	// would; false, and nothing drawn, when it cannot.
	bool FillDirect(
		double left, double top, double right, double bottom, rgb_color c);
	BRect Map(BRect rect) const;
	// How a shape drawn in a rectangle begins: the rectangle mapped into
	// the context, the pattern as the source and the cairo box of the
	// shape; false, with nothing set, for an invalid rectangle.
	bool BeginShape(BRect rect, const pattern& p, double* x, double* y,
		double* width, double* height);
	// The pen of the state; a size of 0 or less draws one pixel wide.
	float PenWidth() const;
	void EllipsePath(double cx, double cy, double rx, double ry);
	// Through the centres of the pixels of points, mapped.
	void PolygonPath(const BPoint* points, int32 count);
	float DrawStringCopy(const char* string, int32 length, BPoint where);

	cairo_t* cr;
	const DrawState& state;
	bool toBitmap;
	const PixelTarget* target = nullptr;
};

// Fills the pixels [x0, x1) x [y0, y1) of an ARGB32 image surface, cut to
// the surface, with the opaque colour c as cairo stores it. The caller
// flushes the surface before and marks it dirty after.
void FillPixels(
	cairo_surface_t* surface, int x0, int y0, int x1, int y1, rgb_color c);

// Sets the pixels [x0, x1) x [y0, y1) of an ARGB32 image surface that the
// coverage, placed at (left, top), touches at all: to the low colour
// blended with the high colour by the coverage, as a text drawn in copy
// mode leaves them; the others keep theirs. The caller flushes the surface
// before and marks it dirty after.
void BlendCoverage(cairo_surface_t* surface,
	const FontEngine::Coverage& coverage, int left, int top, int x0, int y0,
	int x1, int y1, rgb_color high, rgb_color low);

} // namespace BPrivate

#endif // INTERFACE_PAINTER_H
