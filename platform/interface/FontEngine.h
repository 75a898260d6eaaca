/*
 * The process-wide text engine behind BFont and DrawString: one pango font
 * map and context with fixed options (no metric hinting, no hint style,
 * grey antialiasing, rounded glyph positions, absolute pixel sizes), so
 * that a text measures the same on every host. One lock guards all pango
 * state; measurements are cached.
 */
#ifndef INTERFACE_FONT_ENGINE_H
#define INTERFACE_FONT_ENGINE_H

#include <cairo.h>

#include <memory>
#include <vector>

#include <Font.h>
#include <Rect.h>

namespace BPrivate {

struct FontEngine {
	// The application starts: the font map is made, so that fontconfig
	// reads its configuration in pango's thread from now on, and with a
	// display the system fonts are readied in a thread of their own. Not
	// before: those threads read the environment, which a program may still
	// be changing before it makes its application object.
	static void Start();

	static float StringWidth(
		const BFont& font, const char* string, int32 length);
	static void GetHeight(const BFont& font, font_height* height);
	// The inclusive pixel box of the ink, relative to the baseline origin.
	static BRect InkBox(const BFont& font, const char* string, int32 length);
	// Draws the string with its baseline origin at (x, y) in cr's current
	// source and operator; returns the advance.
	static float Draw(cairo_t* cr, const BFont& font, const char* string,
		int32 length, double x, double y);
	// What drawing a text leaves where it falls: its glyphs' coverage of
	// each pixel (0 to 255), in a box of whole pixels placed relative to
	// the pixel of the baseline origin.
	struct Coverage {
		// The box's top-left, from (floor(x), floor(y)) of the origin.
		int left = 0;
		int top = 0;
		int width = 0;
		int height = 0;
		// Rows of width bytes each, stride apart.
		int stride = 0;
		std::vector<uint8> pixels;
		float advance = 0;
	};
	// The text drawn with its baseline origin at (x, y) in opaque black,
	// as Draw would leave it in an alpha-only surface with no transform but
	// a whole-pixel translation; the box is the ink's, a pixel wider on each
	// side. Only the fractions of x and y matter, and the result is kept
	// for the next time. NULL for a text without ink, and for one too long
	// or too large to keep, which Draw draws only where the clip lets it.
	static std::shared_ptr<const Coverage> CoverageOf(const BFont& font,
		const char* string, int32 length, double x, double y);
	// The family actually used for a family name ("Nimbus Sans" falls back
	// to "Noto Sans", then "DejaVu Sans", where it is missing).
	static const char* ResolvedFamily(const char* family);

	// The family and style as set on the font, unresolved.
	static const char*
	FamilyOf(const BFont& font)
	{
		return font.family;
	}
	static const char*
	StyleOf(const BFont& font)
	{
		return font.style;
	}
};

} // namespace BPrivate

#endif // INTERFACE_FONT_ENGINE_H
